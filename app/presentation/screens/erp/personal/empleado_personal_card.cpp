/*
 * Draws one employee as a card: avatar, name and role, phone and paying group, salary, any open
 * credit, and three buttons. Everything is built once in the constructor, so a change in salary,
 * phone or balance needs a new card. The employee is copied into empleado_, while the wallet and
 * the group name are only read during construction. The balance worked out from the wallet decides
 * both whether the credit column exists and how the credit button looks. The buttons only pass
 * their clicks on to salario, credito and nomina.
 */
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

#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"

using namespace Qt::StringLiterals;

const QString EmpleadoPersonalCard::kSinTelefono = u"Sin teléfono vinculado"_s;

// A base of zero or less counts as not configured. Otherwise the formatted amount is followed by
// the period exactly as stored, so a weekly period kept as "semanal" ends in " / semanal".
QString EmpleadoPersonalCard::textoSueldo(const Empleado& e) {
    return e.sueldoBase > 0 ? Formato::dinero(e.sueldoBase) + u" / "_s + e.periodoPago : u"Sin configurar"_s;
}

EmpleadoPersonalCard::EmpleadoPersonalCard(Empleado empleado, std::optional<EmpleadoCartera> cartera,
                                           QString nombreGrupo, QWidget* parent)
    : QFrame(parent), empleado_(std::move(empleado)) {
    setObjectName(u"empleadoPersonalCard"_s);
    setProperty("card", true);
    // The parameter was moved into empleado_, so the rest of the constructor reads the member.
    const Empleado& e = empleado_;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    auto* arriba = new QHBoxLayout;
    GradientThumb::Options o;
    o.name = e.nombre;
    o.size = 46;
    // Half of the 46 size, which makes the thumbnail a full circle; change both together.
    o.radius = 23;
    arriba->addWidget(new GradientThumb(o, this));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* fila = new QHBoxLayout;
    auto* nombre = new QLabel(e.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    UiEstilo::rol(nombre, UiEstilo::Rol::subtitle);
    fila->addWidget(nombre, 1);
    auto* rol = new UiChip(e.rol.value().toUpper(), UiEstilo::Tono::primary, this);
    fila->addWidget(rol);
    textos->addLayout(fila);
    // Phone icon and number (or the missing link in amber), then the paying group.
    const bool vinculado = e.telefono && !e.telefono->trimmed().isEmpty();
    auto* lineaContacto = new QHBoxLayout;
    lineaContacto->setSpacing(4);
    auto* icono = new QLabel(this);
    icono->setObjectName(u"iconoTelefono"_s);
    // Drawn for the screen's pixel ratio at construction, so the icon is sharp on dense displays.
    // Green marks a linked phone and amber a missing one.
    icono->setPixmap(ErpIconHelper::pixmap({ErpIconHelper::kTelefono},
                                           QColor(vinculado ? AppPalette::kEmerald600 : AppPalette::kAmber700), 13,
                                           devicePixelRatioF()));
    lineaContacto->addWidget(icono);
    // A phone that is absent, empty or only spaces counts as not linked. The optional is
    // dereferenced only when vinculado is true, which guarantees that it holds a value. The
    // missing case is also set in amber and bold to stand out.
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
    UiEstilo::colorTexto(grupo, QColor(AppPalette::kSlate500));
    UiEstilo::fuente(grupo, 12);
    grupo->setMinimumWidth(0);
    // The label's own width is ignored in the layout, so a long group name is clipped instead of
    // widening the card; the stretch below gives it whatever the phone leaves.
    grupo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lineaContacto->addWidget(grupo, 1);
    textos->addLayout(lineaContacto);
    arriba->addLayout(textos, 1);
    col->addLayout(arriba);
    col->addWidget(UiEstilo::divisor(this));
    auto* medio = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* c1 = new QLabel(u"SUELDO DEVENGADO"_s, this);
    UiEstilo::rol(c1, UiEstilo::Rol::overline);
    auto* sueldo = new QLabel(textoSueldo(e), this);
    sueldo->setObjectName(u"sueldo"_s);
    // Same test as in textoSueldo(): a real amount is bold and "Sin configurar" is muted. The two
    // conditions must stay equal.
    if (e.sueldoBase > 0) UiEstilo::fuente(sueldo, AppTokens::kTextBody, QFont::Bold);
    else UiEstilo::rol(sueldo, UiEstilo::Rol::muted);
    izq->addWidget(c1);
    izq->addWidget(sueldo);
    medio->addLayout(izq, 1);
    // Charges minus payments, so 1500 charged and 1200 paid leaves 300. Without a wallet the
    // balance is 0 and the card shows no credit.
    const double saldo = cartera ? cartera->totalCargos - cartera->totalAbonos : 0;
    // The margin of one cent hides rounding residue from double arithmetic, such as 0.1 + 0.2 -
    // 0.3, which is not exactly zero. Settled and negative balances also leave the column out.
    if (saldo > 0.01) {
        auto* der = new QVBoxLayout;
        auto* c2 = new QLabel(u"CRÉDITO ACTIVO"_s, this);
        c2->setAlignment(Qt::AlignRight);
        UiEstilo::rol(c2, UiEstilo::Rol::overline);
        auto* s = new QLabel(Formato::dinero(saldo), this);
        // The button below has the same object name, so a lookup by name must also give the type,
        // QLabel or QPushButton, to get the right one.
        s->setObjectName(u"credito"_s);
        s->setAlignment(Qt::AlignRight);
        UiEstilo::colorTexto(s, QColor(AppPalette::kAmber700));
        UiEstilo::fuente(s, AppTokens::kTextBody, QFont::ExtraBold);
        der->addWidget(c2);
        der->addWidget(s);
        medio->addLayout(der);
    }
    col->addLayout(medio);
    auto* botones = new QHBoxLayout;
    auto* salarioB = new UiBoton(u"Salario"_s, UiEstilo::Variante::secondary, this);
    salarioB->setObjectName(u"salario"_s);
    salarioB->setMinimumHeight(38);
    salarioB->setTamano(UiEstilo::Tamano::small);
    connect(salarioB, &QPushButton::clicked, this, &EmpleadoPersonalCard::salario);
    auto* creditoB = new UiBoton(u"Crédito"_s, UiEstilo::Variante::secondary, this);
    creditoB->setObjectName(u"credito"_s);
    creditoB->setMinimumHeight(38);
    creditoB->setTamano(UiEstilo::Tamano::small);
    // Same threshold as the credit column, so the amber outline and the amount appear together.
    // The button itself is always there, with or without a balance.
    if (saldo > 0.01) UiEstilo::colorContorno(creditoB, QColor(AppPalette::kAmber700));
    connect(creditoB, &QPushButton::clicked, this, &EmpleadoPersonalCard::credito);
    auto* nominaB = new UiBoton(u"Nómina"_s, UiEstilo::Variante::success, this);
    nominaB->setObjectName(u"nomina"_s);
    nominaB->setMinimumHeight(38);
    nominaB->setTamano(UiEstilo::Tamano::small);
    connect(nominaB, &QPushButton::clicked, this, &EmpleadoPersonalCard::nomina);
    // Equal stretch factors share out the row's spare width evenly among the three buttons.
    botones->addWidget(salarioB, 1);
    botones->addWidget(creditoB, 1);
    botones->addWidget(nominaB, 1);
    col->addLayout(botones);
}
