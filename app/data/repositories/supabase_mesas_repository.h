#pragma once
// The tables of a business: the back end's `mesas`, mirrored into MesaCache,
// and a live list served from that cache, so the floor plan keeps working
// without a connection. Tables held by sales made here and not yet sent show
// occupied. Writes go to the back end first and to the cache after.

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <optional>

#include <vector>

#include "domain/repositories/mesas_repository.h"

class LocalStore;
struct VentaCache;
namespace backendkit {
class BackendClient;
}

class SupabaseMesasRepository : public MesasRepository {
public:
    SupabaseMesasRepository(backendkit::BackendClient& client, LocalStore& store);

    QCoro::Task<QList<Mesa>> getMesasByNegocio(QString idNegocio) override;
    Stream<QList<Mesa>> watchMesas(QString idNegocio) override;
    QCoro::Task<> createMesa(Mesa mesa, QString idNegocio) override;
    QCoro::Task<> renameMesa(QString idMesa, QString nuevoNombre) override;
    // Freeing also detaches the table's unpaid orders, in the same back-end transaction.
    QCoro::Task<> updateEstatus(QString idMesa, MesaEstatus estatus) override;
    QCoro::Task<> updateLayoutMesa(Mesa mesa) override;
    QCoro::Task<> deactivateMesa(QString idMesa) override;
    QCoro::Task<bool> desplazarPlanoArea(QString idArea, double dx, double dy, QList<Mesa> movidas,
                                         QList<SeccionArea> seccionesMovidas,
                                         std::optional<QPointF> desde = std::nullopt) override;

    // Ids of the tables that unsent local sales still hold: an open sale (not
    // cancelled, not paid and delivered) that names a table.
    static QSet<QString> mesasRetenidas(const std::vector<VentaCache>& sinEnviar);
    // What a live list remembers of each unsent sale between emissions: the text
    // it parsed and the table it holds, so only new or changed sales are parsed.
    struct RetencionVenta {
        QString ventaJson;
        std::optional<QString> idMesa;
    };
    using MemoRetenciones = QHash<QString, RetencionVenta>;
    static QSet<QString> mesasRetenidas(const std::vector<VentaCache>& sinEnviar, MemoRetenciones& memo);
    // The cached active tables by name, the held ones shown occupied.
    QList<Mesa> mesasConOcupacion() const;
    QList<Mesa> mesasConOcupacion(MemoRetenciones& memo) const;

private:
    void espejar(const QList<Mesa>& activas);
    QList<Mesa> cacheActivas() const;
    QCoro::Task<> cargaInicial(QString idNegocio);

    backendkit::BackendClient& client_;
    LocalStore& store_;
};
