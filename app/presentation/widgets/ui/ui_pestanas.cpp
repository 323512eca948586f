/*
 * Styles a tab bar through a "tabs" property and takes over the drawing of its scroll buttons.
 * QTabBar makes those buttons as direct children in its own constructor, so ours can find them and
 * install the event filter at once.
 */
#include "presentation/widgets/ui/ui_pestanas.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QToolButton>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"

UiPestanas::UiPestanas(QWidget* parent, Forma forma) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setCursor(Qt::PointingHandCursor);
    setForma(forma);
    // The scroll buttons draw a chevron of the icon font instead of the style's arrow.
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) b->installEventFilter(this);
}

// Takes over only the paint events of tool buttons; everything else goes on to QTabBar, which
// needs its own events.
bool UiPestanas::eventFilter(QObject* watched, QEvent* event) {
    auto* b = qobject_cast<QToolButton*>(watched);
    if (!b || event->type() != QEvent::Paint) return QTabBar::eventFilter(watched, event);
    const AppTheme& t = AppTheme::current();
    QPainter p(b);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja = QRectF(b->rect()).adjusted(1.5, 3.5, -1.5, -3.5);
    QPainterPath forma;
    forma.addRoundedRect(caja, AppTokens::kRadiusS, AppTokens::kRadiusS);
    p.fillPath(forma, b->isDown() ? t.border : t.surface);
    p.setPen(QPen(t.border, 1));
    p.drawPath(forma);
    // A vertical bar's buttons carry up and down arrows: up is drawn as the left chevron, and down
    // falls to the right one.
    const bool izquierda = b->arrowType() == Qt::LeftArrow || b->arrowType() == Qt::UpArrow;
    const QString glifo = izquierda ? AppGlyphs::chevronLeft() : AppGlyphs::chevronRight();
    const int lado = 16;
    const QPixmap pm = AppIcons::pixmap(glifo, b->isEnabled() ? t.text : t.hintText, lado, b->devicePixelRatioF());
    p.drawPixmap(QPointF(caja.center().x() - lado / 2.0, caja.center().y() - lado / 2.0), pm);
    // True ends the event here; otherwise the button would go on to paint the style's arrow over
    // the chevron.
    return true;
}

void UiPestanas::setForma(Forma forma) {
    // The underlined form passes an empty QVariant: it is the look with no value of its own.
    UiEstilo::propiedad(this, "tabs",
                        forma == Forma::pildoras    ? QVariant(QStringLiteral("pills"))
                        : forma == Forma::compactas ? QVariant(QStringLiteral("compact"))
                                                    : QVariant());
}
