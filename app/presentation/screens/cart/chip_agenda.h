#pragma once
// One chip of the scheduling picker, painted by hand: a day (two lines, dark
// while chosen, faded when the business is closed that day) or a time slot
// (amber while chosen). Checkable; a week of five-minute slots is a couple of
// hundred of them, so they carry no style of their own.

#include <QtGui/QFont>
#include <QtWidgets/QAbstractButton>

class ChipAgenda : public QAbstractButton {
    Q_OBJECT
public:
    enum class Forma { dia, horario };

    ChipAgenda(Forma forma, const QString& texto, QWidget* parent = nullptr);

    Forma forma() const { return forma_; }
    // A closed day is drawn faded (the "cerrado" property says so too).
    void setCerrado(bool cerrado);
    bool cerrado() const { return cerrado_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Forma forma_;
    bool cerrado_ = false;
    QFont fuente_;
};
