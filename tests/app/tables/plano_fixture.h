#pragma once
// A business of its own in the local back end with an owner signed in, a local
// store in a temporary folder, and the floor-plan and reservation repositories
// over both; a second set points at a port where nothing listens.

#include "backend_fixture.h"
#include "test_support.h"

#include "backendkit/backend_client.h"
#include "data/datasources/local/local_store.h"
#include "data/repositories/supabase_areas_repository.h"
#include "data/repositories/supabase_mesas_repository.h"
#include "data/repositories/supabase_reservaciones_repository.h"
#include "data/repositories/supabase_secciones_repository.h"

#include <gtest/gtest.h>

#include <memory>

class PlanoFixture : public ::testing::Test {
public:
    void SetUp() override;

    std::unique_ptr<backendkit::BackendClient> clientFor(const QString& baseUrl) const;
    QString insertArea(const QString& nombre, int orden = 0);
    QString insertMesa(const QString& idArea, const QString& nombre, double x, double y,
                       const QString& estatus = QStringLiteral("libre"));
    QString insertVenta(const QString& idMesa, const QString& estadoVenta, double total = 100);

    testing_support::BackendFixture* be = nullptr;
    testing_support::TempAppDirs dirs;
    QString negocio, uid, token;
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<backendkit::BackendClient> client, offlineClient;
    std::unique_ptr<SupabaseMesasRepository> mesas, mesasOffline;
    std::unique_ptr<SupabaseAreasRepository> areas;
    std::unique_ptr<SupabaseSeccionesRepository> secciones;
    std::unique_ptr<SupabaseReservacionesRepository> reservaciones;
};
