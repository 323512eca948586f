#pragma once
// "Impresoras y Tickets": the printers and kitchen mode ("Dispositivos") and
// the ticket design ("Diseño de Ticket") of the active business.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class AppContainer;
class DisenoTicketTab;
class DispositivosTab;
class QTabWidget;
class IconBtn;

class ImpresorasScreen : public QWidget {
    Q_OBJECT
public:
    explicit ImpresorasScreen(AppContainer& container, QWidget* parent = nullptr);

    DispositivosTab* dispositivosTab() const { return dispositivos_; }
    DisenoTicketTab* disenoTab() const { return diseno_; }
    QTabWidget* tabs() const { return _tabController; }
    IconBtn* syncButton() const { return sincronizar_; }

    // Binds the printers to the business and reloads its employees.
    QCoro::Task<> _sincronizarImpresoras();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> sincronizarConAviso();

    AppContainer& c_;
    QTabWidget* _tabController = nullptr;
    DispositivosTab* dispositivos_ = nullptr;
    DisenoTicketTab* diseno_ = nullptr;
    IconBtn* sincronizar_ = nullptr;
    bool abierta_ = false;
};
