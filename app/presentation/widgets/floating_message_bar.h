#pragma once
// A message bar floating at the bottom of a window for a few seconds.

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

class FloatingMessageBar : public QLabel {
    Q_OBJECT
public:
    static FloatingMessageBar* show(QWidget* context, const QString& text, QColor color, int ms);
    // The bar shown last over `context`'s window, if any (for tests).
    static QString ultimoTexto();

private:
    FloatingMessageBar(QWidget* window, const QString& text, QColor color);
};
