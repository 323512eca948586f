#pragma once
// The loyalty-points settings of the business: programme switch, accrual
// rate, point value, minimum to redeem, expiry and a simulation; a working
// copy of the business record, written only by its save button.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class NegocioProvider;
class FormularioScrollView;
class UiBoton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ToggleSwitch;

class PuntosFidelidadAdminWidget : public QWidget {
    Q_OBJECT
public:
    explicit PuntosFidelidadAdminWidget(NegocioProvider& negocio, QWidget* parent = nullptr);

    QCoro::Task<> guardar();
    bool guardando() const { return guardando_; }

    // The fields as read: 5, 1 and 0 when they do not parse.
    double pct() const;
    double valPunto() const;
    int minCanje() const;
    static QString labelVencimiento(int meses);
    // The simulation text for a purchase of 200; "—" for amounts that are not finite.
    static QString textoSimulacion(double pct, double valPunto);


private:
    void render();

    NegocioProvider& negocio_;
    bool activa_ = false;
    int meses_ = 12;
    bool guardando_ = false;

    ToggleSwitch* interruptor_;
    QLabel* estado_;
    QWidget* tarjetas_;
    QLineEdit* pct_;
    QLineEdit* valor_;
    QLineEdit* minimo_;
    QList<QPushButton*> rapidos_;
    QList<QPushButton*> opcionesMeses_;
    QLabel* simulacion_;
    QLabel* vigencia_;
    UiBoton* guardarBtn_;
    FormularioScrollView* scroll_ = nullptr;
};
