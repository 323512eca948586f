#pragma once
// The amounts of the filtered activity: three cards on a wide banner, four (with
// the count) on a narrow one.

#include <QtWidgets/QFrame>

class QGridLayout;
class QLabel;

class ActividadResumenBanner : public QFrame {
    Q_OBJECT
public:
    static constexpr int kAnchoTresTarjetas = 450;

    explicit ActividadResumenBanner(QWidget* parent = nullptr);
    void setValores(double salidas, double cancelaciones, double reembolsos, int movimientos);
    // Texts of the shown cards, label then value ("Salidas Caja", "$100.00", …).
    QStringList textos() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* tarjeta(const QString& icono, QRgb color, QLabel** rotulo, QLabel** valor);
    void acomodar();

    QGridLayout* grid_;
    QFrame* salidas_;
    QFrame* cancelaciones_;
    QFrame* reembolsos_;
    QFrame* movimientos_;
    QLabel* rSalidas_;
    QLabel* vSalidas_;
    QLabel* rCancelaciones_;
    QLabel* vCancelaciones_;
    QLabel* rReembolsos_;
    QLabel* vReembolsos_;
    QLabel* rMovimientos_;
    QLabel* vMovimientos_;
    bool ancho_ = true;
};
