/*
 * Watches mouse events across the application, keeps those over one scroll area's viewport and
 * turns a downward drag from the top into a refresh. The filter records the drag in arrastre_,
 * which colocar() turns into the indicator's position and visibility and paintEvent() into its
 * arc. Letting go at the threshold hands over to refrescar(), whose refrescando_ flag overrides
 * the drag in both until the awaited action ends. Events are passed on, so the list still receives
 * them.
 */
#include "presentation/widgets/pull_to_refresh.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include "core/theme/app_theme.h"

namespace {
// Drags shorter than this are taps or small jitters, never a pull.
constexpr int kHolgura = 6;
}  // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> action)
    : QWidget(area), area_(area), action_(std::move(action)) {
    setObjectName(QStringLiteral("pullToRefresh"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kDiametro + 8, kDiametro + 8);
    hide();
    animacion_.setInterval(30);
    connect(&animacion_, &QTimer::timeout, this, [this] {
        giro_ = (giro_ + 24) % 360;
        update();
    });
    // Cards and buttons inside the list take the presses, so the drags are watched app-wide.
    qApp->installEventFilter(this);
}

PullToRefresh::~PullToRefresh() { qApp->removeEventFilter(this); }

bool PullToRefresh::sobreLista(QObject* watched) const {
    auto* w = qobject_cast<QWidget*>(watched);
    QWidget* viewport = area_ ? area_->viewport() : nullptr;
    return w && viewport && (w == viewport || viewport->isAncestorOf(w)) && viewport->isVisible();
}

bool PullToRefresh::enLaCima() const {
    const QScrollBar* barra = area_ ? area_->verticalScrollBar() : nullptr;
    return !barra || barra->value() <= barra->minimum();
}

// The widget is 44 high, so y runs from -44 at rest to 16 at the threshold; a half pull of 36
// gives -44 + 36 * 60 / 72 = -14. A running refresh pins it at the full 72.
void PullToRefresh::colocar() {
    if (!area_) return;
    const int bajada = refrescando_ ? kUmbral : arrastre_;
    // From hidden above the list to a little below its top edge.
    const int y = -height() + bajada * (height() + 16) / kUmbral;
    move((area_->width() - width()) / 2, y);
    raise();
    setVisible(refrescando_ || arrastre_ > 0);
    update();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    if (!sobreLista(watched)) return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const qreal y = me->globalPosition().y();
    if (t == QEvent::MouseButtonPress) {
        // A press away from the top clears the start, so a drag that scrolls up to the top does
        // not turn into a pull midway.
        if (me->button() == Qt::LeftButton && !refrescando_ && enLaCima()) inicioY_ = y;
        else inicioY_.reset();
        arrastre_ = 0;
    } else if (t == QEvent::MouseMove && inicioY_) {
        const int dy = static_cast<int>(y - *inicioY_);
        // The pull moves at half the finger's speed: a drag of 7 gives 1, and 148 gives 142 / 2 +
        // 1 = 72, which arms the refresh.
        const int nuevo = dy > kHolgura ? qMin((dy - kHolgura) / 2 + 1, kUmbral) : 0;
        if (nuevo != arrastre_) {
            arrastre_ = nuevo;
            colocar();
        }
    } else if (t == QEvent::MouseButtonRelease && inicioY_) {
        inicioY_.reset();
        const bool armado = arrastre_ >= kUmbral;
        // Zeroed before refreshing so that the last colocar() in refrescar() hides the indicator.
        arrastre_ = 0;
        if (armado) (void)refrescar();
        else colocar();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> PullToRefresh::refrescar() {
    if (refrescando_) co_return;
    // The widget can be destroyed while the action is awaited, so no member may be touched
    // afterwards until this pointer is checked.
    QPointer<PullToRefresh> self(this);
    refrescando_ = true;
    animacion_.start();
    colocar();
    if (action_) {
        try {
            co_await action_();
        } catch (const std::exception&) {
            // The action reports its own failures; the indicator only goes away.
        }
    }
    if (!self) co_return;
    refrescando_ = false;
    animacion_.stop();
    colocar();
    emit refrescado();
}

void PullToRefresh::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disco = QRectF(rect()).adjusted(4, 4, -4, -4);
    // A soft shadow lifts the disc off the cards below it.
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        p.setBrush(AppTheme::withAlpha(AppTheme::kInk, 0.06 * (4 - i)));
        p.drawEllipse(disco.adjusted(-i, -i + 1, i, i + 1));
    }
    p.setPen(QPen(theme.border, 1));
    p.setBrush(theme.surface);
    p.drawEllipse(disco);
    const QRectF arco = disco.adjusted(9, 9, -9, -9);
    QPen pen(theme.primary, 3);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The arc closes as the drag nears the threshold; a fixed arc turns while refreshing.
    const int barrido = refrescando_ ? 270 : 300 * arrastre_ / kUmbral;
    const int desde = refrescando_ ? -giro_ : 90;
    // Qt counts in sixteenths of a degree, counter-clockwise, so the negative span sweeps
    // clockwise from 90, the top. Half a pull draws 150 degrees.
    p.drawArc(arco, desde * 16, -barrido * 16);
}
