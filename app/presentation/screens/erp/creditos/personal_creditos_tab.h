/*
 * Declares the staff credit tab, whose private render() refills the widgets kept here; the
 * container is held by reference and must outlive the tab.
 */
#pragma once
// "Préstamos": what the staff owe in total and one credit card per employee.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class PullToRefresh;
class AppContainer;
class EmpleadoCreditoCard;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class PersonalCreditosTab : public QWidget {
    Q_OBJECT
public:
    PersonalCreditosTab(AppContainer& container, QString idNegocio, QWidget* parent = nullptr);
    QList<EmpleadoCreditoCard*> tarjetas() const { return tarjetas_; }
    PullToRefresh* refresco() const { return pull_; }

private:
    void render();

    AppContainer& c_;
    QString idNegocio_;
    QLabel* total_;
    QLabel* conSaldo_;
    QStackedWidget* cuerpo_;
    QVBoxLayout* lista_;
    // Cards of the latest render; the next one replaces them, so don't keep pointers from
    // tarjetas().
    QList<EmpleadoCreditoCard*> tarjetas_;
    PullToRefresh* pull_ = nullptr;
};
