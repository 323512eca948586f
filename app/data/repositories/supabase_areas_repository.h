#pragma once
// The dining areas of a business: the back end's `areas_mesas`, mirrored into
// AreaMesaCache, with a live list of the active ones served from the cache.

#include "domain/repositories/areas_repository.h"

class LocalStore;
namespace backendkit {
class BackendClient;
}

class SupabaseAreasRepository : public AreasRepository {
public:
    SupabaseAreasRepository(backendkit::BackendClient& client, LocalStore& store);

    QCoro::Task<QList<AreaMesa>> getAreasByNegocio(QString idNegocio) override;
    Stream<QList<AreaMesa>> watchAreas(QString idNegocio) override;
    QCoro::Task<AreaMesa> createArea(AreaMesa area, QString idNegocio) override;
    QCoro::Task<> updateArea(AreaMesa area) override;
    // Areas are never deleted: the row is marked inactive.
    QCoro::Task<> deleteArea(QString idArea) override;

private:
    void espejar(const QList<AreaMesa>& activas);
    QList<AreaMesa> cacheActivas() const;
    QCoro::Task<> cargaInicial(QString idNegocio);

    backendkit::BackendClient& client_;
    LocalStore& store_;
};
