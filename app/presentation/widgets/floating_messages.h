#pragma once
// The shared floating messages: green (success), amber (warning), red (error)
// and blue (info), shown over the bottom of the window for 2 to 4 seconds. A
// new message replaces the one on screen.
//
//   FloatingMessages::success(u"Venta registrada"_s);
//   FloatingMessages::error(u"Error al cobrar: "_s + errorText(e), 4000);

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "presentation/widgets/floating_message.h"

class QWidget;

class FloatingMessages {
public:
    static constexpr int kShortMs = 2000;
    static constexpr int kDefaultMs = 3000;
    static constexpr int kLongMs = 4000;

    // The widget the messages float over (the root view). Without one, the
    // active window is used.
    static void setHost(QWidget* host);
    static QWidget* host();

    static FloatingMessage* success(const QString& text, int ms = kDefaultMs);
    static FloatingMessage* warning(const QString& text, int ms = kLongMs);
    static FloatingMessage* error(const QString& text, int ms = kLongMs);
    static FloatingMessage* info(const QString& text, int ms = kDefaultMs);
    static FloatingMessage* show(FloatingMessage::Kind kind, const QString& text, int ms);

    // A notice with content of its own (it takes ownership), detached from the
    // bottom edge by `margin` pixels, for `ms` milliseconds.
    static FloatingMessage* showCustom(QWidget* content, int ms, int margin = 16);

    // Removes every message on screen.
    static void hideAll();

    // What is on screen now (tests and screens that check for a message).
    static QList<FloatingMessage*> visible();
    static QString lastText();

private:
    static FloatingMessage* present(FloatingMessage* message, int ms, int margin);
};
