#pragma once
// The sections drawn on a business's areas: the back end's `secciones_areas`,
// mirrored into SeccionCache, with a live list served from the cache.

#include <QtCore/QJsonValue>

#include <functional>

#include "domain/repositories/secciones_repository.h"

class LocalStore;
struct SeccionCache;
namespace backendkit {
class BackendClient;
}

class SupabaseSeccionesRepository : public SeccionesRepository {
public:
    SupabaseSeccionesRepository(backendkit::BackendClient& client, LocalStore& store);

    QCoro::Task<QList<SeccionArea>> getSeccionesByNegocio(QString idNegocio) override;
    Stream<QList<SeccionArea>> watchSecciones(QString idNegocio) override;
    QCoro::Task<> createSeccion(SeccionArea seccion, QString idNegocio) override;
    QCoro::Task<> renameSeccion(QString idSeccion, QString nuevoNombre) override;
    QCoro::Task<> changeColorSeccion(QString idSeccion, QString colorHex) override;
    QCoro::Task<> updateBloqueoSeccion(QString idSeccion, bool bloqueado) override;
    QCoro::Task<> updateLayoutSeccion(SeccionArea seccion) override;
    QCoro::Task<> deleteSeccion(QString idSeccion) override;

private:
    void espejar(const QList<SeccionArea>& secciones);
    QList<SeccionArea> cacheTodas() const;
    QCoro::Task<> cargaInicial(QString idNegocio);
    // One column of the row, then the same field of the cached row.
    QCoro::Task<> cambiarColumna(QString idSeccion, QString columna, QJsonValue valor,
                                 std::function<void(SeccionCache&)> enCache);

    backendkit::BackendClient& client_;
    LocalStore& store_;
};
