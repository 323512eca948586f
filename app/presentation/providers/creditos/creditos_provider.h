#pragma once
// The active business's accounts receivable: customer accounts and employee credit
// portfolios, the account being worked on, the debtor list's search and order, and
// every credit write followed by a reload. A business change or sign-out empties it;
// a load or lookup that an newer one overtook, or that finishes after the business
// changed, is dropped.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "domain/repositories/creditos_repository.h"

struct CreditosState {
    bool isLoading = false;
    QString idNegocio{};  // the business the lists belong to
    QList<CreditoCliente> clientes{};
    QList<EmpleadoCartera> carteraEmpleados{};
    std::optional<CreditoCliente> clienteSeleccionado{};
    QString searchQuery{};
    QString filtroSemaforo = QStringLiteral("todos");
    QString orden = QStringLiteral("mayor_monto");
};

class CreditosProvider : public QObject {
    Q_OBJECT
public:
    explicit CreditosProvider(CreditosRepository& repository, QObject* parent = nullptr);
    ~CreditosProvider() override;

    const CreditosState& state() const { return state_; }
    bool isLoading() const { return state_.isLoading; }
    const QList<CreditoCliente>& clientes() const { return state_.clientes; }
    const QList<EmpleadoCartera>& carteraEmpleados() const { return state_.carteraEmpleados; }
    const std::optional<CreditoCliente>& clienteSeleccionado() const { return state_.clienteSeleccionado; }
    const QString& idNegocio() const { return state_.idNegocio; }

    QList<CreditoCliente> clientesFiltrados() const;
    QList<EmpleadoCartera> empleadosFiltrados() const;
    double totalCarteraClientes() const;
    int totalClientesDeudores() const { return int(state_.clientes.size()); }
    double totalCarteraEmpleados() const;
    double totalConsumosEmpleados() const;
    double totalPrestamosEmpleados() const;
    int totalEmpleadosConDeuda() const;

    void seleccionarCliente(std::optional<CreditoCliente> cliente);
    void setSearchQuery(QString query);
    void setOrden(QString orden);
    void setFiltroSemaforo(QString filtro);

    QCoro::Task<> cargarCartera(QString idNegocio);
    QCoro::Task<std::optional<CreditoCliente>> buscarClientePorTelefono(QString idNegocio, QString telefono);

    // Each raises the back end's refusal after notifying; on success the portfolio is
    // reloaded and the worked-on account read again by its phone.
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoGeneralCliente(CreditoCliente cliente,
                                                                    CreditosRepository::Abono abono);
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoValeCliente(QString concepto, QString idVale,
                                                                 CreditosRepository::Abono abono);
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoCliente(QString idVenta, CreditosRepository::Abono abono);
    QCoro::Task<ValeCliente> crearValeCliente(CreditosRepository::NuevoVale vale);
    QCoro::Task<> actualizarLimiteCreditoCliente(QString idCliente, QString idNegocio, double limite);
    QCoro::Task<CreditoEmpleado> registrarMovimientoEmpleado(CreditosRepository::MovimientoEmpleado movimiento);
    QCoro::Task<> eliminarMovimientoEmpleado(QString idCredito, QString idNegocio);

    // Sign-out: everything back to its initial value; answers in flight are dropped.
    void limpiar();

signals:
    void changed();

private:
    void cambiarNegocio(const QString& idNegocio);
    void setState(CreditosState s);
    void empezar();
    void terminar();
    // Which account a write reads again by phone after the reload.
    enum class Releer { nada, seleccion, telefono };
    // Notifies, runs the write (its failure raised after notifying), reloads the
    // business and reads the account again.
    QCoro::Task<> escribir(std::function<QCoro::Task<>()> escritura, QString idNegocio, Releer releer,
                           QString telefono = {});

    CreditosRepository& repository_;
    CreditosState state_;
    int enCurso_ = 0;              // loads and lookups running
    quint64 generation_ = 0;       // moves on with each business change and sign-out
    quint64 cargaPedida_ = 0;      // the newest load started
    quint64 cargaAplicada_ = 0;    // the newest load whose answer was kept
    quint64 busquedaPedida_ = 0;   // the newest phone lookup started
    quint64 seleccion_ = 0;        // moves on with each change of the selection
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
