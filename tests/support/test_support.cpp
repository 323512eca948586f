/*
 * Runs the Qt event loop until a flag, a predicate or a span of time ends the wait, and saves
 * widget screenshots checked against the phone width. The flag and predicate waits multiply their
 * timeouts by a shared load factor, while pumping and settling animations keep to plain clock
 * time. A screenshot settles animations first, then saves the picture, and only then runs the
 * width checks, so the image is there to look at when a check fails. The scoped helpers work
 * through environment variables, which belong to the whole process.
 */
#include "cobalu_paths.h"
#include "test_support.h"
#include "phone_width.h"
#include "wait_limits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStandardPaths>
#include <QtCore/QAbstractAnimation>
#include <QtCore/QRegularExpression>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>

namespace testing_support {

int loadFactor() {
    // Read once per process, so changing the variable after the first wait has no effect. Unset,
    // not a number or below 1 gives 3: a 20 s timeout then lasts up to 60 s.
    static const int factor = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("COBALU_TEST_TIME_FACTOR", &ok);
        return ok && v >= 1 ? v : 3;
    }();
    return factor;
}

std::chrono::milliseconds stretched(std::chrono::milliseconds timeout) { return timeout * loadFactor(); }

// `done` refers to a local of await that the driver coroutine sets while events run here. It is
// tested before the clock, so a task that finished without suspending returns true with no event
// processed.
bool detail::spinUntil(const bool& done, std::chrono::milliseconds timeout) {
    const qint64 limit = stretched(timeout).count();
    QElapsedTimer timer;
    timer.start();
    while (!done) {
        if (timer.elapsed() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // processEvents called outside a running event loop leaves deleteLater objects pending, so
        // their deletion is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The predicate runs before each round of events, so it must bear being called many times. Unlike
// spinUntil, this sends no deferred deletions itself.
bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    const qint64 limit = stretched(timeout).count();
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Takes the full time even when nothing happens, and is not stretched by the load factor.
void pump(std::chrono::milliseconds time) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < time.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

namespace {

// A finite animation still running under a shown window (a fade, a slide, a tint).
bool animationRunning() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        // The search covers the whole tree under the window, but not animations without a parent
        // there. An endless loop has a total duration of -1 and is skipped, or a spinner would use
        // up the whole bound in settleAnimations.
        for (const QAbstractAnimation* a : top->findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0) return true;
    }
    return false;
}

}  // namespace

void settleAnimations() {
    // A bound of its own, not stretched: a screenshot never waits long for an animation.
    QElapsedTimer timer;
    timer.start();
    while (animationRunning() && timer.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

bool isPhoneShot(const QString& name) {
    // "pin_390" and "pin_390_dark" match; "pin_3900" does not.
    static const QRegularExpression kTelefono(QStringLiteral("_390(_|$)"));
    return kTelefono.match(name).hasMatch();
}

void expectPhoneWidth(const QString& name, int width) {
    // A part of a screen may be narrower; only what forces the window wider fails.
    if (!isPhoneShot(name) || width <= 390) return;
    // A non-fatal failure: the test goes on and can report more than one screenshot.
    ADD_FAILURE() << "the phone screenshot " << name.toStdString() << " is " << width
                  << " px wide instead of 390: something forces the window wider";
}

void expectNothingCutSideways(const QString& name, QWidget* root) {
    if (!isPhoneShot(name) || !root) return;
    for (const QScrollArea* area : root->findChildren<QScrollArea*>()) {
        const QWidget* contenido = area->widget();
        // A strip that scrolls sideways by code (both bars off) is meant to be wider.
        if (!area->isVisible() || !contenido || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
            area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            continue;
        const int exceso = contenido->width() - area->viewport()->width();
        // Content 420 px wide in a 390 px viewport exceeds it by 30. It counts only if its minimum
        // width does not fit either; content that could shrink is left alone.
        if (exceso <= 1 || contenido->minimumSizeHint().width() <= area->viewport()->width()) continue;
        // The part that asks for the most width, to say where to look.
        const QWidget* ancho = nullptr;
        for (const QWidget* w : contenido->findChildren<QWidget*>()) {
            // Only widgets without child widgets compete, since a container's minimum includes its
            // children's and would hide the real cause.
            if (!w->isVisible() || !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;
            if (!ancho || w->minimumSizeHint().width() > ancho->minimumSizeHint().width()) ancho = w;
        }
        QString parte;
        if (ancho) {
            parte = QString::fromLatin1(ancho->metaObject()->className()) + QLatin1Char(' ') + ancho->objectName();
            if (const auto* l = qobject_cast<const QLabel*>(ancho)) parte += QStringLiteral(" \"") + l->text() + QLatin1Char('"');
            if (const auto* b = qobject_cast<const QAbstractButton*>(ancho)) parte += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
            parte += QStringLiteral(", ") + QString::number(ancho->minimumSizeHint().width()) + QStringLiteral(" px");
        }
        ADD_FAILURE() << "the phone screenshot " << name.toStdString() << " cuts " << exceso
                      << " px of a scroll view's content on the right (" << area->metaObject()->className() << " '"
                      << area->objectName().toStdString() << "' holding " << contenido->metaObject()->className()
                      << " '" << contenido->objectName().toStdString() << "', at least "
                      << contenido->minimumSizeHint().width() << " px wide; widest part: " << parte.toStdString() << ")";
    }
}

QString grabToPng(QWidget* widget, const QString& name) {
    settleAnimations();
    const QString dir = QStringLiteral(COBALU_BUILD_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QPixmap imagen = widget->grab();
    imagen.save(path);
    // Counted in device-independent pixels: a 780 px image at ratio 2 is 390 wide.
    expectPhoneWidth(name, qRound(imagen.deviceIndependentSize().width()));
    expectNothingCutSideways(name, widget);
    return path;
}

ScopedTimeZone::ScopedTimeZone(const QByteArray& tz) {
    // Tells an unset TZ from an empty one, so that the destructor removes the variable instead of
    // leaving it empty.
    hadPrevious_ = qEnvironmentVariableIsSet("TZ");
    previous_ = qgetenv("TZ");
    qputenv("TZ", tz);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (hadPrevious_) qputenv("TZ", previous_);
    else qunsetenv("TZ");
    // The C library keeps its own copy of the zone and must be told to read TZ again.
    tzset();
}

// dir_ is created before this body runs, so its path is ready. On Linux, Qt's test mode builds its
// standard paths from the home folder, so HOME is what moves them here; the XDG variables serve
// code that reads those directly.
TempAppDirs::TempAppDirs() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8() + "/data");
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8() + "/config");
    qputenv("XDG_CACHE_HOME", dir_.path().toUtf8() + "/cache");
    qputenv("HOME", dir_.path().toUtf8());
}

}  // namespace testing_support
