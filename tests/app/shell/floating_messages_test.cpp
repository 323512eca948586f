/*
 * Shows messages over a real window and checks their look, lifetime and replacement. The message
 * functions are static and share one host, so each test that needs a window sets it through a
 * local Host and clears it on leaving. Timing tests run the event loop for short spells, since
 * messages expire only while events are served.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "core/theme/app_theme.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"

using namespace std::chrono_literals;

namespace {

struct Host {
    QWidget window;
    Host() {
        window.resize(390, 844);
        window.show();
        FloatingMessages::setHost(&window);
    }
    // This body runs before the window member is destroyed, so messages are taken down and the
    // host pointer cleared while the window still exists.
    ~Host() {
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
    }
};

TEST(FloatingMessages, EachKindHasItsColourAndText) {
    Host host;
    struct Case {
        // The four show functions have one signature, so a plain function pointer lets a single
        // loop cover them all.
        FloatingMessage* (*show)(const QString&, int);
        FloatingMessage::Kind kind;
        QRgb colour;
    };
    const Case cases[] = {{&FloatingMessages::success, FloatingMessage::Kind::success, AppTheme::kSuccess},
                          {&FloatingMessages::warning, FloatingMessage::Kind::warning, AppTheme::kWarning},
                          {&FloatingMessages::error, FloatingMessage::Kind::error, AppTheme::kDanger},
                          {&FloatingMessages::info, FloatingMessage::Kind::info, AppTheme::kInfo}};
    // No message is hidden between rounds: from the second round on, a visible count of 1 means
    // the previous one was replaced.
    for (const Case& c : cases) {
        FloatingMessage* m = c.show(QStringLiteral("Mensaje"), 3000);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->kind(), c.kind);
        EXPECT_EQ(FloatingMessage::colorOf(c.kind).rgba(), c.colour);
        EXPECT_EQ(m->findChild<QLabel*>(QStringLiteral("floatingMessageText"))->text(), QStringLiteral("Mensaje"));
        // A new message replaces the one on screen.
        EXPECT_EQ(FloatingMessages::visible().size(), 1);
    }
}

TEST(FloatingMessages, GoesAwayAfterItsTimeAndSitsAtTheBottom) {
    Host host;
    FloatingMessage* m = FloatingMessages::success(QStringLiteral("Venta registrada"), 300);
    testing_support::pump(50ms);
    // The window is 844 high, so the top edge must lie below 422.
    EXPECT_GT(m->geometry().top(), host.window.height() / 2);
    EXPECT_LE(m->geometry().bottom(), host.window.height());
    EXPECT_EQ(FloatingMessages::visible().size(), 1);
    EXPECT_TRUE(testing_support::waitUntil([] { return FloatingMessages::visible().isEmpty(); }, 1500ms));
    testing_support::grabToPng(&host.window, QStringLiteral("floating_message_gone"));
}

TEST(FloatingMessages, HideAllRemovesCustomNoticesToo) {
    Host host;
    // With ten seconds to live, the notice cannot have expired by itself when the list is found
    // empty below.
    FloatingMessages::showCustom(new QLabel(QStringLiteral("¡Nuevo Pedido a Domicilio!")), 10000);
    EXPECT_EQ(FloatingMessages::visible().size(), 1);
    FloatingMessages::hideAll();
    EXPECT_TRUE(FloatingMessages::visible().isEmpty());
}

TEST(FloatingMessages, WithoutAHostTheTextIsStillRecorded) {
    FloatingMessages::setHost(nullptr);
    // No widget is made without a host, hence the null result, yet lastText() still gives the
    // text.
    EXPECT_EQ(FloatingMessages::error(QStringLiteral("Error: Negocio no cargado")), nullptr);
    EXPECT_EQ(FloatingMessages::lastText(), QStringLiteral("Error: Negocio no cargado"));
}

}  // namespace
