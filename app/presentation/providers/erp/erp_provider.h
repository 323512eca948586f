#pragma once
// The finance console's ledger of one business: loads it, writes through the
// ledger repository and keeps its lists up to date, and answers the group
// context and category queries the screens ask. Loads for a business that is
// no longer the one asked for last, and writes of another business, leave the
// held ledger alone; sign-out empties it.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "presentation/providers/erp/erp_state.h"
#include "presentation/utils/erp_indice_fechas.h"
#include "presentation/utils/erp_libro_resumido.h"
#include "presentation/utils/erp_periodo.h"

class ErpRepository;

class ErpProvider : public QObject {
    Q_OBJECT
public:
    explicit ErpProvider(ErpRepository& repo, QObject* parent = nullptr);
    ~ErpProvider() override;

    const ErpState& state() const { return state_; }
    const QList<GrupoNegocio>& grupos() const { return state_.grupos; }
    const QList<ErpCategoria>& categorias() const { return state_.categorias; }
    const QList<ErpTransaccion>& transacciones() const { return state_.transacciones; }
    const QString& idNegocio() const { return state_.idNegocio; }
    const std::optional<QString>& idGrupoSeleccionado() const { return state_.idGrupoSeleccionado; }

    // Nothing when that business is loaded or loading, unless forceRefresh.
    // Never fails: a failure sets the error status and keeps the lists.
    QCoro::Task<> cargarDatos(QString idNegocio, bool forceRefresh = false);
    void limpiar();

    // Writes pass their failure on to the caller; the lists change after success only.
    // idOperacion: repeated by a retry of the same save (empty: a fresh one per call).
    QCoro::Task<ErpTransaccion> registrarTransaccion(ErpTransaccion transaccion, QString idOperacion = {});
    QCoro::Task<ErpCategoria> guardarCategoria(ErpCategoria categoria);
    QCoro::Task<> eliminarCategoria(QString idCategoria);
    QCoro::Task<GrupoNegocio> guardarGrupo(GrupoNegocio grupo);
    QCoro::Task<> eliminarGrupo(QString idGrupo);
    QCoro::Task<> transferirFondos(QString idGrupoDestino, QString idGrupoOrigen, std::optional<QString> idUsuario,
                                   QString concepto, double monto, QString idOperacion = {});
    QCoro::Task<> inicializarDefaults();
    // Posts a closed cash session's sales as income (once per session) and reloads
    // that business when it is the one held. Never fails: a failure is logged and
    // gives no movements.
    QCoro::Task<QList<ErpTransaccion>> alimentarIngresoPorCorteCaja(QString idCorte, QString idNegocio,
                                                                    QString idUsuario);

    // Group context.
    void seleccionarGrupo(std::optional<QString> idGrupo);
    std::optional<GrupoNegocio> selectedGrupo() const;
    QString nombreGrupoActivo() const;  // "Total" without a held selection
    double balanceActivo() const;        // summed in centavos

    // Category queries.
    QList<ErpCategoria> categoriasParaContextoActivo() const;
    QList<ErpCategoria> categoriasPrincipalesIngresos() const;
    QList<ErpCategoria> categoriasPrincipalesGastos() const;
    QList<ErpCategoria> subcategoriasDe(const QString& idCategoria) const;
    // None: "sin_categoria"; a sub-category: its parent; else the id itself.
    QString resolverCategoriaPrincipalId(const std::optional<QString>& idCategoria) const;

    // Period window (erp_provider_periodo.cpp); "now" from Clock.
    void setFiltroPeriodo(ErpPeriodoFiltro filtro);
    void setFechaReferencia(QDateTime fecha);
    void setPeriodoPersonalizado(QDateTime inicio, QDateTime fin);
    void setFiltroTodos();
    void avanzarPeriodo();  // nothing, and no notification, when it cannot advance
    void retrocederPeriodo();
    ErpPeriodo periodo() const;
    bool puedeAvanzarPeriodo() const;
    QString etiquetaRangoActivo() const;
    // Positions in transacciones() of the window's movements of every group, in order.
    QList<qsizetype> posicionesEnVentana() const;
    // The window's and group context's movements and sums, computed once per change.
    const ErpTotalesPeriodo& totalesPeriodo() const;
    const QList<ErpTransaccion>& transaccionesFiltradas() const { return totalesPeriodo().listaFiltradas(); }
    const QList<ErpTransaccion>& transaccionesIngresos() const { return totalesPeriodo().listaIngresos(); }
    const QList<ErpTransaccion>& transaccionesGastos() const { return totalesPeriodo().listaGastos(); }
    double totalIngresosPeriodo() const { return totalesPeriodo().totalIngresos; }
    double totalGastosPeriodo() const { return totalesPeriodo().totalGastos; }
    double balanceNetoPeriodo() const { return totalesPeriodo().balanceNeto; }
    const ErpMontosPorCategoria& montosPorCategoriaGastos() const { return totalesPeriodo().porCategoriaGastos; }
    const ErpMontosPorCategoria& montosPorCategoriaIngresos() const { return totalesPeriodo().porCategoriaIngresos; }

signals:
    void changed();

private:
    void setState(ErpState s);
    // The held lists still belong to the business a write was made for.
    bool sigue(const QString& idNegocio, const std::shared_ptr<bool>& vivo) const {
        return *vivo && !idNegocio.isEmpty() && idNegocio == state_.idNegocio;
    }

    void aplicarPeriodo(const ErpPeriodo& p);
    // The index of the held movements, made again when they change.
    const ErpIndiceFechas& indice() const;
    // The held ledger and categories reduced for the totals, made again when either changes.
    const ErpLibroResumido& libro() const;

    ErpRepository& repo_;
    ErpState state_;
    mutable std::optional<ErpTotalesPeriodo> totales_;
    mutable std::optional<ErpIndiceFechas> indice_;
    mutable std::optional<ErpLibroResumido> libro_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
