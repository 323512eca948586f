#pragma once
// The month picker of the finance console: the twelve months of a year, the future
// ones disabled; a choice sets the month granularity and its first day.

#include <QtCore/QDateTime>

#include <QCoro/QCoroTask>

#include "presentation/widgets/adaptive_content.h"

class ErpProvider;
class QLabel;
class QPushButton;

class ModalFiltroMes : public AdaptiveContent {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* context, ErpProvider& erp);

    enum class EstadoMes { seleccionado, actual, futuro, normal };
    // By precedence, for month m (1..12) of year y.
    static EstadoMes estadoDe(int y, int m, const QDateTime& referencia, const QDateTime& ahora);

    explicit ModalFiltroMes(ErpProvider& erp, QWidget* parent = nullptr);
    int anio() const { return anio_; }
    void anioAnterior();
    void anioSiguiente();
    void elegirMes(int mes);
    void irAlMesActual();
    QPushButton* botonMes(int mes) const { return meses_[mes - 1]; }
    QPushButton* botonSiguiente() const { return siguiente_; }
    QPushButton* botonMesActual() const { return mesActual_; }

private:
    void refrescar();

    ErpProvider& erp_;
    int anio_ = 0;
    QLabel* anioL_ = nullptr;
    QPushButton* siguiente_ = nullptr;
    QPushButton* mesActual_ = nullptr;
    QPushButton* meses_[12] = {};
};
