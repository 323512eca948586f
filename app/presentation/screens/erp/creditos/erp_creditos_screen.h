/*
 * Declares a screen that draws from a provider through the container: render() rebuilds the cards
 * and acomodar() only places them, so a resize does not need a rebuild.
 */
#pragma once
// "Créditos a Colaboradores": the staff portfolio total, a search, and one card per
// employee (a two-column grid on a wide window); new movements and the detail.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include "domain/entities/empleado_cartera.h"

class PullToRefresh;
class AppContainer;
class CreditosKpiHeader;
class EmpleadoCreditoCard;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class ErpCreditosScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpCreditosScreen(AppContainer& container, QWidget* parent = nullptr);
    static ErpCreditosScreen* crear(AppContainer& container, QWidget* parent = nullptr);

    QList<EmpleadoCreditoCard*> tarjetas() const { return tarjetas_; }
    PullToRefresh* refresco() const { return pull_; }
    // Without an employee the dialog offers a picker; with one, the movement is tied to that
    // person.
    void abrirMovimiento(std::optional<EmpleadoCartera> empleado = std::nullopt);
    void abrirDetalle(const EmpleadoCartera& empleado);
    void recargar();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void acomodar();

    AppContainer& c_;
    // Set at the first show, so that returning to the screen does not load again.
    bool abierta_ = false;
    CreditosKpiHeader* kpi_;
    QLineEdit* buscar_;
    QStackedWidget* cuerpo_;
    QLabel* textoVacio_;
    QLabel* titulo_ = nullptr;
    QWidget* rejillaW_;
    QGridLayout* rejilla_;
    // The cards of the latest render(), in the order they fill the grid; replaced cards leave this
    // list before they are deleted.
    QList<EmpleadoCreditoCard*> tarjetas_;
    QPushButton* nuevo_;
    PullToRefresh* pull_ = nullptr;
};
