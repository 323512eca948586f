/*
 * Keeps a push button's style, icon, size and painting in step with its variant, enabled state and
 * busy state. The variant and the enabled state choose the icon's colour, so a change of either
 * passes through aplicarIcono(). setOcupado() stores size, text and enabled state, empties the
 * button and runs giro_, whose ticks repaint it; leaving busy puts them back. paintEvent() first
 * offers the work to pintarAjustado(), which takes over when a compact or shrinkable button is too
 * narrow for its label.
 */
#include "presentation/widgets/ui/ui_boton.h"
#include "core/theme/app_tokens.h"

#include <QtCore/QEvent>
#include <QtCore/QVariantAnimation>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include <algorithm>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

UiBoton::UiBoton(const QString& texto, QWidget* parent) : UiBoton(texto, UiEstilo::Variante::primary, parent) {}

UiBoton::UiBoton(const QString& texto, UiEstilo::Variante variante, QWidget* parent) : QPushButton(texto, parent) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(AppTokens::kTouchMin);
    setVariante(variante);
}

void UiBoton::setVariante(UiEstilo::Variante variante) {
    variante_ = variante;
    UiEstilo::variante(this, variante);
    aplicarIcono();
}

void UiBoton::setTamano(UiEstilo::Tamano tamano) {
    UiEstilo::tamano(this, tamano);
    setMinimumHeight(tamano == UiEstilo::Tamano::small ? 34 : AppTokens::kTouchMin);
}

void UiBoton::setIcono(const QString& simbolo) {
    icono_ = simbolo;
    aplicarIcono();
}

QColor UiBoton::colorTexto() const {
    const AppTheme& t = AppTheme::current();
    // An outline in a colour a Part fixes draws its icon in that colour too.
    const QColor contorno = property("kitContorno").value<QColor>();
    // A disabled outline fades its own colour to 40 %, where other buttons turn to the muted text
    // colour.
    if (contorno.isValid()) return isEnabled() ? contorno : AppTheme::withAlpha(contorno.rgba(), 0.40);
    if (!isEnabled()) return t.mutedText;
    switch (variante_) {
    case UiEstilo::Variante::secondary: return t.text;
    case UiEstilo::Variante::tonal:
    case UiEstilo::Variante::text: return t.primary;
    default: return QColor(Qt::white);
    }
}

void UiBoton::aplicarIcono() {
    if (icono_.isEmpty()) {
        setIcon(QIcon());
        return;
    }
    setIcon(AppIcons::icon(icono_, colorTexto(), 18));
    setIconSize(QSize(18, 18));
}

void UiBoton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !icono_.isEmpty()) aplicarIcono();
}

void UiBoton::setOcupado(bool ocupado) {
    if (ocupado == ocupado_) return;
    if (ocupado) {
        // Taken before ocupado_ is set and the text removed; sizeHint() returns it while busy, so
        // the layout does not move.
        tamanoGuardado_ = sizeHint();
        textoGuardado_ = text();
        estabaHabilitado_ = isEnabled();
        ocupado_ = true;
        UiEstilo::propiedad(this, "busy", true);
        setEnabled(false);
        setText(QString());
        // Comes after setEnabled(false), whose change event runs aplicarIcono() and would put the
        // icon back.
        setIcon(QIcon());
        if (!giro_) {
            giro_ = new QVariantAnimation(this);
            giro_->setStartValue(0);
            giro_->setEndValue(360);
            giro_->setDuration(900);
            giro_->setLoopCount(-1);
            connect(giro_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        }
        giro_->start();
    } else {
        ocupado_ = false;
        UiEstilo::propiedad(this, "busy", QVariant());
        if (giro_) giro_->stop();
        setText(textoGuardado_);
        setEnabled(estabaHabilitado_);
        // Called here as well because setEnabled() sends no change event when the button was
        // already disabled before it became busy.
        aplicarIcono();
    }
    updateGeometry();
    update();
}

QSize UiBoton::sizeHint() const {
    if (ocupado_ && tamanoGuardado_.isValid()) return tamanoGuardado_;
    return QPushButton::sizeHint();
}

void UiBoton::setEncogible(bool encogible) {
    encogible_ = encogible;
    QSizePolicy p = sizePolicy();
    p.setHorizontalPolicy(encogible ? QSizePolicy::Preferred : QSizePolicy::Minimum);
    setSizePolicy(p);
    updateGeometry();
}

QSize UiBoton::minimumSizeHint() const {
    if (!encogible_) return QPushButton::minimumSizeHint();
    const QSize h = sizeHint();
    // With a hint 150 wide the minimum is 96; with 70 it stays 70, so a short button is not forced
    // wider.
    return {std::min(h.width(), kAnchoMinimoEncogido), h.height()};
}

// Returns false when the standard painting will do, and true once it has drawn the whole button
// itself.
bool UiBoton::pintarAjustado() {
    if (ocupado_ || text().isEmpty()) return false;
    const bool compacto = property("kitCompacto").toBool();
    if (!compacto && !encogible_) return false;
    const QStringList lineas = text().split(u'\n');
    const auto masAncha = [&lineas](const QFontMetrics& fm) {
        int w = 0;
        for (const QString& l : lineas) w = std::max(w, fm.horizontalAdvance(l));
        return w;
    };
    QFont f = font();
    const int textoW = masAncha(QFontMetrics(f));
    const int iconoW = icon().isNull() ? 0 : iconSize().width() + 6;
    // What the style adds around the label: its padding and border.
    const int extra = compacto ? 12 : std::max(12, QPushButton::sizeHint().width() - textoW - iconoW);
    // A compact button 100 wide with an 18 px icon has 100 − 12 − 24 = 64 for its text; an 80 px
    // label then has to shrink.
    const int disponible = std::max(0, width() - extra - iconoW);
    if (textoW <= disponible) return false;
    // Narrower than its label: the label shrinks (to 10 px), then each line elides.
    int px = QFontInfo(f).pixelSize();
    while (px > 10 && masAncha(QFontMetrics(f)) > disponible) f.setPixelSize(--px);
    const QFontMetrics fm(f);
    QStringList cortas;
    for (const QString& l : lineas) cortas << fm.elidedText(l, Qt::ElideRight, disponible);
    int bloque = 0;
    for (const QString& l : cortas) bloque = std::max(bloque, fm.horizontalAdvance(l));
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws the bare frame; icon and text follow by hand, since the style would lay out
    // the full label.
    opt.text.clear();
    opt.icon = QIcon();
    QStylePainter p(this);
    p.drawControl(QStyle::CE_PushButton, opt);
    // Centres icon and text as one block: 100 wide with 24 of icon and 60 of text starts at 8.
    int x = (width() - iconoW - bloque) / 2;
    if (iconoW > 0) {
        const QPixmap pm = icon().pixmap(iconSize(), devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(x, (height() - iconSize().height()) / 2, pm);
        x += iconoW;
    }
    p.setFont(f);
    p.setPen(colorTexto());
    p.drawText(QRect(x, 0, bloque + 1, height()), Qt::AlignCenter, cortas.join(u'\n'));
    return true;
}

void UiBoton::paintEvent(QPaintEvent* event) {
    if (pintarAjustado()) return;
    QPushButton::paintEvent(event);
    if (!ocupado_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // 20 px at most, less in a low button: 34 high gives 18.
    const int lado = qMin(20, height() - 16);
    const QRectF caja((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    QColor c = variante_ == UiEstilo::Variante::secondary || variante_ == UiEstilo::Variante::text ||
                       variante_ == UiEstilo::Variante::tonal
                   ? AppTheme::current().primary
                   : QColor(Qt::white);
    QPen pen(AppTheme::withAlpha(c.rgba(), 0.3), 2.5);
    p.setPen(pen);
    p.drawEllipse(caja);
    pen.setColor(c);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const int angulo = giro_ ? giro_->currentValue().toInt() : 0;
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus sign turns the
    // spinner clockwise. At 90 the 100° arc starts at six o'clock.
    p.drawArc(caja, -angulo * 16, 100 * 16);
}
