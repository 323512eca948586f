#include "presentation/widgets/pin_keypad.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

PinDots::PinDots(QWidget* parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

void PinDots::setFilled(int count) {
    if (count == filled_) return;
    filled_ = count;
    update();
}

void PinDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on = palette().color(QPalette::WindowText);
    const double step = 30, r = 8;
    const double x0 = (width() - step * 6) / 2 + step / 2;
    for (int i = 0; i < 6; ++i) {
        const QPointF c(x0 + i * step, height() / 2.0);
        p.setPen(QPen(on, 2));
        p.setBrush(i < filled_ ? on : Qt::transparent);
        p.drawEllipse(c, r, r);
    }
}

PinKeypad::PinKeypad(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    constexpr int kTecla = 72, kEspacio = 14;
    grid->setSpacing(kEspacio);
    // Three keys by four, at their size: the page lays out around the whole pad.
    setFixedSize(3 * kTecla + 2 * kEspacio, 4 * kTecla + 3 * kEspacio);
    auto make = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("teclaPin"));
        b->setFixedSize(kTecla, kTecla);
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.8);
        b->setFont(f);
        return b;
    };
    for (int d = 1; d <= 9; ++d) {
        digits_[d] = make(QString::number(d));
        grid->addWidget(digits_[d], (d - 1) / 3, (d - 1) % 3);
    }
    digits_[0] = make(QStringLiteral("0"));
    grid->addWidget(digits_[0], 3, 1);
    backspace_ = make(QStringLiteral("⌫"));
    backspace_->setObjectName(QStringLiteral("teclaBorrar"));
    grid->addWidget(backspace_, 3, 2);
    for (int d = 0; d <= 9; ++d) connect(digits_[d], &QPushButton::clicked, this, [this, d] { emit digitPressed(d); });
    connect(backspace_, &QPushButton::clicked, this, &PinKeypad::backspacePressed);
}

void PinKeypad::setDigitsDimmed(bool dimmed) {
    for (QPushButton* b : digits_) b->setProperty("atenuada", dimmed), b->style()->unpolish(b), b->style()->polish(b);
}

void PinKeypad::setBackspaceEnabled(bool enabled) { backspace_->setEnabled(enabled); }
