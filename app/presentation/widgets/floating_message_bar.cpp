/*
 * Shows a text bar centred at the bottom of the context's window and deletes it after the given
 * milliseconds. The last text is kept apart from the bars, so it can still be read once they are
 * gone.
 */
#include "presentation/widgets/floating_message_bar.h"

#include <QtCore/QTimer>

namespace {
QString& ultimo() {
    static QString t;
    return t;
}
}  // namespace

FloatingMessageBar::FloatingMessageBar(QWidget* window, const QString& text, QColor color) : QLabel(text, window) {
    setObjectName(QStringLiteral("mensajeFlotante"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:10px;padding:10px 14px;").arg(color.name()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

FloatingMessageBar* FloatingMessageBar::show(QWidget* context, const QString& text, QColor color, int ms) {
    ultimo() = text;
    if (!context) return nullptr;
    QWidget* window = context->window();
    auto* bar = new FloatingMessageBar(window, text, color);
    const int w = qMin(560, window->width() - 32);
    // The width comes first: adjustSize() then finds the height of the wrapped text. A window 400
    // wide gives 368.
    bar->setFixedWidth(w);
    bar->adjustSize();
    bar->move((window->width() - w) / 2, window->height() - bar->height() - 24);
    bar->raise();
    // Qualified because the static show() of this class hides the inherited one.
    bar->QLabel::show();
    QTimer::singleShot(ms, bar, &QObject::deleteLater);
    return bar;
}

QString FloatingMessageBar::ultimoTexto() { return ultimo(); }
