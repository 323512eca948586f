#pragma once
// "Nóminas": the totals of the settled payrolls and one card per payroll, newest
// first, each with the reprint of its receipt.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/nomina.h"

class AppContainer;
class NominasHistorialView;
class PullToRefresh;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class NominasListTab : public QWidget {
    Q_OBJECT
public:
    NominasListTab(AppContainer& container, QString idNegocio, QWidget* parent = nullptr);
    NominasHistorialView* vista() const { return vista_; }
    PullToRefresh* refresco() const { return pull_; }
    QCoro::Task<> reimprimir(Nomina nomina);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    AppContainer& c_;
    QString idNegocio_;
    QLabel* pagos_;
    QLabel* neto_;
    QLabel* propinas_;
    QLabel* deducciones_;
    QStackedWidget* cuerpo_;
    QWidget* columna_;
    NominasHistorialView* vista_;
    PullToRefresh* pull_;
};
