/*
 * Lays a dimming scrim and the navigation drawer over a page as its children and shows or hides
 * them together. Opening sizes both to the page before showing them. A tap on the scrim and the
 * drawer's closeRequested signal both end in close(), which only hides, so the same drawer serves
 * the next opening. An event filter on the page places both again when it resizes.
 */
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <functional>

#include "core/theme/app_tokens.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"

namespace {

// Dims the page under the open drawer; a tap closes it.
class DrawerScrim : public QWidget {
public:
    DrawerScrim(QWidget* parent, std::function<void()> onTap) : QWidget(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("drawerScrim"));
    }
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppTokens::scrim()); }
    // The base handler is not called, so the press stays accepted and does not travel on to the
    // page behind.
    void mousePressEvent(QMouseEvent*) override { if (onTap_) onTap_(); }
private:
    std::function<void()> onTap_;
};

}  // namespace

CobaluDrawerOverlay::CobaluDrawerOverlay(ShellSources& sources, QWidget* page) : QObject(page), page_(page) {
    scrim_ = new DrawerScrim(page, [this] { close(); });
    scrim_->hide();
    drawer_ = new CobaluDrawer(sources, page);
    drawer_->hide();
    connect(drawer_, &CobaluDrawer::closeRequested, this, &CobaluDrawerOverlay::close);
    page->installEventFilter(this);
}

CobaluDrawerOverlay::~CobaluDrawerOverlay() {
    // Later: the click that replaced the drawer may come from one of its tiles.
    if (scrim_) scrim_->deleteLater();
    if (drawer_) drawer_->deleteLater();
}

void CobaluDrawerOverlay::open() {
    if (!page_ || !scrim_ || !drawer_) return;
    place();
    scrim_->show();
    scrim_->raise();
    drawer_->show();
    // Raised after the scrim, or the scrim would cover the drawer and take its taps.
    drawer_->raise();
}

void CobaluDrawerOverlay::close() {
    if (scrim_) scrim_->hide();
    if (drawer_) drawer_->hide();
}

// isHidden() reads the drawer's own state, so it still counts as open while the page itself is off
// screen.
bool CobaluDrawerOverlay::isOpen() const { return drawer_ && !drawer_->isHidden(); }

bool CobaluDrawerOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, event);
}

void CobaluDrawerOverlay::place() {
    if (!page_) return;
    if (scrim_) scrim_->setGeometry(page_->rect());
    if (drawer_) drawer_->setGeometry(0, 0, CobaluDrawer::kWidth, page_->height());
}
