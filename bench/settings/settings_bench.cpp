// Figures of the consumer-catalogue page:
//   bench_settings [productos=5000] [categorias=100] [rondas=9]
// A business of its own (removed at the end) with that many active products
// spread over the categories, through the gateway with the owner's token:
// the holder's load (business, categories, products); the first paint of the
// page at 390 × 844 (phone, cards closed and every card open) and 1280 × 800
// (wide); one product switch from the tap to its repainted row, before the back
// end answers; and "Mostrar todos" from the tap to the back end's answer.
// Median and p95 of the rounds, in ms.

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/repositories/catalogo_repository_impl.h"
#include "data/repositories/negocio_repository_impl.h"
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"
#include "presentation/screens/negocio/filas_visibilidad_model.h"
#include "presentation/screens/negocio/visibilidad_b2c_screen.h"

#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

using bench::esperar;

using bench::Cifras;
using bench::medir;

// The width of 40 counts bytes, so a label with accents or × is padded a little less. The flush
// shows each figure as soon as it is measured, even when the output goes to a pipe.
void imprimir(const char* que, const Cifras& c, const QString& extra = {}) {
    std::printf("%-40s mediana %8.1f ms   p95 %8.1f ms   %s\n", que, c.mediana, c.p95, extra.toUtf8().constData());
    std::fflush(stdout);
}

// The page built, laid out and painted once into an image of its size.
void primeraPintura(VisibilidadB2cProvider& v, QSize tam) {
    // A new page each time, so a round pays for building the widgets as well as for painting them.
    VisibilidadB2cScreen pantalla(v, std::nullopt);
    // Set before show(): the widget then goes through its show and layout steps without a window
    // appearing.
    pantalla.setAttribute(Qt::WA_DontShowOnScreen);
    pantalla.resize(tam);
    pantalla.show();
    // Runs the layout and other events that show() left in the queue, so the image gets the page
    // in its final geometry.
    QCoreApplication::processEvents();
    QImage lienzo(tam, QImage::Format_ARGB32_Premultiplied);
    pantalla.QWidget::render(&lienzo);
}

}  // namespace

// A failure in the seeding or the figures is printed and turns the exit code into 1, and the
// clean-up still runs afterwards.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AppTheme::install(app, AppTheme::light());
    AppLocale::install(app);
    const int productos = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int categorias = argc > 2 ? std::atoi(argv[2]) : 100;
    const int rondas = argc > 3 ? std::atoi(argv[3]) : 9;
    auto& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    // Eight random characters keep the owners of separate runs apart.
    const QString uid = u"bench-ajustes-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    int codigo = 0;
    try {
        be.exec(u"insert into negocios(id, nombre, id_profile) values ($1::uuid, 'Bench ajustes', $2)"_s, {negocio, uid});
        be.exec(u"insert into profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
                {uid, negocio});
        // The padding makes the order by name match the order by number, up to 999: 'Categoría
        // 002' comes before 'Categoría 010'.
        be.exec(u"insert into categorias(id_categoria, id_negocio, nombre) "
                "select gen_random_uuid(), $1::uuid, 'Categoría ' || lpad(g::text, 3, '0') from generate_series(1, $2::int) g"_s,
                {negocio, categorias});
        // Numbers the new categories from 1 so the products can be dealt out by arithmetic. A
        // temporary table belongs to its database session, so the next insert has to run on the
        // same connection.
        be.exec(u"create temporary table bench_categorias as select row_number() over (order by nombre) as n, id_categoria "
                "from categorias where id_negocio = $1::uuid"_s,
                {negocio});
        // Deals the products out in turn. With 100 categories, product 1 goes to n = 2, product 99
        // to n = 100 and product 100 to n = 1, so 5,000 products give 50 to each. Prices run from
        // 10 (g = 90) to 99 (g = 89).
        be.exec(u"insert into productos(id, id_negocio, id_categoria, nombre, precio_base) "
                "select gen_random_uuid(), $1::uuid, c.id_categoria, 'Producto ' || lpad(g::text, 5, '0'), 10 + g % 90 "
                "from generate_series(1, $2::int) g join bench_categorias c on c.n = 1 + (g % $3::int)"_s,
                {negocio, productos, categorias});
        // Refreshes the planner's statistics after the bulk insert, so the measured queries are
        // planned for the real number of rows.
        be.exec(u"analyze productos"_s);
        std::printf("datos: %d productos en %d categorías\n", productos, categorias);

        const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
        // Hands out the same token on every call and never renews it, so the whole run has to fit
        // in the lifetime it was minted with.
        auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
        backendkit::BackendClientOptions opciones;
        opciones.requestTimeout = std::chrono::milliseconds(60000);
        backendkit::BackendClient cliente(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                          tokens, opciones);
        // Declared before the preferences and the store that use it, so it is destroyed after them
        // and the folder goes last.
        QTemporaryDir dir;
        DevicePreferences prefs(dir.filePath(u"prefs.json"_s));
        auto store = LocalStore::open(dir.path());
        CatalogoLocalDataSource local(*store);
        CatalogoRepositoryImpl catalogo(cliente, local);
        NegocioRepositoryImpl negocios(cliente, prefs);
        VisibilidadB2cProvider v(catalogo, negocios);

        // Has to come first: the paints, the switches and the bulk change below all work on the
        // state this load leaves in the provider.
        const Cifras carga = medir(rondas, [&] { esperar(v.cargar(negocio)); });
        imprimir("carga (negocio, categorías, productos)", carga,
                 QString::number(v.state().productos.size()) + u" productos"_s);

        imprimir("primera pintura teléfono 390 × 844", medir(rondas, [&] { primeraPintura(v, {390, 844}); }));
        imprimir("primera pintura ancha 1280 × 800", medir(rondas, [&] { primeraPintura(v, {1280, 800}); }));

        // A switch of a product shown in the wide page: from the tap to its
        // repainted row, before the back end answers; then the whole save.
        {
            // Built once and outside the timer, so the switch figures don't include creating the
            // page.
            VisibilidadB2cScreen pantalla(v, std::nullopt);
            pantalla.setAttribute(Qt::WA_DontShowOnScreen);
            pantalla.resize(1280, 800);
            pantalla.show();
            QCoreApplication::processEvents();
            QImage lienzo(pantalla.size(), QImage::Format_ARGB32_Premultiplied);
            const QList<Producto> visibles = v.productosDeCategoria(pantalla.categoriaSeleccionada());
            std::vector<double> hastaPintura, hastaRespuesta;
            // At least 30 samples even with the default 9 rounds, since a p95 of so few would be
            // little more than the maximum.
            for (int r = 0; r < std::max(rondas, 30); ++r) {
                const Producto p = visibles.at(r % visibles.size());
                QElapsedTimer t;
                t.start();
                // The task starts running at the call and goes on until its first real wait. The
                // render follows without returning to the event loop, so the image is painted
                // before an answer can be handled.
                QCoro::Task<> cambio = v.toggleProducto(p.id, !p.publicadoB2c);
                pantalla.QWidget::render(&lienzo);
                hastaPintura.push_back(double(t.nsecsElapsed()) / 1e6);
                // The same timer keeps running, so this second figure includes the repaint.
                // Waiting here also ends one save before the next switch begins.
                esperar(std::move(cambio));
                hastaRespuesta.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            imprimir("interruptor hasta su fila repintada", bench::cifras(hastaPintura), u"antes de la respuesta"_s);
            imprimir("interruptor hasta la respuesta", bench::cifras(hastaRespuesta));
        }

        bool publicado = false;
        // Alternates between publishing and hiding, starting with publishing, so from the second
        // round on each one reverses what the round before it saved.
        const Cifras todos = medir(rondas, [&] {
            publicado = !publicado;
            esperar(v.aplicarATodos(negocio, publicado));
        });
        imprimir("\"Mostrar todos\" / \"Ocultar todos\"", todos,
                 QString::number(productos) + u" productos y "_s + QString::number(categorias) + u" categorías"_s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_settings: %s\n", e.what());
        codigo = 1;
    }
    // Has its own try, so a failed clean-up is reported without changing the exit code. Products
    // go before the categories whose ids they carry, and both before the business. The first
    // delete that throws skips the remaining ones.
    try {
        be.exec(u"delete from productos where id_negocio = $1::uuid"_s, {negocio});
        be.exec(u"delete from categorias where id_negocio = $1::uuid"_s, {negocio});
        be.exec(u"delete from negocios where id = $1::uuid"_s, {negocio});
        be.exec(u"delete from profiles where id = $1"_s, {uid});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_settings: limpieza: %s\n", e.what());
    }
    return codigo;
}
