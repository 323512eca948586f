#include "presentation/screens/erp/pagos_habituales/pago_habitual_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* pildora(const QString& texto, const QString& color, const QString& fondo, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(AppPalette::hoja(u"QLabel{background:%1;color:%2;border-radius:8px;padding:2px 8px;font-size:11px;font-weight:700;}"_s
                                          .arg(fondo, color)));
    return l;
}

}  // namespace

QString PagoHabitualCard::textoSemaforo(const PagoHabitual& p) {
    if (!p.activo) return u"Pausado"_s;
    const int k = p.diasParaVencer();
    if (k < 0) return u"Vencido (%1 d)"_s.arg(-k);
    if (k == 0) return u"Vence hoy"_s;
    if (p.porVencer()) return u"En %1d"_s.arg(k);
    return u"Al día"_s;
}

PagoHabitualCard::PagoHabitualCard(PagoHabitual pago, QWidget* parent) : QFrame(parent), pago_(std::move(pago)) {
    setObjectName(u"pagoHabitualCard"_s);
    const PagoHabitual& p = pago_;
    const bool esGasto = p.tipo == u"gasto";
    const QString borde = p.estaVencido() ? u"@danger"_s : p.porVencer() ? u"@amber500"_s : u"@slate200"_s;
    setStyleSheet(AppPalette::hoja(u"#pagoHabitualCard{background:@white;border:1px solid %1;border-radius:14px;}"
                                   "#pagoHabitualCard QLabel{background:transparent;}"_s.arg(borde)));
    const QColor acento = p.colorCategoria ? ErpIconHelper::parseColor(*p.colorCategoria)
                                           : QColor(esGasto ? AppPalette::kRed500 : AppPalette::kEmerald500);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    auto* icono = new QLabel(this);
    icono->setFixedSize(42, 42);
    icono->setAlignment(Qt::AlignCenter);
    const ErpIcono glifo = p.iconoCategoria ? ErpIconHelper::getIcon(p.iconoCategoria)
                                            : ErpIconHelper::getIcon(esGasto ? u"trending-down"_s : u"trending-up"_s);
    icono->setPixmap(ErpIconHelper::pixmap(glifo, acento, 22, devicePixelRatioF()));
    QColor tinte = acento;
    tinte.setAlphaF(0.14);
    icono->setStyleSheet(u"QLabel{border-radius:12px;background:%1;}"_s.arg(tinte.name(QColor::HexArgb)));
    arriba->addWidget(icono);
    auto* centro = new QVBoxLayout;
    centro->setSpacing(4);
    auto* fila = new QHBoxLayout;
    auto* nombre = new QLabel(p.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setStyleSheet(AppPalette::hoja(p.activo ? u"QLabel{font-size:15px;font-weight:700;color:@gray900;}"_s
                                                    : u"QLabel{font-size:15px;font-weight:700;color:@slate400;}"_s));
    fila->addWidget(nombre, 1);
    const QString semaforo = textoSemaforo(p);
    QLabel* luz = nullptr;
    if (!p.activo) luz = pildora(semaforo, u"@slate600"_s, u"@slate100"_s, this);
    else if (p.estaVencido()) luz = pildora(semaforo, u"@danger"_s, u"@red50"_s, this);
    else if (p.venceHoy() || p.porVencer()) luz = pildora(semaforo, u"@amber800"_s, u"@amber100"_s, this);
    else luz = pildora(semaforo, u"@green800"_s, u"@green100"_s, this);
    luz->setObjectName(u"semaforo"_s);
    fila->addWidget(luz);
    auto* mas = new QToolButton(this);
    mas->setObjectName(u"menu"_s);
    mas->setText(u"⋮"_s);
    mas->setPopupMode(QToolButton::InstantPopup);
    mas->setStyleSheet(u"QToolButton{border:none;font-size:18px;padding:0 4px;} QToolButton::menu-indicator{image:none;}"_s);
    menu_ = new QMenu(mas);
    auto agregar = [this](const QString& texto, const QString& clave, auto senal) {
        QAction* a = menu_->addAction(texto);
        a->setData(clave);
        connect(a, &QAction::triggered, this, senal);
    };
    agregar(u"Registrar Pago"_s, u"pagar"_s, &PagoHabitualCard::pagar);
    agregar(u"Editar Plantilla"_s, u"editar"_s, &PagoHabitualCard::editar);
    agregar(p.activo ? u"Pausar"_s : u"Reactivar"_s, u"toggle"_s, &PagoHabitualCard::alternar);
    menu_->addSeparator();
    agregar(u"Eliminar"_s, u"eliminar"_s, &PagoHabitualCard::eliminar);
    mas->setMenu(menu_);
    fila->addWidget(mas);
    centro->addLayout(fila);
    auto* etiquetas = new QHBoxLayout;
    etiquetas->setSpacing(6);
    etiquetas->addWidget(pildora(p.frecuencia.toUpper(), u"@primary"_s, u"@blue50"_s, this));
    if (p.nombreCategoria) {
        QColor claro = acento;
        claro.setAlphaF(0.12);
        etiquetas->addWidget(pildora(*p.nombreCategoria, acento.name(), claro.name(QColor::HexArgb), this));
    }
    if (p.nombreGrupo) etiquetas->addWidget(pildora(*p.nombreGrupo, u"@cyan700"_s, u"@sky50"_s, this));
    etiquetas->addStretch(1);
    centro->addLayout(etiquetas);
    arriba->addLayout(centro, 1);
    col->addLayout(arriba);

    auto* caja = new QFrame(this);
    caja->setObjectName(u"cajaMontos"_s);
    caja->setStyleSheet(AppPalette::hoja(u"#cajaMontos{background:@slate50;border-radius:10px;}"_s));
    auto* cl = new QHBoxLayout(caja);
    cl->setContentsMargins(12, 8, 12, 8);
    auto* izq = new QVBoxLayout;
    auto* c1 = new QLabel(u"MONTO ESTIMADO"_s, caja);
    c1->setStyleSheet(AppPalette::hoja(u"QLabel{color:@slate500;font-size:10px;font-weight:700;}"_s));
    auto* monto = new QLabel(Money::formatGrouped(p.montoEstimado), caja);
    monto->setObjectName(u"monto"_s);
    monto->setStyleSheet(AppPalette::hoja(esGasto ? u"QLabel{color:@danger;font-size:16px;font-weight:800;}"_s
                                                  : u"QLabel{color:@success;font-size:16px;font-weight:800;}"_s));
    izq->addWidget(c1);
    izq->addWidget(monto);
    cl->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    auto* c2 = new QLabel(u"PRÓXIMO VENCIMIENTO"_s, caja);
    c2->setAlignment(Qt::AlignRight);
    c2->setStyleSheet(c1->styleSheet());
    const QString marca = p.estaVencido() ? u"@danger"_s : p.porVencer() ? u"@amber500"_s : u"@slate400"_s;
    auto* fecha = new QLabel(u"<span style='color:%1'>▣</span> %2"_s.arg(
                                 AppPalette::hoja(marca), AppLocale::locale().toString(p.proximaFecha.date(), u"dd MMM yyyy"_s)),
                             caja);
    fecha->setObjectName(u"fecha"_s);
    fecha->setAlignment(Qt::AlignRight);
    fecha->setStyleSheet(AppPalette::hoja(p.estaVencido() ? u"QLabel{color:@danger;font-weight:700;}"_s
                                                          : u"QLabel{color:@gray900;font-weight:700;}"_s));
    der->addWidget(c2);
    der->addWidget(fecha);
    cl->addLayout(der, 1);
    col->addWidget(caja);

    QStringList extra;
    if (p.nombreProveedor) extra << *p.nombreProveedor;
    if (!p.notas.value_or(QString()).isEmpty()) extra << *p.notas;
    if (!extra.isEmpty()) {
        auto* l = new QLabel(this);
        l->setText(l->fontMetrics().elidedText(extra.join(u" · "_s).simplified(), Qt::ElideRight, 600));
        l->setStyleSheet(AppPalette::hoja(u"QLabel{color:@slate500;font-size:12px;}"_s));
        col->addWidget(l);
    }
    auto* accion = new QPushButton(esGasto ? u"Registrar Pago / Egreso"_s : u"Registrar Cobro / Ingreso"_s, this);
    accion->setObjectName(u"registrarPago"_s);
    accion->setMinimumHeight(40);
    accion->setEnabled(p.activo);
    accion->setStyleSheet(AppPalette::hoja(esGasto
        ? u"QPushButton{background:@red50;color:@danger;border:none;border-radius:10px;font-weight:700;}QPushButton:disabled{color:@slate400;background:@slate100;}"_s
        : u"QPushButton{background:@green50;color:@success;border:none;border-radius:10px;font-weight:700;}QPushButton:disabled{color:@slate400;background:@slate100;}"_s));
    connect(accion, &QPushButton::clicked, this, &PagoHabitualCard::pagar);
    col->addWidget(accion);
}
