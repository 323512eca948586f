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

using namespace Qt::StringLiterals;

namespace {

QLabel* chip(const QString& texto, QRgb color, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(u"QLabel{color:%1;background:%2;border-radius:6px;padding:2px 5px;font-size:10px;font-weight:bold;}"_s
                         .arg(AppTheme::css(QColor::fromRgba(color)), AppTheme::css(AppTheme::withAlpha(color, 0.12))));
    return l;
}

}  // namespace

ReglaPrecioCard::ReglaPrecioCard(ReglaPrecioProgramado regla, std::function<void()> onEditar,
                                 std::function<void()> onEliminar, std::function<void(bool)> onToggle, QWidget* parent)
    : QFrame(parent), regla_(std::move(regla)), onEditar_(std::move(onEditar)) {
    setObjectName(u"reglaCard_"_s + regla_.id);
    setCursor(Qt::PointingHandCursor);
    const AppTheme& tema = AppTheme::current();
    const bool aumento = regla_.tipoAjuste == TipoAjustePrecio::aumento;
    const QRgb color = aumento ? AppTheme::kSuccess : AppTheme::kDanger;
    const QColor borde = regla_.activo ? tema.border.darker(135) : tema.border;
    setStyleSheet(u"ReglaPrecioCard{background:%1;border:1px solid %2;border-radius:%3px;}"_s
                      .arg(AppTheme::css(tema.surface), AppTheme::css(borde))
                      .arg(AppTheme::kRadius));
    setAttribute(Qt::WA_StyledBackground);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 12);
    col->setSpacing(10);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(12);
    auto* icono = new QLabel(aumento ? u"↗"_s : u"↘"_s, this);
    icono->setAlignment(Qt::AlignCenter);
    icono->setFixedSize(44, 44);
    icono->setStyleSheet(u"QLabel{color:%1;background:%2;border-radius:12px;font-size:22px;font-weight:bold;}"_s
                             .arg(AppTheme::css(QColor::fromRgba(color)), AppTheme::css(AppTheme::withAlpha(color, 0.12))));
    cab->addWidget(icono);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(4);
    auto* nombre = new QLabel(regla_.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setFont(tema.font(16, QFont::Bold));
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(nombre);
    auto* etiqueta = chip(textoValor(regla_) + u" · "_s + (aumento ? u"Aumento (+)"_s : u"Descuento (-)"_s), color, this);
    etiqueta->setObjectName(u"valor"_s);
    titulos->addWidget(etiqueta, 0, Qt::AlignLeft);
    cab->addLayout(titulos, 1);
    interruptor_ = new ToggleSwitch(this);
    interruptor_->setObjectName(u"activo"_s);
    interruptor_->setOn(regla_.activo);
    connect(interruptor_, &ToggleSwitch::toggleRequested, this, [onToggle = std::move(onToggle)](bool valor) {
        Haptics::light();
        if (onToggle) onToggle(valor);
    });
    cab->addWidget(interruptor_, 0, Qt::AlignTop);
    col->addLayout(cab);

    auto* divisor = new QFrame(this);
    divisor->setProperty("divider", true);
    col->addWidget(divisor);

    auto* filaHorario = new QHBoxLayout;
    filaHorario->setSpacing(8);
    auto* reloj = new QLabel(u"◷"_s, this);
    reloj->setProperty("role", u"muted"_s);
    filaHorario->addWidget(reloj);
    auto* horario = new QLabel(textoHorario(regla_), this);
    horario->setObjectName(u"horario"_s);
    horario->setWordWrap(true);
    horario->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filaHorario->addWidget(horario, 1);
    col->addLayout(filaHorario);

    auto* filaObjetivos = new QHBoxLayout;
    filaObjetivos->setSpacing(5);
    auto* cuenta = new QLabel(QString::number(regla_.idsCategorias.size()) + u" cat. · "_s +
                                  QString::number(regla_.idsProductos.size()) + u" prod."_s,
                              this);
    cuenta->setObjectName(u"cuenta"_s);
    cuenta->setProperty("role", u"muted"_s);
    cuenta->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    filaObjetivos->addWidget(cuenta);
    filaObjetivos->addStretch(1);
    if (regla_.aplicaPos) filaObjetivos->addWidget(chip(u"POS"_s, AppTheme::kInfo, this));
    if (regla_.aplicaB2c) filaObjetivos->addWidget(chip(u"App"_s, AppTheme::kViolet, this));
    auto* momento = chip(regla_.momentoAplicacion == MomentoAplicacionPrecio::alCobrar ? u"Al cobrar"_s : u"Al ordenar"_s,
                         AppTheme::kWarning, this);
    momento->setObjectName(u"momento"_s);
    filaObjetivos->addWidget(momento);
    auto* eliminar = new QToolButton(this);
    eliminar->setObjectName(u"eliminar"_s);
    eliminar->setText(u"🗑"_s);
    eliminar->setToolTip(u"Eliminar regla"_s);
    eliminar->setFixedSize(28, 28);
    eliminar->setCursor(Qt::PointingHandCursor);
    eliminar->setStyleSheet(u"QToolButton{color:%1;background:%2;border:none;border-radius:8px;font-size:14px;}"_s.arg(
        AppTheme::css(QColor::fromRgba(AppTheme::kDanger)), AppTheme::css(AppTheme::withAlpha(AppTheme::kDanger, 0.10))));
    connect(eliminar, &QToolButton::clicked, this, [onEliminar = std::move(onEliminar)] {
        if (onEliminar) onEliminar();
    });
    filaObjetivos->addWidget(eliminar);
    col->addLayout(filaObjetivos);
}

void ReglaPrecioCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onEditar_) onEditar_();
}

QString ReglaPrecioCard::formatearDias(const QList<int>& dias) {
    if (dias.size() == 7) return u"Todos los días"_s;
    static const QStringList nombres{u"Lun"_s, u"Mar"_s, u"Mié"_s, u"Jue"_s, u"Vie"_s, u"Sáb"_s, u"Dom"_s};
    QStringList out;
    for (int d : dias) out << (d >= 1 && d <= 7 ? nombres.at(d - 1) : QString());
    return out.join(u", "_s);
}

QString ReglaPrecioCard::textoValor(const ReglaPrecioProgramado& regla) {
    const QString signo = regla.tipoAjuste == TipoAjustePrecio::aumento ? u"+"_s : u"-"_s;
    if (regla.unidadCalculo == UnidadCalculoPrecio::montoFijo) return signo + u"$"_s + Money::fixed2(regla.valor);
    const bool entero = std::isfinite(regla.valor) && regla.valor == std::floor(regla.valor);
    return signo + (entero ? QString::number(regla.valor, 'f', 0) : QString::number(regla.valor, 'f', 2)) + u"%"_s;
}

QString ReglaPrecioCard::textoHorario(const ReglaPrecioProgramado& regla) {
    QString t = formatearDias(regla.diasSemana) + u" · "_s + TimeUtils::format12HourFromString(regla.horaInicio) + u" a "_s +
                TimeUtils::format12HourFromString(regla.horaFin);
    if (regla.cruzaMedianoche()) t += u" (Día sig.)"_s;
    return t;
}
