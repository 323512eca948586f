/*
 * Shows floating messages one at a time over a host window. The typed calls and the notices
 * published through Avisos go through show(), and show() and showCustom() meet in present(), which
 * clears the previous message, keeps the new one placed and arms its removal by press or timeout.
 * The host, the list of shown messages and the last text are function-level statics shared by all
 * callers. With no living host set, the active window is used; with neither, nothing appears.
 */
#include "presentation/widgets/floating_messages.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "core/theme/app_theme.h"
#include "presentation/utils/avisos.h"

namespace {

QPointer<QWidget>& hostRef() {
    static QPointer<QWidget> host;
    return host;
}

QList<QPointer<FloatingMessage>>& shown() {
    static QList<QPointer<FloatingMessage>> list;
    return list;
}

QString& lastTextRef() {
    static QString text;
    return text;
}

// Keeps a message at the bottom of its host while the host resizes.
class Placer : public QObject {
public:
    // A child of the message, so it is destroyed with it and stops watching the host.
    Placer(FloatingMessage* message, int margin) : QObject(message), message_(message), margin_(margin) {
        message->parentWidget()->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) place();
        return false;
    }
    void place() {
        QWidget* host = message_->parentWidget();
        // With a margin of 16, a host 400 wide gives 368 and one 1000 wide gives 560; the next
        // line keeps at least 120.
        const int maxWidth = qMin(560, host->width() - 2 * margin_);
        message_->setFixedWidth(qMax(120, maxWidth));
        message_->adjustSize();
        const int x = (host->width() - message_->width()) / 2;
        const int y = host->height() - message_->height() - margin_;
        // A message taller than its host keeps its top edge in view.
        message_->move(x, qMax(0, y));
        message_->raise();
    }

private:
    FloatingMessage* message_;
    int margin_;
};

FloatingMessage::Kind kindOf(Avisos::Tipo tipo) {
    switch (tipo) {
    case Avisos::Tipo::exito: return FloatingMessage::Kind::success;
    case Avisos::Tipo::advertencia: return FloatingMessage::Kind::warning;
    case Avisos::Tipo::error: return FloatingMessage::Kind::error;
    case Avisos::Tipo::info: break;
    }
    return FloatingMessage::Kind::info;
}

// The notices of the holders float like every other message.
bool escucharAvisos() {
    // The static initialiser runs once, so later calls do not connect again and a notice is not
    // shown twice.
    static const bool conectado = [] {
        QObject::connect(&Avisos::compartido(), &Avisos::publicado,
                         [](Avisos::Tipo tipo, const QString& texto, int ms) {
                             FloatingMessages::show(kindOf(tipo), texto, ms);
                         });
        return true;
    }();
    return conectado;
}

[[maybe_unused]] const bool kEscuchando = escucharAvisos();

}  // namespace

void FloatingMessages::setHost(QWidget* host) {
    escucharAvisos();
    hostRef() = host;
}

QWidget* FloatingMessages::host() {
    if (hostRef()) return hostRef();
    return QApplication::activeWindow();
}

FloatingMessage* FloatingMessages::success(const QString& text, int ms) { return show(FloatingMessage::Kind::success, text, ms); }
FloatingMessage* FloatingMessages::warning(const QString& text, int ms) { return show(FloatingMessage::Kind::warning, text, ms); }
FloatingMessage* FloatingMessages::error(const QString& text, int ms) { return show(FloatingMessage::Kind::error, text, ms); }
FloatingMessage* FloatingMessages::info(const QString& text, int ms) { return show(FloatingMessage::Kind::info, text, ms); }

FloatingMessage* FloatingMessages::show(FloatingMessage::Kind kind, const QString& text, int ms) {
    // Recorded before the host check, so lastText() works even when nothing can be shown.
    lastTextRef() = text;
    QWidget* h = host();
    if (!h) return nullptr;
    return present(new FloatingMessage(kind, text, h), ms, AppTheme::kSpaceL);
}

FloatingMessage* FloatingMessages::showCustom(QWidget* content, int ms, int margin) {
    QWidget* h = host();
    if (!h) {
        // Ownership is taken in either case, so content that cannot be shown is deleted.
        delete content;
        return nullptr;
    }
    return present(new FloatingMessage(content, h), ms, margin);
}

FloatingMessage* FloatingMessages::present(FloatingMessage* message, int ms, int margin) {
    hideAll();
    shown().append(message);
    new Placer(message, margin);
    message->show();
    QPointer<FloatingMessage> guard(message);
    // Runs on a press or on the timeout, whichever comes first. The deletion is deferred because a
    // press calls this from inside the message's own event handler.
    auto dismiss = [guard] {
        if (!guard) return;
        shown().removeAll(guard);
        guard->hide();
        guard->deleteLater();
    };
    QObject::connect(message, &FloatingMessage::dismissed, message, dismiss);
    QTimer::singleShot(ms, message, dismiss);
    return message;
}

void FloatingMessages::hideAll() {
    for (const auto& m : shown()) {
        if (!m) continue;
        m->hide();
        m->deleteLater();
    }
    shown().clear();
}

// Entries whose message was destroyed with its host are null and are skipped.
QList<FloatingMessage*> FloatingMessages::visible() {
    QList<FloatingMessage*> out;
    for (const auto& m : shown())
        if (m && !m->isHidden()) out.append(m);
    return out;
}

QString FloatingMessages::lastText() { return lastTextRef(); }
