/*
 * Draws one employee as a clickable card with role icon, shift dot, contact, printer summary and
 * access switch. The constructor lays everything out once from the employee and printer list it is
 * given. The card changes no data: a click on it or a request from the switch is passed to the
 * holder's callbacks together with the card's own copy of the employee. Two static helpers give
 * the order of roles and the printer text without needing a card.
 */
#include "presentation/screens/empleados/empleado_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

struct EstiloRol {
    QString icono;
    QRgb color;
    QRgb fondo;
};

// The two administrator roles share their colours and differ only in the icon. Roles without a
// case of their own get the plain user icon.
EstiloRol estiloDe(UserRole rol) {
    switch (rol) {
    case UserRole::superAdmin: return {AppGlyphs::star(), AppPalette::kBlue900, AppPalette::kOrange50};
    case UserRole::admin: return {AppGlyphs::shield(), AppPalette::kBlue900, AppPalette::kOrange50};
    case UserRole::cajero: return {AppGlyphs::cash(), AppPalette::kBlue700, AppPalette::kBlue50};
    case UserRole::mesero: return {AppGlyphs::coffee(), AppPalette::kViolet700, AppPalette::kViolet50};
    case UserRole::cocinero: return {AppGlyphs::chef(), AppPalette::kEmerald700, AppPalette::kEmerald50};
    case UserRole::autoservicio: return {AppGlyphs::monitor(), AppPalette::kSlate600, AppPalette::kSlate100};
    default: return {AppGlyphs::user(), AppPalette::kSlate600, AppPalette::kSlate100};
    }
}

// The first match wins when several printers name the same employee. The pointer refers into the
// given list, so it must not be kept beyond the list's life; null means no match.
const PrinterConfig* primeraDe(const QList<PrinterConfig>& impresoras, const QString& id, bool cocina) {
    for (const PrinterConfig& p : impresoras)
        if ((cocina ? p.idEmpleadoCocina : p.idEmpleadoCajero) == id) return &p;
    return nullptr;
}

}  // namespace

// A smaller number means a higher place. The numbers follow the order of the cases, and roles
// without a case share 6, after the rest.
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

// A printer attached to the employee takes precedence over one found in the list. For example, a
// mesero with register printer "Barra", general mode on and no kitchen printer reads "Precuenta:
// Barra | Comandas: General (Sin asignar)".
QString EmpleadoCard::lineaImpresora(const Empleado& e, const QList<PrinterConfig>& impresoras) {
    const PrinterConfig* cocinaAsignada = e.impresoraCocina ? &*e.impresoraCocina : primeraDe(impresoras, e.id, true);
    if (e.rol == UserRole::cocinero) {
        // A cook falls back first to the employee's own register printer and only then to the
        // list. The early return leaves out the part about orders.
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
    // Tested before the mode, so with sending turned off the general or routed setting is not
    // shown.
    if (!e.enviarComanda)
        linea += u" | Comandas: Desactivadas"_s;
    else if (e.modoGeneral)
        linea += u" | Comandas: General ("_s + (cocinaAsignada ? cocinaAsignada->name : u"Sin asignar"_s) + u")"_s;
    else
        linea += u" | Comandas: Enrutadas"_s;
    return linea;
}

// The printer list is read only during construction, and its text is copied into a label, so the
// caller need not keep it. Either callback may be empty, which makes its action do nothing.
EmpleadoCard::EmpleadoCard(Empleado empleado, const QList<PrinterConfig>& impresoras, bool enTurno,
                           bool switchHabilitado, std::function<void(const Empleado&)> abrir,
                           std::function<void(const Empleado&)> alternar, QWidget* parent)
    : QFrame(parent), empleado_(std::move(empleado)), abrir_(std::move(abrir)) {
    setObjectName(u"empleadoCard"_s);
    setCursor(Qt::PointingHandCursor);
    UiEstilo::propiedad(this, "card", true);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);

    const EstiloRol estilo = estiloDe(empleado_.rol);
    auto* disco = new UiIcono(estilo.icono, 22, this);
    disco->setObjectName(u"disco"_s);
    disco->setFixedSize(48, 48);
    disco->setColor(QColor::fromRgba(estilo.color));
    disco->setDisco(QColor::fromRgba(estilo.fondo), 48);
    // The shift dot at the disc's lower right, ringed in the card's colour.
    auto* punto = new UiSuperficie(QColor::fromRgba(enTurno ? AppPalette::kEmerald500 : AppPalette::kSlate300),
                                   AppTheme::current().surface, 6, disco);
    punto->setObjectName(enTurno ? u"enTurno"_s : u"fueraDeTurno"_s);
    punto->setAnchoBorde(2);
    punto->setFixedSize(12, 12);
    // Relative to the disc, the dot's parent: 35 + 12 = 47, so it ends one pixel inside the 48
    // pixel disc.
    punto->move(35, 35);
    fila->addWidget(disco);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(3);
    auto* nombre = new QLabel(empleado_.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setWordWrap(true);
    UiEstilo::fuente(nombre, 15, QFont::Bold);
    textos->addWidget(nombre);
    // Trimmed first, so a number made only of spaces counts as missing and gets the amber notice.
    const QString tel = empleado_.telefono.value_or(QString()).trimmed();
    auto* filaTel = new QHBoxLayout;
    filaTel->setSpacing(6);
    const QColor colorTel = QColor::fromRgba(tel.isEmpty() ? AppPalette::kAmber700 : AppPalette::kGray700);
    auto* iconoTel = new UiIcono(AppGlyphs::phone(), 13, this);
    iconoTel->setColor(colorTel);
    filaTel->addWidget(iconoTel, 0, Qt::AlignTop);
    auto* telefono = new QLabel(tel.isEmpty() ? u"Sin teléfono vinculado"_s : tel, this);
    telefono->setObjectName(u"telefono"_s);
    telefono->setWordWrap(true);
    UiEstilo::fuente(telefono, AppTokens::kTextLabel);
    UiEstilo::colorTexto(telefono, colorTel);
    filaTel->addWidget(telefono, 1);
    textos->addLayout(filaTel);
    auto* impresora = new QLabel(lineaImpresora(empleado_, impresoras), this);
    impresora->setObjectName(u"impresora"_s);
    impresora->setWordWrap(true);
    UiEstilo::rol(impresora, UiEstilo::Rol::muted);
    UiEstilo::fuente(impresora, 12);
    textos->addWidget(impresora);
    fila->addLayout(textos, 1);

    auto* chevron = new UiIcono(AppGlyphs::chevronRight(), 20, this);
    chevron->setColor(QColor::fromRgba(AppPalette::kSlate400));
    fila->addWidget(chevron);
    interruptor_ = new ToggleSwitch(this);
    interruptor_->setObjectName(u"acceso"_s);
    interruptor_->setAccessibleName(u"Acceso de "_s + empleado_.nombre);
    interruptor_->setOn(empleado_.estadoAcceso);
    interruptor_->setEnabled(switchHabilitado);
    // The holder redraws the list with the new value.
    connect(interruptor_, &ToggleSwitch::toggleRequested, this, [this, alternar = std::move(alternar)](bool) {
        // The requested value is ignored. The holder receives the employee with the access state
        // from before the request and has to derive the new one from it.
        if (alternar) alternar(empleado_);
    });
    fila->addWidget(interruptor_);

    // The list is redrawn on every change, so the faded look is set, not animated.
    auto* opacidad = new QGraphicsOpacityEffect(this);
    opacidad->setOpacity(empleado_.estadoAcceso ? 1.0 : 0.62);
    // The widget takes ownership of the effect, which fades the whole card, its children included.
    setGraphicsEffect(opacidad);
}

// Acts on release, and only for the left button inside the card, so dragging off before letting go
// cancels the click. The callback comes last, so no member is used after it returns.
void EmpleadoCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && abrir_) abrir_(empleado_);
}
