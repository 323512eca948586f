/*
 * Shows one price rule as a card that is laid out once, in the constructor, from its own copy of
 * the rule. The static text functions turn the rule's fields into the strings of the labels.
 * Nothing here rewrites those labels later, so a changed rule needs a new card. User actions leave
 * through three callbacks: the switch, the delete button and a tap on the card itself, and each
 * callback is tested before it is called.
 */
#include "presentation/screens/precios_programados/regla_precio_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "core/utils/time_utils.h"
#include "presentation/widgets/toggle_switch.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {

// Small bold text on a faint pill of its colour; the layout takes l->parentWidget().
QLabel* chip(const QString& texto, QRgb color, QWidget* parent) {
    // Adding the label itself to a row would reparent it out of the pill and leave the tinted box
    // behind, empty.
    auto* caja = new UiSuperficie(AppTheme::withAlpha(color, 0.12), {}, 6, parent);
    auto* capa = new QHBoxLayout(caja);
    capa->setContentsMargins(5, 2, 5, 2);
    auto* l = new QLabel(texto, caja);
    UiEstilo::colorTexto(l, QColor::fromRgba(color));
    UiEstilo::fuente(l, 10, QFont::Bold);
    capa->addWidget(l);
    return l;
}

}  // namespace

// The parameter regla is moved from in the initialiser list, so the body must read regla_ from
// there on.
ReglaPrecioCard::ReglaPrecioCard(ReglaPrecioProgramado regla, std::function<void()> onEditar,
                                 std::function<void()> onEliminar, std::function<void(bool)> onToggle, QWidget* parent)
    : UiSuperficie({}, {}, AppTheme::kRadius, parent), regla_(std::move(regla)), onEditar_(std::move(onEditar)) {
    setObjectName(u"reglaCard_"_s + regla_.id);
    setCursor(Qt::PointingHandCursor);
    const AppTheme& tema = AppTheme::current();
    // This one flag picks the colour, the arrow and the wording together; a kind other than
    // aumento is shown as a discount.
    const bool aumento = regla_.tipoAjuste == TipoAjustePrecio::aumento;
    const QRgb color = aumento ? AppTheme::kSuccess : AppTheme::kDanger;
    // An active rule stands out by a darker border: darker(135) divides the colour's brightness by
    // 1.35, so a value of 216 becomes 160.
    const QColor borde = regla_.activo ? tema.border.darker(135) : tema.border;
    setColores(tema.surface, borde);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 12);
    col->setSpacing(10);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(12);
    auto* caja = new UiSuperficie(AppTheme::withAlpha(color, 0.12), {}, 12, this);
    caja->setFixedSize(44, 44);
    auto* enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(0, 0, 0, 0);
    auto* icono = new UiIcono(aumento ? AppGlyphs::trendingUp() : AppGlyphs::trendingDown(), 22, caja);
    icono->setColor(QColor::fromRgba(color));
    enCaja->addWidget(icono, 0, Qt::AlignCenter);
    cab->addWidget(caja);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(4);
    auto* nombre = new QLabel(regla_.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setFont(tema.font(16, QFont::Bold));
    // The name's length does not count towards the card's width, so a long name is cut at the
    // label's edge instead of widening the list.
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(nombre);
    // A 15 percent increase reads "+15% · Aumento (+)".
    auto* etiqueta = chip(textoValor(regla_) + u" · "_s + (aumento ? u"Aumento (+)"_s : u"Descuento (-)"_s), color, this);
    etiqueta->setObjectName(u"valor"_s);
    titulos->addWidget(etiqueta->parentWidget(), 0, Qt::AlignLeft);
    cab->addLayout(titulos, 1);
    interruptor_ = new ToggleSwitch(this);
    interruptor_->setObjectName(u"activo"_s);
    // Set before the connection below is made, so showing the stored state cannot reach onToggle.
    interruptor_->setOn(regla_.activo);
    // The card only passes the request on: regla_.activo and the border keep their old values, and
    // whoever owns the rule has to apply the change.
    connect(interruptor_, &ToggleSwitch::toggleRequested, this, [onToggle = std::move(onToggle)](bool valor) {
        Haptics::light();
        if (onToggle) onToggle(valor);
    });
    cab->addWidget(interruptor_, 0, Qt::AlignTop);
    col->addLayout(cab);

    col->addWidget(UiEstilo::divisor(this));

    auto* filaHorario = new QHBoxLayout;
    filaHorario->setSpacing(8);
    filaHorario->addWidget(new UiIcono(AppGlyphs::clock(), 16, this));
    auto* horario = new QLabel(textoHorario(regla_), this);
    horario->setObjectName(u"horario"_s);
    horario->setWordWrap(true);
    // Ignoring the width hint makes the schedule wrap to the space the row gives it.
    horario->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filaHorario->addWidget(horario, 1);
    col->addLayout(filaHorario);

    auto* filaObjetivos = new QHBoxLayout;
    filaObjetivos->setSpacing(5);
    // Three categories and twelve products read "3 cat. · 12 prod.".
    auto* cuenta = new QLabel(QString::number(regla_.idsCategorias.size()) + u" cat. · "_s +
                                  QString::number(regla_.idsProductos.size()) + u" prod."_s,
                              this);
    cuenta->setObjectName(u"cuenta"_s);
    UiEstilo::rol(cuenta, UiEstilo::Rol::muted);
    cuenta->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    filaObjetivos->addWidget(cuenta);
    filaObjetivos->addStretch(1);
    // A rule with neither channel shows no channel pill, while the moment pill further on is added
    // for every rule.
    if (regla_.aplicaPos) filaObjetivos->addWidget(chip(u"POS"_s, AppTheme::kInfo, this)->parentWidget());
    if (regla_.aplicaB2c) filaObjetivos->addWidget(chip(u"App"_s, AppTheme::kViolet, this)->parentWidget());
    auto* momento = chip(regla_.momentoAplicacion == MomentoAplicacionPrecio::alCobrar ? u"Al cobrar"_s : u"Al ordenar"_s,
                         AppTheme::kWarning, this);
    momento->setObjectName(u"momento"_s);
    filaObjetivos->addWidget(momento->parentWidget());
    auto* eliminar = new QToolButton(this);
    eliminar->setObjectName(u"eliminar"_s);
    eliminar->setIcon(AppIcons::icon(AppGlyphs::trash(), QColor::fromRgba(AppTheme::kDanger), 16));
    eliminar->setIconSize(QSize(16, 16));
    eliminar->setToolTip(u"Eliminar regla"_s);
    // The button has only an icon, so the tooltip and the accessible name carry its meaning in
    // words.
    eliminar->setAccessibleName(u"Eliminar regla"_s);
    eliminar->setFixedSize(28, 28);
    eliminar->setCursor(Qt::PointingHandCursor);
    // The button consumes its own mouse events, so a click here does not reach mouseReleaseEvent
    // of the card and open the editor as well.
    connect(eliminar, &QToolButton::clicked, this, [onEliminar = std::move(onEliminar)] {
        if (onEliminar) onEliminar();
    });
    filaObjetivos->addWidget(eliminar);
    col->addLayout(filaObjetivos);
}

// A tap counts on release, with the left button and the pointer still over the card, so dragging
// off before letting go cancels it.
void ReglaPrecioCard::mouseReleaseEvent(QMouseEvent* event) {
    UiSuperficie::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onEditar_) onEditar_();
}

// Days are numbered from 1 for Monday to 7 for Sunday: {1, 3, 5} gives "Lun, Mié, Vie".
QString ReglaPrecioCard::formatearDias(const QList<int>& dias) {
    if (dias.size() == 7) return u"Todos los días"_s;
    static const QStringList nombres{u"Lun"_s, u"Mar"_s, u"Mié"_s, u"Jue"_s, u"Vie"_s, u"Sáb"_s, u"Dom"_s};
    QStringList out;
    // The range test keeps at() within the seven names; a number outside it adds an empty text but
    // still gets its separator.
    for (int d : dias) out << (d >= 1 && d <= 7 ? nombres.at(d - 1) : QString());
    return out.join(u", "_s);
}

QString ReglaPrecioCard::textoValor(const ReglaPrecioProgramado& regla) {
    // The sign comes from the kind of rule and not from the number, so a discount with valor 15
    // gives "-15%".
    const QString signo = regla.tipoAjuste == TipoAjustePrecio::aumento ? u"+"_s : u"-"_s;
    if (regla.unidadCalculo == UnidadCalculoPrecio::montoFijo) return signo + u"$"_s + Money::fixed2(regla.valor);
    // Whole percentages lose their decimals: 15 equals its floor and shows none, 12.5 does not and
    // shows two. Infinity also equals its own floor, hence the isfinite test.
    const bool entero = std::isfinite(regla.valor) && regla.valor == std::floor(regla.valor);
    return signo + Formato::numero(regla.valor, entero ? 0 : 2) + u"%"_s;
}

QString ReglaPrecioCard::textoHorario(const ReglaPrecioProgramado& regla) {
    QString t = formatearDias(regla.diasSemana) + u" · "_s + TimeUtils::format12HourFromString(regla.horaInicio) + u" a "_s +
                TimeUtils::format12HourFromString(regla.horaFin);
    // For a window such as 22:00 to 02:00 the suffix tells that the closing hour falls on the day
    // after the listed one.
    if (regla.cruzaMedianoche()) t += u" (Día sig.)"_s;
    return t;
}
