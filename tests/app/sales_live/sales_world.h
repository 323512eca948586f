#pragma once
// One point of sale against the local back end: a business with an owner and
// two products, the owner signed in to the back end and to the realtime
// database, a local store, and the sales core built twice over the same store:
// `online` talks to the gateway, `offline` to a port where nothing listens.

#include <QtCore/QString>

#include <memory>

#include "backendkit/backend_client.h"
#include "core/platform/identity/realtime_database.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/repositories/ventas_repository_impl.h"
#include "data/services/sync_manager.h"
#include "domain/entities/venta_draft.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "test_support.h"

namespace sales_live {

// The identity adapters over the engine's channels, pointed at the live back end.
struct IdentityHost {
    IdentityHost();
    BinaryMessenger messenger;
    PluginRegistrar auth{QStringLiteral("IdentityAuthPlugin"), &messenger, nullptr};
    PluginRegistrar core{QStringLiteral("IdentityCorePlugin"), &messenger, nullptr};
    PluginRegistrar database{QStringLiteral("IdentityDatabasePlugin"), &messenger, nullptr};
    // Initialises the project and signs `uid` in with a custom token.
    void signIn(const QString& uid);
};

// An address where nothing answers.
QUrl backendApagado();

class SalesWorld {
public:
    // withRealtime: also sign in to the realtime database (kitchen tickets).
    explicit SalesWorld(bool withRealtime = true);
    ~SalesWorld();

    VentaDraft draft(double cantidadTacos = 2) const;
    QString token() const { return token_; }

    testing_support::TempAppDirs dirs;
    QString negocio, uid, producto, productoControlado;
    QString corte;  // the open register the charges name
    std::unique_ptr<IdentityHost> host;
    std::unique_ptr<RealtimeDatabase> rtdb;
    std::unique_ptr<backendkit::BackendClient> clientOnline, clientOffline;
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<VentasLocalDataSource> local;
    std::unique_ptr<VentasRemoteDataSource> remoteOnline, remoteOffline;
    std::unique_ptr<KdsRealtimeDataSource> kds;
    std::unique_ptr<SyncManager> sync, syncOffline;
    std::unique_ptr<VentasRepositoryImpl> online, offline;
    QHash<QString, QString> preferencias;

private:
    QString token_;
};

}  // namespace sales_live
