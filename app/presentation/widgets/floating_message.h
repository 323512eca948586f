#pragma once
// One floating bar: a coloured, rounded bar over the bottom of the window.

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

class QLabel;

class FloatingMessage : public QFrame {
    Q_OBJECT
public:
    enum class Kind { success, warning, error, info, custom };

    // A bar with a text in the colour of its kind.
    FloatingMessage(Kind kind, const QString& text, QWidget* parent);
    // A bar around the given content (it takes ownership).
    FloatingMessage(QWidget* content, QWidget* parent);

    Kind kind() const { return kind_; }
    QString text() const { return text_; }

    static QColor colorOf(Kind kind);

signals:
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fondo_;
    Kind kind_;
    QString text_;
};
