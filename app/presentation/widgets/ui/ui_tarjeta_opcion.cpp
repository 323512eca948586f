/*
 * A button drawn as a card, with a title, a description, an optional icon and an optional chevron
 * laid out as child widgets. Those children let the mouse through, so a tap anywhere reaches the
 * button. paintEvent draws only the card, its state tint and the check mark; the text colours are
 * set apart in changeEvent. The check mark is not a widget, so reservarMarca keeps room for it in
 * the row's right margin.
 */
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

UiTarjetaOpcion::UiTarjetaOpcion(const QString& titulo, const QString& descripcion, QWidget* parent) : BotonTarjeta(parent) {
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the hover tint in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(64);
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(AppTokens::kSpaceL, AppTokens::kSpaceM, AppTokens::kSpaceL, AppTokens::kSpaceM);
    fila_->setSpacing(AppTokens::kSpaceM);
    auto* textos = new QVBoxLayout();
    textos->setSpacing(AppTokens::kSpace2Xs);
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("opcionTitulo"));
    titulo_->setWordWrap(true);
    UiEstilo::fuente(titulo_, AppTokens::kTextButton, QFont::Bold);
    descripcion_ = new QLabel(descripcion, this);
    descripcion_->setObjectName(QStringLiteral("opcionDescripcion"));
    descripcion_->setWordWrap(true);
    UiEstilo::fuente(descripcion_, AppTokens::kTextLabel);
    // An empty description is hidden, so it takes no height and no spacing under the title.
    descripcion_->setVisible(!descripcion.isEmpty());
    for (QLabel* l : {titulo_, descripcion_}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        textos->addWidget(l);
    }
    textos->addStretch(1);
    fila_->addLayout(textos, 1);
    // Sets the text colours for the first time, so both labels must exist by now. The null event
    // skips the base class and the type test.
    changeEvent(nullptr);
}

void UiTarjetaOpcion::setIcono(const QString& simbolo) {
    // Created on the first call and put at index 0, ahead of the texts; later calls change only
    // the symbol and colours.
    if (!icono_) {
        icono_ = new UiIcono(simbolo, 22, this);
        icono_->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila_->insertWidget(0, icono_, 0, Qt::AlignVCenter);
    }
    icono_->setSimbolo(simbolo);
    const QColor c = AppTheme::current().primary;
    icono_->setColor(c);
    icono_->setDisco(AppTheme::withAlpha(c.rgba(), 0.1), 40);
}

void UiTarjetaOpcion::setChevron(bool visible) {
    // Added after the texts, at the right end. A first call with false still creates it, but
    // hidden.
    if (!chevron_) {
        chevron_ = new UiIcono(AppGlyphs::chevronRight(), 20, this);
        chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila_->addWidget(chevron_, 0, Qt::AlignVCenter);
    }
    chevron_->setVisible(visible);
}

void UiTarjetaOpcion::setElegida(bool elegida) {
    elegida_ = elegida;
    // Runs for both values, so clearing the choice keeps the margin and the text does not wrap
    // anew each time the mark comes or goes.
    reservarMarca();
    update();
}

void UiTarjetaOpcion::reservarMarca() {
    // A visible chevron stands where the mark would be, and paintEvent then leaves the mark out,
    // so no extra margin is needed.
    if (chevron_ && chevron_->isVisible()) return;
    fila_->setContentsMargins(AppTokens::kSpaceL, AppTokens::kSpaceM, AppTokens::kSpaceL + 22, AppTokens::kSpaceM);
}

bool UiTarjetaOpcion::event(QEvent* e) {
    // Qt sends Polish before the widget is first shown, when the caller has had time to make it
    // checkable; in the constructor that would not be known yet. The room is thus there before any
    // choice.
    if (e->type() == QEvent::Polish && isCheckable()) reservarMarca();
    return BotonTarjeta::event(e);
}

void UiTarjetaOpcion::changeEvent(QEvent* event) {
    if (event) BotonTarjeta::changeEvent(event);
    // Only these two changes affect the label colours: a disabled card shows both texts in the
    // hint colour. Other events end here, after the base class has had them.
    if (event && event->type() != QEvent::EnabledChange && event->type() != QEvent::PaletteChange) return;
    const AppTheme& t = AppTheme::current();
    UiEstilo::colorTexto(titulo_, isEnabled() ? t.text : t.hintText);
    UiEstilo::colorTexto(descripcion_, isEnabled() ? t.mutedText : t.hintText);
}

void UiTarjetaOpcion::paintEvent(QPaintEvent*) {
    // The card by hand: the application's button style would paint it primary.
    const AppTheme& t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool elegida = this->elegida();
    // The chosen border is 2 px, and the inset of half the width, 1 instead of 0.5, keeps either
    // stroke inside the widget.
    const qreal ancho = elegida ? 2.0 : 1.0;
    const QRectF caja = QRectF(rect()).adjusted(ancho / 2, ancho / 2, -ancho / 2, -ancho / 2);
    QPainterPath forma;
    forma.addRoundedRect(caja, AppTokens::kRadiusM, AppTokens::kRadiusM);
    p.fillPath(forma, t.surface);
    // At most one tint goes over the surface: chosen comes before pressed, and pressed before
    // hover, which a disabled card does not show.
    if (elegida) p.fillPath(forma, AppTheme::withAlpha(t.primary.rgba(), 0.08));
    else if (isDown()) p.fillPath(forma, AppTheme::withAlpha(t.primary.rgba(), 0.06));
    else if (underMouse() && isEnabled()) p.fillPath(forma, AppTheme::withAlpha(t.text.rgba(), 0.03));
    p.setPen(QPen(elegida ? t.primary : t.border, ancho));
    p.drawPath(forma);
    // With a visible chevron, the tint and the thicker primary border alone show the choice.
    // Otherwise the mark sits in the top right corner, kSpaceM from both edges.
    if (elegida && !(chevron_ && chevron_->isVisible())) {
        const int lado = 18;
        p.drawPixmap(width() - AppTokens::kSpaceM - lado, AppTokens::kSpaceM,
                     AppIcons::pixmap(AppGlyphs::checkCircle(), t.primary, lado, devicePixelRatioF()));
    }
}
