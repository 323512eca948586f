#pragma once
// One day's orders of a business or a delivery fleet, paged and polled every
// 15 s while today is shown, with the filters, counters and money figure of the
// orders centre computed on the device. Every load is tagged with the scope and
// day it was issued for; a result that arrives after either changed is dropped.

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/corte_caja.h"
#include "domain/entities/estadistica_tiempo_lavado.h"
#include "domain/entities/producto.h"
#include "domain/entities/venta.h"
#include "domain/enums/metodo_pago.h"
#include "core/utils/periodic_timer.h"
#include "domain/enums/periodo_medicion_lavado.h"
#include "presentation/providers/pedidos/pedidos_tab.h"

class CortesCajaRepository;
class VentasProvider;
class VentasRepository;

enum class PedidosStatus { initial, loading, loaded, error };

struct PedidosState {
    PedidosStatus status = PedidosStatus::initial;
    std::optional<QString> idNegocio;
    std::optional<QString> idFlotilla;
    std::optional<QString> idOperador;
    bool esFlotilla = false;
    QList<Venta> ventas;  // in load order, newest first
    std::optional<QString> error;
    PedidosTab tab = PedidosTab::todos;
    QString filtroTexto;
    bool soloPorCobrar = false;
    QList<CorteCaja> cortesDelDia;
    std::optional<QString> idCorteSeleccionado;
    bool cargandoCortes = false;
    QDateTime fechaSeleccionada;
    int offset = 0;
    bool hayMas = true;
    bool corteElegidoPorUsuario = false;
    bool cargandoMas = false;
    std::optional<QString> filtroRepartidor;  // a name, kSinAsignar or none
    FiltroTipoServicio filtroTipoServicio = FiltroTipoServicio::todos;
    QSet<QString> idsProductosAutolavado;
    QSet<QString> idsProductosBarberia;
    QSet<QString> idsProductosOtros;
    bool catalogoTieneAutolavado = false;
    bool catalogoTieneBarberia = false;
    std::optional<EstadisticaTiempoLavado> estadisticasLavado;
    PeriodoMedicionLavado periodoLavado = PeriodoMedicionLavado::dia;
    bool cargandoEstadisticas = false;
    std::optional<QDateTime> estadisticasCargadasEn;
};

class PedidosProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kPagina = 250;
    static constexpr int kPollingMs = 15000;
    static inline const QString kSinAsignar = QStringLiteral("__sin_asignar__");

    // ventas: reloads after each order created or saved here (may be null);
    // timer: the polling timer (a QTimer when none is given).
    PedidosProvider(VentasRepository& repository, VentasProvider* ventas, std::unique_ptr<PeriodicTimer> timer = {},
                    QObject* parent = nullptr);
    ~PedidosProvider() override;

    const PedidosState& state() const { return state_; }
    PedidosStatus status() const { return state_.status; }
    const QList<Venta>& ventas() const { return state_.ventas; }
    bool polling() const;

    // Scope: a business, or a fleet (optionally one operator of it).
    QCoro::Task<> start(QString id, bool esFlotilla = false, std::optional<QString> idOperador = std::nullopt);
    void stop();
    QCoro::Task<> refresh();
    QCoro::Task<> cargarSiguientePagina();
    QCoro::Task<> setFechaSeleccionada(QDateTime fecha);
    QCoro::Task<> setFiltroOperador(std::optional<QString> idOperador);
    // What one tick of the polling timer runs; skipped while a poll is under way.
    void tick();

    void setTab(PedidosTab tab);
    void setFiltroTexto(const QString& texto);
    void toggleSoloPorCobrar();
    void setCorteSeleccionado(std::optional<QString> idCorte);
    void setFiltroRepartidor(std::optional<QString> repartidor);
    void setFiltroTipoServicio(FiltroTipoServicio tipo);
    void setPeriodoLavado(PeriodoMedicionLavado periodo);

    // Administrators get every session of the day; anybody else the sessions of idUsuario.
    QCoro::Task<> cargarCortesDelDia(CortesCajaRepository& cortes, QString idNegocio, std::optional<QString> idUsuario,
                                     bool esAdmin);
    void syncCatalogo(const QList<Producto>& productos, const QList<Categoria>& categorias);
    QCoro::Task<> cargarEstadisticasLavado(bool force = false);

    // Table actions: failures reach the caller.
    QCoro::Task<> transferirVentaMesa(QString idVenta, std::optional<QString> idMesa,
                                      std::optional<QString> idCliente = std::nullopt,
                                      std::optional<QString> nombreCliente = std::nullopt,
                                      std::optional<QString> telefonoCliente = std::nullopt);
    // Raises without a business scope, so a caller never refunds an order left open.
    QCoro::Task<> cancelarVenta(QString idVenta);
    QCoro::Task<Venta> actualizarPropinaVenta(QString idVenta, double nuevoTotal, double propina,
                                              std::optional<QString> idBeneficiario = std::nullopt);
    // True, or false with the failure's text in error.
    QCoro::Task<bool> cambiarMetodoPago(QString idVenta, MetodoPago metodo);

    // Derived from the loaded orders and kept until the orders or a filter change, so a
    // keystroke in the search re-reads only the search keys of the orders it can show.
    // The orders the list shows as positions in state().ventas, in load order.
    const QList<qsizetype>& posicionesFiltradas() const;
    // The same orders, copied.
    QList<Venta> ventasFiltradas() const;
    int countFor(PedidosTab tab) const;
    int countForTipo(FiltroTipoServicio tipo) const;
    int countForRepartidor(const std::optional<QString>& repartidor) const;
    int countDomicilioTotal() const;
    int countParaLlevarPasa() const;
    int countPorCobrar() const;
    double totalDelDia() const;
    bool hayAutolavado() const;
    bool hayBarberia() const;
    bool mostrarFiltroTipos() const { return hayAutolavado() || hayBarberia(); }
    bool ventaTieneAutolavado(const Venta& v) const;
    bool ventaTieneBarberia(const Venta& v) const;
    bool ventaTieneProductos(const Venta& v) const;
    bool matchesTipo(const Venta& v, FiltroTipoServicio tipo) const;

signals:
    void changed();

private:
    enum class Modo { primeraPagina, polling, siguientePagina };
    QCoro::Task<> cargar(Modo modo, bool forzarLoading);
    QCoro::Task<> poll();
    bool hayScope() const;
    void setState(PedidosState s);
    void onVentasChanged();
    void programarEstadisticas();
    // Tests shared by the list and the counters.
    bool pasaCorte(const Venta& v) const;
    bool pasaRepartidor(const Venta& v, const std::optional<QString>& filtro) const;
    bool pasaSoloPorCobrar(const Venta& v) const;
    // Brings the derived values up to date with the state.
    void sincronizar() const;
    bool pasaTextoEn(qsizetype i) const;

    VentasRepository& repository_;
    VentasProvider* ventasProvider_;
    std::unique_ptr<PeriodicTimer> timer_;
    PedidosState state_;
    quint64 scope_ = 0;  // the tag of every load: bumped on a change of scope, day or operator
    bool pollEnCurso_ = false;
    bool ventaLista_ = false;

    // What the list and the counters derive from the loaded orders, by the inputs it depends on.
    struct Derivados {
        bool listo = false;
        QList<Venta> ventas;  // shared with the state: same buffer, same orders
        QStringList claves;   // per order: folio, customer, phone and table in lower case
        // Inputs of everything but the search.
        std::optional<QString> corte;
        PedidosTab tab = PedidosTab::todos;
        std::optional<QString> repartidor;
        FiltroTipoServicio tipo = FiltroTipoServicio::todos;
        bool soloPorCobrar = false;
        QSet<QString> autolavado;
        QSet<QString> barberia;
        std::optional<QList<qsizetype>> base;  // orders that pass every filter but the search
        QHash<int, int> porTab;
        // The search and what depends on it.
        QString texto;
        QString consulta;  // lower case, trimmed
        std::optional<QList<qsizetype>> filtradas;
        QHash<int, int> porTipo;
        QHash<QString, int> porRepartidor;
    };
    mutable Derivados d_;
};
