#pragma once
// The console's period bar: previous period, the label of the window (a tap opens
// the picker of the granularity), next period.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class ErpProvider;
class QLabel;
class QPushButton;

class ErpFechaSubBar : public QWidget {
    Q_OBJECT
public:
    explicit ErpFechaSubBar(ErpProvider& erp, QWidget* parent = nullptr);

    QCoro::Task<> abrirSelectorSegunFiltro();
    QPushButton* botonAnterior() const { return anterior_; }
    QPushButton* botonSiguiente() const { return siguiente_; }
    QPushButton* botonCentro() const { return centro_; }
    QString etiqueta() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refrescar();

    ErpProvider& erp_;
    QPushButton* anterior_ = nullptr;
    QPushButton* centro_ = nullptr;
    QPushButton* siguiente_ = nullptr;
    QLabel* icono_ = nullptr;
    QLabel* etiqueta_ = nullptr;
};
