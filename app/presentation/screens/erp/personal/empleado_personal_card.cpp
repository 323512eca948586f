#include "presentation/screens/erp/personal/empleado_personal_card.h"
#include "presentation/widgets/ui/ui_estilo.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/gradient_thumb.h"

using namespace Qt::StringLiterals;

const QString EmpleadoPersonalCard::kSinTelefono = u"Sin teléfono vinculado"_s;

QString EmpleadoPersonalCard::textoSueldo(const Empleado& e) {
    return e.sueldoBase > 0 ? Money::formatGrouped(e.sueldoBase) + u" / "_s + e.periodoPago : u"Sin configurar"_s;
}

EmpleadoPersonalCard::EmpleadoPersonalCard(Empleado empleado, std::optional<EmpleadoCartera> cartera,
                                           QString nombreGrupo, QWidget* parent)
    : QFrame(parent), empleado_(std::move(empleado)) {
    setObjectName(u"empleadoPersonalCard"_s);
    setStyleSheet(AppPalette::hoja(u"#empleadoPersonalCard{background:@white;border:1px solid @slate200;border-radius:14px;}"
                                   "#empleadoPersonalCard QLabel{background:transparent;}"_s));
    const Empleado& e = empleado_;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    auto* arriba = new QHBoxLayout;
    GradientThumb::Options o;
    o.name = e.nombre;
    o.size = 46;
    o.radius = 23;
    arriba->addWidget(new GradientThumb(o, this));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* fila = new QHBoxLayout;
    auto* nombre = new QLabel(e.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:15px;font-weight:700;color:@gray900;}"_s));
    fila->addWidget(nombre, 1);
    auto* rol = new QLabel(e.rol.value().toUpper(), this);
    rol->setStyleSheet(AppPalette::hoja(u"QLabel{background:@indigo50;color:@indigo600;border-radius:8px;padding:2px 8px;font-size:11px;font-weight:700;}"_s));
    fila->addWidget(rol);
    textos->addLayout(fila);
    // Phone icon and number (or the missing link in amber), then the paying group.
    const bool vinculado = e.telefono && !e.telefono->trimmed().isEmpty();
    auto* lineaContacto = new QHBoxLayout;
    lineaContacto->setSpacing(4);
    auto* icono = new QLabel(this);
    icono->setObjectName(u"iconoTelefono"_s);
    icono->setPixmap(ErpIconHelper::pixmap({ErpIconHelper::kTelefono},
                                           QColor(vinculado ? AppPalette::kEmerald600 : AppPalette::kAmber700), 13,
                                           devicePixelRatioF()));
    lineaContacto->addWidget(icono);
    auto* telefono = new QLabel(vinculado ? *e.telefono : kSinTelefono, this);
    telefono->setObjectName(u"telefono"_s);
    UiEstilo::colorTexto(telefono, QColor(vinculado ? AppPalette::kSlate500 : AppPalette::kAmber700));
    UiEstilo::fuente(telefono, 12, vinculado ? 400 : 700);
    lineaContacto->addWidget(telefono);
    auto* punto = new QLabel(u"•"_s, this);
    UiEstilo::colorTexto(punto, QColor(AppPalette::kSlate400));
    UiEstilo::fuente(punto, 12);
    lineaContacto->addWidget(punto);
    auto* grupo = new QLabel(nombreGrupo, this);
    grupo->setObjectName(u"grupo"_s);
    grupo->setStyleSheet(AppPalette::hoja(u"QLabel{color:@slate500;font-size:12px;}"_s));
    grupo->setMinimumWidth(0);
    grupo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lineaContacto->addWidget(grupo, 1);
    textos->addLayout(lineaContacto);
    arriba->addLayout(textos, 1);
    col->addLayout(arriba);
    auto* regla = new QFrame(this);
    regla->setFixedHeight(1);
    regla->setStyleSheet(AppPalette::hoja(u"QFrame{background:@slate100;border:none;}"_s));
    col->addWidget(regla);
    auto* medio = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* c1 = new QLabel(u"SUELDO DEVENGADO"_s, this);
    c1->setStyleSheet(AppPalette::hoja(u"QLabel{color:@slate500;font-size:10px;font-weight:700;}"_s));
    auto* sueldo = new QLabel(textoSueldo(e), this);
    sueldo->setObjectName(u"sueldo"_s);
    sueldo->setStyleSheet(AppPalette::hoja(e.sueldoBase > 0 ? u"QLabel{color:@gray900;font-weight:700;}"_s
                                                            : u"QLabel{color:@slate400;}"_s));
    izq->addWidget(c1);
    izq->addWidget(sueldo);
    medio->addLayout(izq, 1);
    const double saldo = cartera ? cartera->totalCargos - cartera->totalAbonos : 0;
    if (saldo > 0.01) {
        auto* der = new QVBoxLayout;
        auto* c2 = new QLabel(u"CRÉDITO ACTIVO"_s, this);
        c2->setAlignment(Qt::AlignRight);
        c2->setStyleSheet(c1->styleSheet());
        auto* s = new QLabel(Money::formatGrouped(saldo), this);
        s->setObjectName(u"credito"_s);
        s->setAlignment(Qt::AlignRight);
        s->setStyleSheet(AppPalette::hoja(u"QLabel{color:@amber700;font-weight:800;}"_s));
        der->addWidget(c2);
        der->addWidget(s);
        medio->addLayout(der);
    }
    col->addLayout(medio);
    auto* botones = new QHBoxLayout;
    auto* salarioB = new QPushButton(u"Salario"_s, this);
    salarioB->setObjectName(u"salario"_s);
    salarioB->setMinimumHeight(38);
    salarioB->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@slate100;color:@gray700;border:none;border-radius:10px;padding:0 8px;font-weight:600;}"_s));
    connect(salarioB, &QPushButton::clicked, this, &EmpleadoPersonalCard::salario);
    auto* creditoB = new QPushButton(u"Crédito"_s, this);
    creditoB->setObjectName(u"credito"_s);
    creditoB->setMinimumHeight(38);
    creditoB->setStyleSheet(AppPalette::hoja(saldo > 0.01
        ? u"QPushButton{background:@amber100;color:@amber800;border:none;border-radius:10px;padding:0 8px;font-weight:700;}"_s
        : u"QPushButton{background:@slate100;color:@gray700;border:none;border-radius:10px;padding:0 8px;font-weight:600;}"_s));
    connect(creditoB, &QPushButton::clicked, this, &EmpleadoPersonalCard::credito);
    auto* nominaB = new QPushButton(u"Nómina"_s, this);
    nominaB->setObjectName(u"nomina"_s);
    nominaB->setMinimumHeight(38);
    nominaB->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@emerald600;color:@white;border:none;border-radius:10px;padding:0 8px;font-weight:700;}"_s));
    connect(nominaB, &QPushButton::clicked, this, &EmpleadoPersonalCard::nomina);
    botones->addWidget(salarioB, 1);
    botones->addWidget(creditoB, 1);
    botones->addWidget(nominaB, 1);
    col->addLayout(botones);
}
