/*
 * Builds the chain of objects the screen tests run on, from preferences and local store through
 * repositories and use cases up to the holders, and takes the holders down again after each test.
 * Each object is handed references to those built before it, so the order of construction matters.
 * Theme and fonts are set up once and shared by later tests, while the rest is made anew.
 */
#include "cobalu_paths.h"
#include "promos_screens_support.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>

#include "core/storage/device_preferences.h"
#include "core/theme/app_theme.h"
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
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

void PromosScreensFixture::SetUp() {
    PromosFixture::SetUp();
    // Static, so fonts and theme are installed by the first test that gets here and kept for the
    // whole process.
    static bool temaListo = false;
    if (!temaListo) {
        temaListo = true;
        for (const char* f : {"Inter-Regular.otf", "Inter-SemiBold.otf", "Inter-Bold.otf"})
            QFontDatabase::addApplicationFont(QStringLiteral(COBALU_FONTS_DIR) + u"/"_s + QString::fromLatin1(f));
        AppTheme::install(*qApp, AppTheme::light());
    }
    // Preferences and store both live under the fixture's own directory, not in the user's
    // settings.
    prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
    store = LocalStore::open(dirs.path());
    catalogoLocal = std::make_unique<CatalogoLocalDataSource>(*store);
    catalogoRepo = std::make_unique<CatalogoRepositoryImpl>(*client, *catalogoLocal);
    catalogo = std::make_unique<CatalogoProvider>(*catalogoRepo, *prefs);
    preciosRepo = std::make_unique<PreciosProgramadosRepositoryImpl>(*client);
    precios = std::make_unique<PreciosProgramadosProvider>(*preciosRepo);
    marketingRemote = std::make_unique<MarketingRemoteDataSource>(*client);
    marketingRepo = std::make_unique<MarketingRepositoryImpl>(*marketingRemote);
    getCupones = std::make_unique<GetCuponesUseCase>(*marketingRepo);
    crearCupon = std::make_unique<CrearCuponUseCase>(*marketingRepo);
    editarCupon = std::make_unique<EditarCuponUseCase>(*marketingRepo);
    eliminarCupon = std::make_unique<EliminarCuponUseCase>(*marketingRepo);
    cuponPorCodigo = std::make_unique<GetCuponPorCodigoUseCase>(*marketingRepo);
    marketing = std::make_unique<MarketingProvider>(*getCupones, *crearCupon, *editarCupon, *eliminarCupon, *cuponPorCodigo);
    negocioRepo = std::make_unique<NegocioRepositoryImpl>(*client, *prefs);
    negocioProvider = std::make_unique<NegocioProvider>(*negocioRepo);
}

void PromosScreensFixture::TearDown() {
    FloatingMessages::hideAll();
    // Dialogs left open, for instance by a failed assertion, are rejected here while the holders
    // they refer to still exist.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    // Lets work queued by the closing dialogs run before the holders go.
    testing_support::pump(std::chrono::milliseconds(20));
    // Holders go in reverse order of creation. The repositories they refer to are still alive, as
    // they are destroyed later with the fixture.
    negocioProvider.reset();
    marketing.reset();
    precios.reset();
    catalogo.reset();
}
