// Figures of the AI assistants' back-end side:
//   bench_ai_lote [productos=300] [rondas=10] [mensajes=50]
// 1. fn_guardar_catalogo_lote through the gateway: a first import of that many
//    products (two variants each, one or two of 20 groups of 3 options, in 30
//    categories), a fresh business each round; then the same lot through
//    CatalogoRepositoryImpl::guardarCatalogoLote, which also rewrites the mirror.
// 2. One stock chat message ("Se acabó la salsa verde") against the stand-in the
//    back end started: its three requests (search, change, final answer) with the
//    program's request shape, the search answered with a small result.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/repositories/catalogo_repository_impl.h"
#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

using bench::Cifras;
using bench::cifras;

// The event loop runs until the task ends; its failure is rethrown.
template <typename T>
T esperar(QCoro::Task<T> tarea) {
    return testing_support::await(std::move(tarea), std::chrono::minutes(2));
}

// n is only printed, not checked against the figures, so the caller must pass the number of
// samples behind c.
void imprimir(const char* que, const Cifras& c, int n) {
    std::printf("%s: mediana %.2f ms, p95 %.2f ms, peor %.2f ms (%d mediciones)\n", que, c.mediana, c.p95, c.peor, n);
}

// Plain 36-character form, which serves both as a JSON value and as a parameter cast to uuid in
// SQL.
QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A throwaway business: its id, its owner's profile id and the token that owner signs in with.
struct Negocio {
    QString id, uid, token;
};

// The business and its owner's profile point at each other, so the business goes in first without
// an owner, then the profile naming it, and an update closes the circle. The token carries the
// same two ids.
Negocio crearNegocio(BackendFixture& be) {
    Negocio n{uuid(), u"bench-ai-"_s + uuid().left(12), {}};
    be.exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Negocio bench IA')"_s, {n.id});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
            {n.uid, n.id});
    be.exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {n.uid, n.id});
    n.token = be.mintToken(n.uid, u"authenticated"_s, n.id, 7200);
    return n;
}

// Undoes the circle in the opposite direction: the profile lets go of the business first, so that
// neither row is still pointed at by the other when it is deleted.
void borrarNegocio(BackendFixture& be, const Negocio& n) {
    be.exec(u"update public.profiles set id_negocio = null where id = $1"_s, {n.uid});
    be.exec(u"delete from public.negocios where id = $1::uuid"_s, {n.id});
    be.exec(u"delete from public.profiles where id = $1"_s, {n.uid});
}

// The records of a first menu: `productos` products in 30 categories, 20 groups.
struct Menu {
    // Products refer to a category by id but carry whole copies of their groups, so a group must
    // be complete before a product takes it.
    QList<Categoria> categorias;
    QList<GrupoPersonalizacion> grupos;
    QList<Producto> productos;
};

// Categories and groups come first because products pick from them by index. For p = 31: category
// index 1, base price 51, variants at 51 and 61, and, p being odd, the groups at index 11 and 18.
Menu menu(const QString& negocio, int productos) {
    Menu m;
    for (int c = 0; c < 30; ++c) {
        Categoria cat;
        cat.idCategoria = uuid();
        cat.idNegocio = negocio;
        cat.nombre = u"Categoría %1"_s.arg(c + 1);
        m.categorias << cat;
    }
    for (int g = 0; g < 20; ++g) {
        GrupoPersonalizacion grupo;
        grupo.id = uuid();
        grupo.idNegocio = negocio;
        grupo.nombre = u"Grupo %1"_s.arg(g + 1);
        grupo.maxSelecciones = 2;
        for (int o = 0; o < 3; ++o) {
            OpcionPersonalizacion op;
            op.id = uuid();
            op.idGrupo = grupo.id;
            op.nombre = u"Opción %1-%2"_s.arg(g + 1).arg(o + 1);
            op.precioAdicional = o * 5;
            grupo.opciones << op;
        }
        m.grupos << grupo;
    }
    for (int p = 0; p < productos; ++p) {
        Producto prod;
        prod.id = uuid();
        prod.idNegocio = negocio;
        prod.idCategoria = m.categorias[p % 30].idCategoria;
        prod.nombre = u"Producto %1"_s.arg(p + 1);
        prod.precioBase = 20 + p % 50;
        prod.enStock = 1;
        for (const auto& [nombre, extra] : {std::pair{u"Chica"_s, 0}, std::pair{u"Grande"_s, 10}}) {
            ProductoVariante v;
            v.idVariante = uuid();
            v.idProducto = prod.id;
            v.nombre = nombre;
            v.precio = prod.precioBase + extra;
            v.stock = 99;
            prod.variantes << v;
        }
        prod.gruposPersonalizacion << m.grupos[p % 20];
        // An offset of 7 modulo 20 can't land on the first group again, so a product never lists
        // the same group twice.
        if (p % 2) prod.gruposPersonalizacion << m.grupos[(p + 7) % 20];
        m.productos << prod;
    }
    return m;
}

// The token is copied into the provider, which outlives this call's argument and hands out the
// same token each time; it is not renewed, so it must stay valid for the whole round.
backendkit::BackendClient cliente(BackendFixture& be, const QString& token) {
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClientOptions options;
    options.requestTimeout = std::chrono::milliseconds(60000);
    return backendkit::BackendClient(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                     tokens, options);
}

// ---- the stock chat --------------------------------------------------------

QJsonObject declaracion(const char* nombre, QJsonObject propiedades, QJsonArray requeridos) {
    QJsonObject parametros{{"type", "OBJECT"}, {"properties", propiedades}};
    // The key is left out when nothing is required, as for consultar_inventario, whose search term
    // is optional.
    if (!requeridos.isEmpty()) parametros.insert("required", requeridos);
    return QJsonObject{{"name", nombre}, {"description", "…"}, {"parameters", parametros}};
}

// All four functions sit in one tools entry. The array is built again for each request, so its
// cost is part of the message's time.
QJsonArray herramientas() {
    const QJsonObject texto{{"type", "STRING"}}, logico{{"type", "BOOLEAN"}}, entero{{"type", "INTEGER"}};
    return QJsonArray{QJsonObject{{"functionDeclarations", QJsonArray{
        declaracion("consultar_inventario", {{"termino_busqueda", texto}}, {}),
        declaracion("modificar_estado_producto", {{"producto_id", texto}, {"en_stock", logico}, {"activo", logico}},
                    {"producto_id", "en_stock", "activo"}),
        declaracion("modificar_estado_variante", {{"variante_id", texto}, {"stock", entero}}, {"variante_id", "stock"}),
        declaracion("modificar_estado_opcion_modificador", {{"opcion_id", texto}, {"activo", logico}},
                    {"opcion_id", "activo"})}}}};
}

// Main builds this once and reuses it for all messages: five products and one group with two
// options, with ids made up here that match no stored row.
QJsonObject busqueda() {
    QJsonArray productos;
    for (int i = 0; i < 5; ++i) {
        productos.append(QJsonObject{{"id_producto", uuid()}, {"nombre", u"Taco %1"_s.arg(i)}, {"precio_base", 22},
                                     {"descripcion", ""}, {"en_stock", 1}, {"activo", true}, {"variantes", QJsonArray{}}});
    }
    const QJsonArray opciones{
        QJsonObject{{"id_opcion", uuid()}, {"nombre_opcion", "Salsa verde"}, {"precio_extra", 0}, {"activo", true}},
        QJsonObject{{"id_opcion", uuid()}, {"nombre_opcion", "Salsa roja"}, {"precio_extra", 0}, {"activo", true}}};
    return QJsonObject{{"productos_encontrados", productos},
                       {"modificadores_encontrados",
                        QJsonArray{QJsonObject{{"id_grupo", uuid()}, {"nombre_grupo", "Salsas"}, {"activo", true},
                                               {"opciones", opciones}}}}};
}

QJsonObject turno(const char* rol, const QJsonObject& parte) {
    return QJsonObject{{"role", rol}, {"parts", QJsonArray{parte}}};
}

// One message: requests until a final text, answering the calls as the program does.
QCoro::Task<int> mensaje(backendkit::QtHttpClient& http, QUrl url, QByteArray clave, QJsonObject busqueda) {
    // The conversation grows by two turns per call answered, and each request sends it whole: 1
    // turn in the first, 3 in the second, 5 in the third.
    QJsonArray contenidos{turno("user", {{"text", "Se acabó la salsa verde"}})};
    const QJsonObject sistema{{"parts", QJsonArray{QJsonObject{{"text", "Eres el asistente de stock del punto de venta."}}}}};
    // Returns the number of the request that brought the final answer. If the third reply is still
    // a call, the loop ends and the function throws.
    for (int ciclo = 1; ciclo <= 3; ++ciclo) {
        backendkit::HttpRequest r;
        r.method = "POST";
        r.url = url;
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        r.headers.append(qMakePair(QByteArray("x-goog-api-key"), clave));
        r.timeout = std::chrono::milliseconds(60000);
        // With redirects off, a 3xx reply reaches the status check below and fails the run instead
        // of adding another request to the time.
        r.followRedirects = false;
        r.body = QJsonDocument(QJsonObject{{"contents", contenidos}, {"systemInstruction", sistema},
                                           {"tools", herramientas()}})
                     .toJson(QJsonDocument::Compact);
        const backendkit::HttpResponse resp = co_await http.send(r);
        if (resp.status != 200) throw std::runtime_error("el sustituto respondió " + std::to_string(resp.status));
        // Missing keys yield an empty object rather than an error, so a reply of another shape
        // counts as final; main notices because it accepts only a count of 3.
        const QJsonObject parte =
            QJsonDocument::fromJson(resp.body).object().value("candidates")[0]["content"]["parts"][0].toObject();
        if (!parte.contains("functionCall")) co_return ciclo;
        const QJsonObject llamada = parte.value("functionCall").toObject();
        // The model's call has to stand in the history before the turn that answers it, so the
        // next request shows both in order.
        contenidos.append(turno("model", {{"functionCall", llamada}}));
        // Only the search gets prepared data. Any other call is answered with success and its own
        // arguments, and no stock is changed.
        const QJsonObject resultado = llamada.value("name").toString() == u"consultar_inventario"_s
                                          ? busqueda
                                          : QJsonObject{{"status", "success"}, {"details", llamada.value("args")}};
        contenidos.append(turno("user", {{"functionResponse", QJsonObject{{"name", llamada.value("name")},
                                                                         {"response", QJsonObject{{"content", resultado}}}}}}));
    }
    throw std::runtime_error("sin respuesta final en tres ciclos");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int productos = argc > 1 ? std::atoi(argv[1]) : 300;
    // At least one round is needed, since the figures are read from the samples by index.
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 10;
    const int mensajes = argc > 3 ? std::atoi(argv[3]) : 50;
    auto& be = BackendFixture::instance();

    std::vector<double> enBase, llamada;
    for (int i = 0; i < rondas; ++i) {
        // The function alone in the database, as the owner, on a lot built in SQL.
        const Negocio n = crearNegocio(be);
        // The token's middle part is its claims as base64url JSON; decoding it lets the direct SQL
        // call run with the same claims that the token carries.
        const QString claims = QString::fromUtf8(QByteArray::fromBase64(n.token.split(u'.').value(1).toLatin1(),
                                                                         QByteArray::Base64UrlEncoding));
        // The transaction is what the next steps rest on: the claims setting, the local role and
        // the temporary table all last only until the commit, so the following round can create
        // lote again.
        be.exec(u"begin"_s);
        be.exec(u"select set_config('request.jwt.claims', $1, true)"_s, {claims});
        be.exec(u"set local role authenticated"_s);
        // One row with three JSON columns, prepared before the clock starts. Ids are md5 of the
        // business id, a letter and a number, so a reference is made by repeating the expression:
        // product 31 points at category c2 and groups g12 and g19. A new business id gives new ids
        // each round.
        be.exec(u"create temp table lote on commit drop as select "
                "(select jsonb_agg(jsonb_build_object('id_categoria', md5($1 || 'c' || c)::uuid, 'nombre', 'Categoría ' || c)) "
                "   from generate_series(1, 30) c) as cats, "
                "(select jsonb_agg(jsonb_build_object('id', md5($1 || 'g' || g)::uuid, 'nombre', 'Grupo ' || g, "
                "   'max_selecciones', 2, 'opciones', (select jsonb_agg(jsonb_build_object('id', md5($1 || 'o' || g || '-' || o)::uuid, "
                "   'nombre', 'Opción ' || o, 'precio_adicional', o * 5)) from generate_series(1, 3) o))) "
                "   from generate_series(1, 20) g) as grps, "
                "(select jsonb_agg(jsonb_build_object('id', md5($1 || 'p' || p)::uuid, 'nombre', 'Producto ' || p, "
                "   'id_categoria', md5($1 || 'c' || (p % 30 + 1))::uuid, 'precio_base', 20 + p % 50, 'en_stock', 1, "
                "   'producto_variantes', jsonb_build_array("
                "     jsonb_build_object('id_variante', md5($1 || 'v' || p)::uuid, 'nombre_variante', 'Chica', 'precio', 20, 'stock', 99), "
                "     jsonb_build_object('id_variante', md5($1 || 'w' || p)::uuid, 'nombre_variante', 'Grande', 'precio', 30, 'stock', 99)), "
                "   'producto_grupos_modificadores', case when p % 2 = 1 then jsonb_build_array("
                "       jsonb_build_object('id_grupo', md5($1 || 'g' || (p % 20 + 1))::uuid), "
                "       jsonb_build_object('id_grupo', md5($1 || 'g' || ((p + 7) % 20 + 1))::uuid)) "
                "     else jsonb_build_array(jsonb_build_object('id_grupo', md5($1 || 'g' || (p % 20 + 1))::uuid)) end)) "
                "   from generate_series(1, $2::int) p) as prods"_s,
                {n.id, productos});
        // The clock covers the function and the commit, so the cost of making the rows durable is
        // in the figure while building the JSON is not.
        QElapsedTimer f;
        f.start();
        be.query(u"select fn_guardar_catalogo_lote($1::uuid, cats, grps, prods, gen_random_uuid()) from lote"_s, {n.id});
        be.exec(u"commit"_s);
        enBase.push_back(double(f.nsecsElapsed()) / 1e6);
        // Runs after the commit, when the local role has lapsed, and outside the timing. A wrong
        // count ends the program with 1, as figures for a partial lot would mean nothing.
        if (be.queryOne(u"select count(*)::int as n from productos where id_negocio = $1::uuid"_s, {n.id}).value("n").toInt() !=
            productos)
            return 1;
        borrarNegocio(be, n);

        // The program's call: the lot through the gateway, then the mirror rewritten from it.
        const Negocio n2 = crearNegocio(be);
        const Menu m = menu(n2.id, productos);
        backendkit::BackendClient online = cliente(be, n2.token);
        // Each round gets an empty mirror in its own directory. dir is declared before store so
        // that the store is destroyed first and its directory removed afterwards.
        QTemporaryDir dir;
        auto store = LocalStore::open(dir.path());
        CatalogoLocalDataSource local(*store);
        CatalogoRepositoryImpl repositorio(online, local);
        QElapsedTimer r;
        r.start();
        // The last argument is a new id for each call, like gen_random_uuid() in the SQL variant.
        esperar(repositorio.guardarCatalogoLote(n2.id, m.categorias, m.grupos, m.productos, uuid()));
        llamada.push_back(double(r.nsecsElapsed()) / 1e6);
        // Reads the local source, not the server, so it confirms that the mirror was rewritten as
        // part of the timed call.
        if (esperar(local.getProductos(n2.id, false)).size() != productos) return 1;
        borrarNegocio(be, n2);
    }
    std::printf("fn_guardar_catalogo_lote: %d productos (2 variantes, 1-2 grupos), 30 categorías, 20 grupos x 3 opciones\n",
                productos);
    imprimir("  la función en la base", cifras(enBase), rondas);
    imprimir("  guardarCatalogoLote por la pasarela, con el espejo reescrito", cifras(llamada), rondas);

    // Without a port the chat part is skipped and the program still ends with 0, the catalogue
    // figures being already printed.
    const QString puerto = be.setting(u"COBALU_AI_PORT"_s);
    if (puerto.isEmpty()) {
        std::printf("sin COBALU_AI_PORT: el sustituto de IA no está configurado\n");
        return 0;
    }
    // One client serves all messages, so whatever it keeps between requests is shared by them.
    backendkit::QtHttpClient http;
    const QUrl url(u"http://127.0.0.1:%1/v1beta/models/gemini-2.5-flash:generateContent"_s.arg(puerto));
    const QByteArray clave = be.aiKey().toUtf8();
    const QJsonObject resultado = busqueda();
    std::vector<double> chat;
    for (int i = 0; i < mensajes; ++i) {
        QElapsedTimer r;
        r.start();
        const int solicitudes = esperar(mensaje(http, url, clave, resultado));
        chat.push_back(double(r.nsecsElapsed()) / 1e6);
        // Any other number of requests would make the samples incomparable; exit code 2 tells this
        // from the catalogue's 1.
        if (solicitudes != 3) return 2;
    }
    imprimir("mensaje del chat de stock (3 solicitudes al sustituto)", cifras(chat), mensajes);
    return 0;
}
