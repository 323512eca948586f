#pragma once
// The week picker of the finance console: the Monday-to-Sunday weeks that touch a
// month; a week that starts after today cannot be chosen.

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <QCoro/QCoroTask>

#include "presentation/widgets/adaptive_content.h"

class ErpProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;

struct ErpSemana {
    QDateTime inicio;
    QDateTime fin;
    int numeroSemana = 0;
};

class ModalFiltroSemana : public AdaptiveContent {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* context, ErpProvider& erp);
    // The weeks from the Monday on or before the first of the month to the one holding its last day.
    static QList<ErpSemana> calcularSemanasDelMes(const QDate& mes);

    explicit ModalFiltroSemana(ErpProvider& erp, QWidget* parent = nullptr);
    QDate mesVisualizado() const { return mes_; }
    void mesAnterior();
    void mesSiguiente();
    void elegirSemana(const ErpSemana& semana);
    QList<QPushButton*> filas() const { return filas_; }
    QPushButton* botonSiguiente() const { return siguiente_; }

private:
    void refrescar();

    ErpProvider& erp_;
    QDate mes_;
    QLabel* mesL_ = nullptr;
    QLabel* leyenda_ = nullptr;
    QPushButton* siguiente_ = nullptr;
    QWidget* lista_ = nullptr;
    QList<QPushButton*> filas_;
};
