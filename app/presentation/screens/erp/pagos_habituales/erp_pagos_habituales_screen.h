/*
 * Declares a page that owns its widgets but no data: payments, groups, suppliers and profile stay
 * in four providers held by reference. crear() takes them from the container, while the
 * constructor accepts them directly. The widget lists mirror the latest render and are replaced by
 * the next one, so pointers obtained from tarjetas() must not be kept across a provider change.
 */
#pragma once
// "Pagos Habituales": the monthly commitment and due counters, a search, the filter
// chips and one card per template of the console's selected group, with settle,
// edit, pause and delete.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/pago_habitual.h"

class PullToRefresh;
class AppContainer;
class ErpProvider;
class PagoHabitualCard;
class PagosHabitualesKpiHeader;
class PagosHabitualesProvider;
class ProfileProvider;
class ProveedoresProvider;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class ErpPagosHabitualesScreen : public QWidget {
    Q_OBJECT
public:
    ErpPagosHabitualesScreen(PagosHabitualesProvider& pagos, ErpProvider& erp, ProveedoresProvider& proveedores,
                             ProfileProvider& perfil, QWidget* parent = nullptr);
    static ErpPagosHabitualesScreen* crear(AppContainer& container, QWidget* parent = nullptr);

    QList<PagoHabitualCard*> tarjetas() const { return tarjetas_; }
    PullToRefresh* refresco() const { return pull_; }
    // The chips shown now, as their labels.
    QStringList chips() const;
    // Does nothing while the profile gives no business id.
    void recargarDatos();
    // Without an argument the form opens for a new payment.
    void abrirFormulario(std::optional<PagoHabitual> pago = std::nullopt);
    void abrirPago(const PagoHabitual& pago);
    QCoro::Task<> confirmarEliminar(PagoHabitual pago);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QString idNegocio() const;

    PagosHabitualesProvider& pagos_;
    ErpProvider& erp_;
    ProveedoresProvider& proveedores_;
    ProfileProvider& perfil_;
    // Set by the first show, so later shows neither reload nor clear the search.
    bool abierta_ = false;

    QLabel* centro_;
    PagosHabitualesKpiHeader* kpi_;
    QLineEdit* buscar_;
    QHBoxLayout* filaChips_;
    // Only the chips now in the row, in display order.
    QList<QPushButton*> botonesChips_;
    QStackedWidget* cuerpo_;
    QLabel* textoVacio_;
    QVBoxLayout* lista_;
    QList<PagoHabitualCard*> tarjetas_;
    QPushButton* nuevo_;
    PullToRefresh* pull_ = nullptr;
};
