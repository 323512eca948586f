#include "presentation/screens/empleados/empleado_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

namespace {

struct EstiloRol {
    QString icono;
    QString color;  // palette names, "@…"
    QString fondo;
};

EstiloRol estiloDe(UserRole rol) {
    switch (rol) {
    case UserRole::superAdmin: return {u"\u2605"_s, u"@blue900"_s, u"@orange50"_s};
    case UserRole::admin: return {u"\u265B"_s, u"@blue900"_s, u"@orange50"_s};
    case UserRole::cajero: return {u"\u25A3"_s, u"@blue700"_s, u"@blue50"_s};
    case UserRole::mesero: return {u"\u2615"_s, u"@violet700"_s, u"@violet50"_s};
    case UserRole::cocinero: return {u"\u2668"_s, u"@emerald700"_s, u"@emerald50"_s};
    case UserRole::autoservicio: return {u"\u2630"_s, u"@slate600"_s, u"@slate100"_s};
    default: return {AppIcons::user(), u"@slate600"_s, u"@slate100"_s};
    }
}

const PrinterConfig* primeraDe(const QList<PrinterConfig>& impresoras, const QString& id, bool cocina) {
    for (const PrinterConfig& p : impresoras)
        if ((cocina ? p.idEmpleadoCocina : p.idEmpleadoCajero) == id) return &p;
    return nullptr;
}

}  // namespace

int EmpleadoCard::prioridadRol(UserRole rol) {
    switch (rol) {
    case UserRole::superAdmin: return 0;
    case UserRole::admin: return 1;
    case UserRole::cajero: return 2;
    case UserRole::mesero: return 3;
    case UserRole::cocinero: return 4;
    case UserRole::autoservicio: return 5;
    default: return 6;
    }
}

QString EmpleadoCard::lineaImpresora(const Empleado& e, const QList<PrinterConfig>& impresoras) {
    const PrinterConfig* cocinaAsignada = e.impresoraCocina ? &*e.impresoraCocina : primeraDe(impresoras, e.id, true);
    if (e.rol == UserRole::cocinero) {
        const PrinterConfig* p = e.impresoraCocina ? &*e.impresoraCocina
                                 : e.impresoraCaja ? &*e.impresoraCaja
                                                   : primeraDe(impresoras, e.id, true);
        return u"Cocina: "_s + (p ? p->name : u"Sin impresora"_s);
    }
    const PrinterConfig* caja = e.impresoraCaja ? &*e.impresoraCaja : primeraDe(impresoras, e.id, false);
    QString linea = !caja ? u"Caja: Ninguna"_s
                    : e.rol == UserRole::mesero ? u"Precuenta: "_s + caja->name
                                                : u"Caja: "_s + caja->name;
    if (e.rol == UserRole::autoservicio) return linea;
    if (!e.enviarComanda)
        linea += u" | Comandas: Desactivadas"_s;
    else if (e.modoGeneral)
        linea += u" | Comandas: General ("_s + (cocinaAsignada ? cocinaAsignada->name : u"Sin asignar"_s) + u")"_s;
    else
        linea += u" | Comandas: Enrutadas"_s;
    return linea;
}

EmpleadoCard::EmpleadoCard(Empleado empleado, const QList<PrinterConfig>& impresoras, bool enTurno,
                           bool switchHabilitado, std::function<void(const Empleado&)> abrir,
                           std::function<void(const Empleado&)> alternar, QWidget* parent)
    : QFrame(parent), empleado_(std::move(empleado)), abrir_(std::move(abrir)) {
    setObjectName(u"empleadoCard"_s);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(AppPalette::hoja(u"QFrame#empleadoCard{background:@white;border:1px solid @slate200;border-radius:16px;}"_s));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);

    const EstiloRol estilo = estiloDe(empleado_.rol);
    auto* disco = new QLabel(estilo.icono, this);
    disco->setObjectName(u"disco"_s);
    disco->setFixedSize(48, 48);
    disco->setAlignment(Qt::AlignCenter);
    disco->setStyleSheet(AppPalette::hoja(u"background:"_s + estilo.fondo + u";color:"_s + estilo.color +
                                          u";border-radius:24px;font-size:22px;"_s));
    auto* punto = new QLabel(disco);
    punto->setObjectName(enTurno ? u"enTurno"_s : u"fueraDeTurno"_s);
    punto->setFixedSize(12, 12);
    punto->move(35, 35);
    punto->setStyleSheet(AppPalette::hoja(u"background:"_s + (enTurno ? u"@emerald500"_s : u"@slate300"_s) +
                                          u";border:2px solid @white;border-radius:6px;"_s));
    fila->addWidget(disco);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(3);
    auto* nombre = new QLabel(empleado_.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setWordWrap(true);
    nombre->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:15px;font-weight:700;"_s));
    textos->addWidget(nombre);
    const QString tel = empleado_.telefono.value_or(QString()).trimmed();
    auto* telefono = new QLabel(tel.isEmpty() ? u"\u260E  Sin teléfono vinculado"_s : u"\u260E  "_s + tel, this);
    telefono->setObjectName(u"telefono"_s);
    telefono->setWordWrap(true);
    telefono->setStyleSheet(AppPalette::hoja(tel.isEmpty() ? u"color:@amber700;font-size:13px;"_s
                                                           : u"color:@gray700;font-size:13px;"_s));
    textos->addWidget(telefono);
    auto* impresora = new QLabel(lineaImpresora(empleado_, impresoras), this);
    impresora->setObjectName(u"impresora"_s);
    impresora->setWordWrap(true);
    impresora->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:12px;"_s));
    textos->addWidget(impresora);
    fila->addLayout(textos, 1);

    auto* chevron = new QLabel(u"\u203A"_s, this);
    chevron->setStyleSheet(AppPalette::hoja(u"color:@slate400;font-size:22px;"_s));
    fila->addWidget(chevron);
    interruptor_ = new ToggleSwitch(this);
    interruptor_->setObjectName(u"acceso"_s);
    interruptor_->setAccessibleName(u"Acceso de "_s + empleado_.nombre);
    interruptor_->setOn(empleado_.estadoAcceso);
    interruptor_->setEnabled(switchHabilitado);
    // The holder redraws the list with the new value.
    connect(interruptor_, &ToggleSwitch::toggleRequested, this, [this, alternar = std::move(alternar)](bool) {
        if (alternar) alternar(empleado_);
    });
    fila->addWidget(interruptor_);

    // The list is redrawn on every change, so the faded look is set, not animated.
    auto* opacidad = new QGraphicsOpacityEffect(this);
    opacidad->setOpacity(empleado_.estadoAcceso ? 1.0 : 0.62);
    setGraphicsEffect(opacidad);
}

void EmpleadoCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && abrir_) abrir_(empleado_);
}
