/*
 * Provides the common base for tests that drive the screens, with ready holders as members and two
 * helpers that find open dialogs by class. A derived fixture that overrides `SetUp` must call this
 * one first, since the members are null until then. Tests usually click something, wait for the
 * dialog and then work on the pointer they get.
 */
#pragma once
// The scheduled-price and coupon holders over the real repositories, against a
// business of its own in the local back end; the theme and fonts installed.

#include "promos_fixture.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <memory>

#include "core/storage/device_preferences.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/marketing_remote_data_source.h"
#include "data/repositories/catalogo_repository_impl.h"
#include "data/repositories/marketing_repository_impl.h"
#include "data/repositories/negocio_repository_impl.h"
#include "data/repositories/precios_programados_repository_impl.h"
#include "domain/usecases/crear_cupon_use_case.h"
#include "domain/usecases/editar_cupon_use_case.h"
#include "domain/usecases/eliminar_cupon_use_case.h"
#include "domain/usecases/get_cupon_por_codigo_use_case.h"
#include "domain/usecases/get_cupones_use_case.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"

class PromosScreensFixture : public PromosFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog of that class the navigator shows now; none when there is none.
    template <class D>
    D* dialogoAbierto() const {
        // Dialogs are looked for among the application's top-level windows, so the test needs no
        // pointer from the code that opened them. Closed but not yet deleted ones are skipped by
        // the visibility check.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    // Waits for the dialog to appear.
    template <class D>
    D* esperarDialogo() const {
        D* d = nullptr;
        // The result of the wait is not used: on a time-out `d` is still null, so callers must
        // check the pointer before using it.
        testing_support::waitUntil([&] { return (d = dialogoAbierto<D>()) != nullptr; });
        return d;
    }

    // The order of the members matters. C++ destroys them from last to first, so each object goes
    // before those declared above it, which it refers to.
    testing_support::TempAppDirs dirs;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<CatalogoLocalDataSource> catalogoLocal;
    std::unique_ptr<CatalogoRepositoryImpl> catalogoRepo;
    std::unique_ptr<CatalogoProvider> catalogo;
    std::unique_ptr<PreciosProgramadosRepositoryImpl> preciosRepo;
    std::unique_ptr<PreciosProgramadosProvider> precios;
    std::unique_ptr<MarketingRemoteDataSource> marketingRemote;
    std::unique_ptr<MarketingRepositoryImpl> marketingRepo;
    std::unique_ptr<GetCuponesUseCase> getCupones;
    std::unique_ptr<CrearCuponUseCase> crearCupon;
    std::unique_ptr<EditarCuponUseCase> editarCupon;
    std::unique_ptr<EliminarCuponUseCase> eliminarCupon;
    std::unique_ptr<GetCuponPorCodigoUseCase> cuponPorCodigo;
    std::unique_ptr<MarketingProvider> marketing;
    std::unique_ptr<NegocioRepositoryImpl> negocioRepo;
    std::unique_ptr<NegocioProvider> negocioProvider;
};
