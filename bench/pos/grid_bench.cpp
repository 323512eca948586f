// Figures of the point-of-sale grid and search over a large catalogue:
//   bench_pos_grid [productos=10000] [teclas=200]
//   bench_pos_grid capturas <carpeta> [carpeta de referencia]
// 10,000 generated products in 40 categories (a third with variants, two
// fifths with modifier groups) in the phone body at 390 × 844 and in a wide
// grid at 1000 × 760:
// 1. first paint of the grid after the catalogue arrives (then a second idle);
// 2. one scroll frame (a wheel step, then the repaint), median and p95;
// 3. a keystroke in the search to the filtered, sorted products and on to the
//    repainted grid, median and p95 (target ≤ 5 ms), typing and deleting;
// 4. the scanner's code lookup: first product, last product, a variant's code
//    near the end, and a code that matches nothing.
// Runs offscreen and needs no back end. "capturas" saves the grid at 390 × 844
// and 1280 × 800 in a few states (top, scrolled, a search hitting options,
// favourites and cart units) and, given a reference folder, compares each
// picture pixel by pixel with the one saved there. BENCH_TECLAS=1 prints
// each keystroke's text and times.

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "backendkit/backend_client.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/repositories/catalogo_repository_impl.h"
#include "data/repositories/precios_programados_repository_impl.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/scanner_read_handler.h"

using namespace Qt::StringLiterals;

namespace {

const char* kPlatos[] = {"Taco", "Torta", "Gringa", "Quesadilla", "Agua", "Refresco", "Café", "Pozole", "Tamal",
                         "Sope", "Huarache", "Flauta", "Enchilada", "Burrito", "Elote", "Cerveza", "Michelada",
                         "Pastel", "Flan", "Churro"};
const char* kSabores[] = {"pastor", "suadero", "bistec", "chorizo", "campechano", "pollo", "queso", "frijol",
                          "horchata", "jamaica", "limón", "mango", "chocolate", "vainilla", "rajas", "hongos"};

struct Catalogo {
    QList<Categoria> categorias;
    QList<Producto> productos;
};

Catalogo generar(int n) {
    Catalogo c;
    for (int i = 0; i < 40; ++i) {
        Categoria cat;
        cat.idCategoria = u"cat-%1"_s.arg(i, 2, 10, QChar(u'0'));
        cat.idNegocio = u"N"_s;
        cat.nombre = u"Categoría %1"_s.arg(i + 1);
        c.categorias << cat;
    }
    QList<GrupoPersonalizacion> grupos;
    for (int g = 0; g < 12; ++g) {
        GrupoPersonalizacion gr;
        gr.id = u"g-%1"_s.arg(g);
        gr.nombre = u"Grupo %1"_s.arg(g);
        gr.maxSelecciones = 3;
        for (int o = 0; o < 6; ++o)
            gr.opciones << OpcionPersonalizacion{u"g-%1-o%2"_s.arg(g).arg(o), gr.id,
                                                 u"Opción %1 %2"_s.arg(o).arg(QString::fromUtf8(kSabores[(g + o) % 16])),
                                                 double(o * 5), true};
        grupos << gr;
    }
    for (int i = 0; i < n; ++i) {
        Producto p;
        p.id = u"p-%1"_s.arg(i, 5, 10, QChar(u'0'));
        p.idNegocio = u"N"_s;
        // A few without category land in "sin_categoria".
        if (i % 97 != 0) p.idCategoria = c.categorias[i % 40].idCategoria;
        p.nombre = u"%1 de %2 %3"_s.arg(QString::fromUtf8(kPlatos[i % 20]), QString::fromUtf8(kSabores[(i / 20) % 16]))
                       .arg(i);
        p.precioBase = 15 + (i % 90);
        p.sku = u"SKU-%1"_s.arg(i, 5, 10, QChar(u'0'));
        p.controlarStock = i % 4 == 0;
        p.enStock = i % 7;
        p.activo = i % 50 != 49;
        if (i % 3 == 0) {
            for (int v = 0; v < 3; ++v) {
                ProductoVariante va;
                va.idVariante = p.id + u"-v"_s + QString::number(v);
                va.idProducto = p.id;
                va.nombre = QStringList{u"Chico"_s, u"Mediano"_s, u"Grande"_s}[v];
                va.precio = p.precioBase + 5 * v;
                va.stock = 10;
                va.sku = *p.sku + u"-V"_s + QString::number(v);
                p.variantes << va;
            }
        }
        if (i % 5 < 2) p.gruposPersonalizacion = {grupos[i % 12], grupos[(i + 5) % 12]};
        c.productos << p;
    }
    return c;
}

struct Cifras {
    double mediana, p95, max;
};

Cifras cifras(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.95), ms.back()};
}

double msDesde(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void esperar(QCoro::Task<> t) {
    bool done = false;
    auto d = [](QCoro::Task<> t, bool* done) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error: %s\n", e.what());
        }
        *done = true;
    }(std::move(t), &done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Greatest channel difference and the number of pixels that differ.
std::pair<int, int> comparar(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return {256, a.width() * a.height()};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int maximo = 0, distintos = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto* pa = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const auto* pb = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) {
            if (pa[c] == pb[c]) continue;
            ++distintos;
            maximo = std::max({maximo, std::abs(qRed(pa[c]) - qRed(pb[c])), std::abs(qGreen(pa[c]) - qGreen(pb[c])),
                               std::abs(qBlue(pa[c]) - qBlue(pb[c])), std::abs(qAlpha(pa[c]) - qAlpha(pb[c]))});
        }
    }
    return {maximo, distintos};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    AppTheme::install(qapp, AppTheme::light());
    AppLocale::install(qapp);
    const bool capturas = argc > 2 && qstrcmp(argv[1], "capturas") == 0;
    const int n = capturas ? 600 : argc > 1 ? std::atoi(argv[1]) : 10000;
    const int teclas = argc > 2 ? std::atoi(argv[2]) : 200;

    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    CatalogoLocalDataSource local(*store);
    backendkit::BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s);
    CatalogoRepositoryImpl repo(client, local);
    DevicePreferences prefs(dir.filePath(u"prefs.json"_s));
    CatalogoProvider catalogo(repo, prefs);
    CartProvider cart;
    SettingsProvider settings(prefs);
    PreciosProgramadosRepositoryImpl preciosRepo(client);
    PreciosProgramadosProvider precios(preciosRepo);

    QElapsedTimer t;
    t.start();
    const Catalogo gen = generar(n);
    std::printf("catálogo: %d productos, %d categorías, generado en %.0f ms\n", int(gen.productos.size()),
                int(gen.categorias.size()), msDesde(t));

    // The catalogue as the device's mirror holds it (the back end is unreachable).
    esperar(local.saveCategorias(u"N"_s, gen.categorias));
    esperar(local.saveProductos(u"N"_s, gen.productos));
    esperar(catalogo.cargarCatalogo(u"N"_s));
    // The load revalidates in the background (the back end is unreachable, so
    // the mirror is read again); the figures start once that has settled.
    {
        QElapsedTimer quieto, total;
        quieto.start();
        total.start();
        auto c = QObject::connect(&catalogo, &CatalogoProvider::changed, [&] { quieto.restart(); });
        while (quieto.elapsed() < 1500 && total.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QObject::disconnect(c);
    }
    std::printf("cargado del espejo local: %d productos (%s)\n", int(catalogo.productos().size()),
                catalogo.status() == CatalogoStatus::loaded ? "listo" : "con error");

    if (capturas) {
        const QString carpeta = QString::fromLocal8Bit(argv[2]);
        const QString referencia = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        QDir().mkpath(carpeta);
        // Favourites and cart units on a few of the first cards.
        for (int i : {0, 3, 40, 41}) esperar(catalogo.toggleFavorito(u"N"_s, gen.productos[i].id));
        for (int i : {1, 40, 80}) cart.addConfiguracion(gen.productos[i], {}, i == 40 ? 12 : 2);
        int fallos = 0;
        struct Toma {
            const char* nombre;
            QSize size;
            bool wide;
        };
        for (const Toma& v : {Toma{"390x844", {390, 844}, false}, Toma{"1280x800", {1280, 800}, true}}) {
            PosBody body(catalogo, cart, settings, precios);
            ProductGrid* grid = body.grid();
            if (v.wide) grid->setTargetCardWidth(190);
            body.resize(v.size);
            body.show();
            QApplication::processEvents();
            struct Estado {
                const char* nombre;
                QString query;
                int scroll;
            };
            for (const Estado& e : {Estado{"arriba", QString(), 0}, Estado{"desplazado", QString(), 1333},
                                    Estado{"busqueda", u"opción 3"_s, 0}, Estado{"sin_resultado", u"zzz"_s, 0}}) {
                catalogo.setQueryBusqueda(e.query);
                QApplication::processEvents();
                grid->verticalScrollBar()->setValue(e.scroll);
                grid->viewport()->repaint();
                const QImage img = body.grab().toImage();
                const QString file = u"grid_%1_%2.png"_s.arg(QString::fromLatin1(v.nombre), QString::fromLatin1(e.nombre));
                img.save(carpeta + u'/' + file);
                if (referencia.isEmpty()) {
                    std::printf("%s\n", qPrintable(carpeta + u'/' + file));
                    continue;
                }
                const QImage ref(referencia + u'/' + file);
                const auto [maximo, distintos] = comparar(ref, img);
                if (distintos > 0) ++fallos;
                std::printf("%-40s píxeles distintos %d, diferencia máxima %d\n", qPrintable(file), distintos, maximo);
            }
        }
        return fallos > 0 ? 1 : 0;
    }

    struct Vista {
        const char* nombre;
        QSize size;
        bool wide;
    };
    for (const Vista& v : {Vista{"teléfono (PosBody)", {390, 844}, false}, Vista{"amplia", {1000, 760}, true}}) {
        catalogo.clearQueryBusqueda();
        // 1. The body is built over the loaded catalogue and the grid paints.
        t.restart();
        PosBody body(catalogo, cart, settings, precios);
        ProductGrid* grid = body.grid();
        if (v.wide) {
            grid->setColumns(4);
            grid->setTargetCardWidth(190);
        }
        body.resize(v.size);
        body.show();
        QApplication::processEvents();  // laid out and exposed
        grid->viewport()->repaint();
        const double primera = msDesde(t);
        std::printf("\n[%s %dx%d]\n1. primera pintura del grid: %.2f ms (%d tarjetas pintadas de %d)\n", v.nombre,
                    v.size.width(), v.size.height(), primera, int(grid->paintedProductIds().size()),
                    int(grid->vista().run.size()));
        // A second with the screen shown and idle, as before a cashier's first tap: what
        // the screen leaves for idle time runs there, not in the figures below.
        {
            QElapsedTimer quieto;
            quieto.start();
            while (quieto.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }

        // 2. Scroll frames: one wheel step each, then the repaint.
        std::vector<double> frames;
        QScrollBar* bar = grid->verticalScrollBar();
        const int paso = 120;
        for (int i = 0; i < 300; ++i) {
            t.restart();
            bar->setValue(bar->value() + paso >= bar->maximum() ? 0 : bar->value() + paso);
            grid->viewport()->repaint();
            frames.push_back(msDesde(t));
        }
        const Cifras sc = cifras(frames);
        std::printf("2. cuadro de desplazamiento: mediana %.3f ms, p95 %.3f ms, máx %.3f ms (300 cuadros)\n", sc.mediana,
                    sc.p95, sc.max);

        // 3. Keystrokes: type, delete back, type another, as the search bar
        // writes each edit into the catalogue's search text.
        const QStringList palabras{u"taco de pastor 12"_s, u"agua de jamaica"_s, u"SKU-0999"_s, u"quesadilla"_s,
                                   u"opción 3 mango"_s, u"xyz sin resultado"_s};
        std::vector<double> keys, filtro;
        bar->setValue(0);
        int hechas = 0;
        while (hechas < teclas) {
            for (const QString& w : palabras) {
                QString texto;
                for (int i = 0; i < w.size() && hechas < teclas; ++i, ++hechas) {
                    texto += w.at(i);
                    t.restart();
                    catalogo.setQueryBusqueda(texto);
                    filtro.push_back(msDesde(t));
                    grid->viewport()->repaint();
                    keys.push_back(msDesde(t));
                    if (qEnvironmentVariableIsSet("BENCH_TECLAS")) std::printf("   +%-20s %.2f %.2f\n", qPrintable(texto), filtro.back(), keys.back());
                }
                while (!texto.isEmpty() && hechas < teclas) {
                    texto.chop(1);
                    ++hechas;
                    t.restart();
                    catalogo.setQueryBusqueda(texto);
                    filtro.push_back(msDesde(t));
                    grid->viewport()->repaint();
                    keys.push_back(msDesde(t));
                    if (qEnvironmentVariableIsSet("BENCH_TECLAS")) std::printf("   -%-20s %.2f %.2f\n", qPrintable(texto), filtro.back(), keys.back());
                }
            }
        }
        const Cifras fc = cifras(filtro);
        std::printf("3a. tecla → productos filtrados y ordenados (sin pintar): mediana %.3f ms, p95 %.3f ms\n",
                    fc.mediana, fc.p95);
        const Cifras kc = cifras(keys);
        std::printf("3b. tecla → grid repintado: mediana %.3f ms, p95 %.3f ms, máx %.3f ms (%d teclas; meta ≤ 5 ms)\n",
                    kc.mediana, kc.p95, kc.max, int(keys.size()));
        catalogo.clearQueryBusqueda();
    }

    // 4. Code lookup.
    std::printf("\n4. búsqueda de código (%d productos):\n", int(gen.productos.size()));
    struct Codigo {
        const char* que;
        QString code;
    };
    const int ultimo = int(gen.productos.size()) - 1;
    int ultimoActivo = ultimo;
    while (ultimoActivo > 0 && !gen.productos[ultimoActivo].activo) --ultimoActivo;
    int conVariantes = ultimoActivo;
    while (conVariantes > 0 && (gen.productos[conVariantes].variantes.isEmpty() || !gen.productos[conVariantes].activo))
        --conVariantes;
    const Codigo codigos[] = {
        {"primer producto", *gen.productos[0].sku},
        {"último producto", *gen.productos[ultimoActivo].sku},
        {"variante cerca del final", *gen.productos[conVariantes].variantes.last().sku},
        {"sin coincidencia", u"750100000000"_s},
    };
    for (const Codigo& c : codigos) {
        std::vector<double> ms;
        bool encontrado = false;
        for (int i = 0; i < 200; ++i) {
            t.restart();
            const auto m = ScannerReadHandler::findSkuMatch(gen.productos, c.code);
            ms.push_back(msDesde(t));
            encontrado = m.has_value();
        }
        const Cifras f = cifras(ms);
        std::printf("   %-26s %s: mediana %.3f ms, p95 %.3f ms\n", c.que, encontrado ? "encontrado" : "nada", f.mediana,
                    f.p95);
    }
    return 0;
}
