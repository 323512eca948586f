#pragma once
// "Nóminas": the totals of the settled payrolls and one card per payroll, newest
// first, each with the reprint of its receipt.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/nomina.h"

class AppContainer;
class NominaHistorialCard;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class NominasListTab : public QWidget {
    Q_OBJECT
public:
    NominasListTab(AppContainer& container, QString idNegocio, QWidget* parent = nullptr);
    QList<NominaHistorialCard*> tarjetas() const { return tarjetas_; }
    QCoro::Task<> reimprimir(Nomina nomina);

private:
    void render();

    AppContainer& c_;
    QString idNegocio_;
    QLabel* pagos_;
    QLabel* neto_;
    QLabel* propinas_;
    QLabel* deducciones_;
    QStackedWidget* cuerpo_;
    QVBoxLayout* lista_;
    QList<NominaHistorialCard*> tarjetas_;
};
