#pragma once
// A business of its own in the local back end, a back-end client signed in
// for it, a local store in a temporary folder and the real catalogue
// repository over both. A second client points at a port where nothing
// listens, for offline reads.

#include "backend_fixture.h"
#include "test_support.h"

#include "backendkit/backend_client.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/repositories/catalogo_repository_impl.h"

#include <gtest/gtest.h>

#include <memory>

class CatalogFixture : public ::testing::Test {
public:
    static QString deadBaseUrl();

protected:
    void SetUp() override;

    // A client of the business's owner at the gateway, or at a dead port.
    std::unique_ptr<backendkit::BackendClient> clientFor(const QString& baseUrl) const;

    // Rows straight into the back end.
    QString insertCategoria(const QString& nombre);
    QString insertProducto(const QString& nombre, double precio, bool activo = true, const QString& tipo = QStringLiteral("fisico"));
    QString insertGrupo(const QString& nombre, const QStringList& opciones, QStringList* idsOpciones = nullptr);
    // Waits until no background refresh of the repository is running.
    void waitRevalidaciones(const CatalogoRepositoryImpl& repo);

    testing_support::BackendFixture* be = nullptr;
    testing_support::TempAppDirs dirs;
    QString negocio, uid, token;
    // The token the clients send from now on (the app's token follows the active business).
    std::shared_ptr<QString> tokenActual = std::make_shared<QString>();
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<CatalogoLocalDataSource> local;
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<backendkit::BackendClient> offlineClient;
    std::unique_ptr<CatalogoRepositoryImpl> repo;         // online
    std::unique_ptr<CatalogoRepositoryImpl> offlineRepo;  // same mirror, back end unreachable
};
