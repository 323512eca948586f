#pragma once
// The six PIN dots and the keypad of the PIN screens: rows 1 2 3, 4 5 6, 7 8 9 and
// an empty cell, 0 and backspace. Reports taps; the screen decides.

#include <QtWidgets/QWidget>

class QKeyEvent;
class QPushButton;

class PinDots : public QWidget {
    Q_OBJECT
public:
    explicit PinDots(QWidget* parent = nullptr);
    void setFilled(int count);
    int filled() const { return filled_; }
    QSize sizeHint() const override { return {6 * 30, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int filled_ = 0;
};

class PinKeypad : public QWidget {
    Q_OBJECT
public:
    explicit PinKeypad(QWidget* parent = nullptr);
    // Digits drawn as disabled (they still report taps).
    void setDigitsDimmed(bool dimmed);
    void setBackspaceEnabled(bool enabled);
    // Key side and gap in logical pixels (72 and 14 unless a short screen asks for less).
    void setKeySize(int key, int gap);
    int keySize() const { return key_; }
    QPushButton* digitButton(int digit) const { return digits_[digit]; }
    QPushButton* backspaceButton() const { return backspace_; }
    // A key typed on the page: a digit or Backspace/Delete (not auto-repeated)
    // is reported as the matching tap; true when it was one of them.
    bool teclaEscrita(const QKeyEvent* event);

signals:
    void digitPressed(int digit);
    void backspacePressed();

private:
    QPushButton* digits_[10] = {};
    QPushButton* backspace_ = nullptr;
    int key_ = 0;
};
