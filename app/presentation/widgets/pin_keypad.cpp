/*
 * Paints the row of PIN dots and builds the keypad that goes with it. Neither class stores the
 * digits: the keypad turns clicks and typed keys into the same two signals, and the dots show
 * whatever number setFilled last received. The owner connects the two.
 */
#include "presentation/widgets/pin_keypad.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

PinDots::PinDots(QWidget* parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

void PinDots::setFilled(int count) {
    if (count == filled_) return;
    filled_ = count;
    update();
}

void PinDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on = AppTheme::current().primary;
    const double step = 30, r = 8;
    // Centres the six steps in the width: at 180 the first dot is at 15 and the last at 165, and
    // extra width is split between both sides.
    const double x0 = (width() - step * 6) / 2 + step / 2;
    for (int i = 0; i < 6; ++i) {
        const QPointF c(x0 + i * step, height() / 2.0);
        p.setPen(QPen(on, 2));
        // The count is not clamped: above six fills the whole row, zero or less leaves it hollow.
        p.setBrush(i < filled_ ? on : Qt::transparent);
        p.drawEllipse(c, r, r);
    }
}

PinKeypad::PinKeypad(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto make = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("teclaPin"));
        // Clicking a key must not take the focus away from the widget that receives typed keys.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    for (int d = 1; d <= 9; ++d) {
        digits_[d] = make(QString::number(d));
        // Digit 6 gives row 5 / 3 = 1 and column 5 % 3 = 2.
        grid->addWidget(digits_[d], (d - 1) / 3, (d - 1) % 3);
    }
    digits_[0] = make(QStringLiteral("0"));
    grid->addWidget(digits_[0], 3, 1);
    backspace_ = make(QString());
    backspace_->setObjectName(QStringLiteral("teclaBorrar"));
    backspace_->setIcon(AppIcons::icon(AppGlyphs::backspace(), AppTheme::current().text, 26));
    backspace_->setIconSize(QSize(26, 26));
    backspace_->setAccessibleName(QStringLiteral("Borrar"));
    grid->addWidget(backspace_, 3, 2);
    // Keys are white cards with ink digits (the application style, pinKey=true).
    for (QPushButton* b : digits_) b->setProperty("pinKey", true);
    backspace_->setProperty("pinKey", true);
    // key_ is still 0 here, so the size check lets this first call through.
    setKeySize(72, 14);
    for (int d = 0; d <= 9; ++d) connect(digits_[d], &QPushButton::clicked, this, [this, d] { emit digitPressed(d); });
    connect(backspace_, &QPushButton::clicked, this, &PinKeypad::backspacePressed);
}

void PinKeypad::setDigitsDimmed(bool dimmed) {
    // A style sheet does not react to a changed dynamic property by itself; unpolish and polish
    // make it match its rules again.
    for (QPushButton* b : digits_) b->setProperty("atenuada", dimmed), b->style()->unpolish(b), b->style()->polish(b);
}

// With 72 and 14 the pad becomes 244 wide and 330 high.
void PinKeypad::setKeySize(int key, int gap) {
    if (key == key_) return;
    key_ = key;
    static_cast<QGridLayout*>(layout())->setSpacing(gap);
    for (QPushButton* b : digits_) b->setFixedSize(key, key);
    backspace_->setFixedSize(key, key);
    // Three keys by four, at their size: the page lays out around the whole pad.
    setFixedSize(3 * key + 2 * gap, 4 * key + 3 * gap);
}

void PinKeypad::setBackspaceEnabled(bool enabled) { backspace_->setEnabled(enabled); }

bool PinKeypad::teclaEscrita(const QKeyEvent* e) {
    // Skipping auto-repeat makes a held key count once.
    if (e->type() != QEvent::KeyPress || e->isAutoRepeat()) return false;
    const int k = e->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // Qt numbers the digit keys consecutively, so the difference is the digit itself.
        emit digitPressed(k - Qt::Key_0);
        return true;
    }
    if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
        emit backspacePressed();
        return true;
    }
    return false;
}
