#pragma once
// One chip of the scheduling picker, painted by hand: a day (two lines, dark
// while chosen, faded when the business is closed that day) or a time slot
// (amber while chosen). Checkable. The slot grid paints its chips with
// `pintar` without a widget each.

#include <QtGui/QFont>
#include <QtWidgets/QAbstractButton>

class QPainter;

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

    // The chip of `forma` drawn in `caja`.
    static void pintar(QPainter& p, const QRect& caja, Forma forma, bool elegido, bool cerrado, const QString& texto,
                       qreal dpr);
    static QFont fuenteDe(Forma forma);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Forma forma_;
    bool cerrado_ = false;
    QFont fuente_;
};
