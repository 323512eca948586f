// How builders turn into REST requests: method, path and query, Prefer/Accept
// headers, body, credentials and timeouts.

#include "recording_http_client.h"
#include "test_support.h"

#include "backendkit/backend_client.h"

#include <QtCore/QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using backendkit::BackendClient;
using testing_support::await;

namespace {

// The recorder is declared before the client because members initialise in that order and the
// client is built from it. The test keeps its own share of the recorder, so it can read what the
// client sent.
struct Fixture {
    std::shared_ptr<RecordingHttpClient> http = std::make_shared<RecordingHttpClient>();
    BackendClient client{QUrl(u"http://127.0.0.1:9/"_s), u"public-key"_s, http};
};

// Rows fill this by position. Accept comes before body, so a row with a body has to spell out
// Accept even when it is the default. An empty prefer, accept or body is compared too: the request
// must then carry none.
struct Case {
    const char* name;
    std::function<QCoro::Task<>(BackendClient&)> run;
    const char* method;
    QString target;  // decoded path?query
    QByteArray prefer;
    QByteArray accept = "application/json";
    QByteArray body;
};

// Waits for the rows and throws them away, so that select, insert and update chains all fit the
// one signature of Case::run. The task is taken by value and so lives in this coroutine's frame
// while it is awaited; its exceptions still reach the caller.
QCoro::Task<> drop(QCoro::Task<QJsonArray> t) { co_await std::move(t); }

std::vector<Case> cases() {
    std::vector<Case> out;
    // Blanks go from inside the embedded lists as well as between columns:
    // "clientes(nombre_completo, telefono)" arrives as "clientes(nombre_completo,telefono)".
    out.push_back({"embeds_lose_blanks",
                   [](BackendClient& c) {
                       return drop(c.from(u"ventas"_s)
                                       .select(u"*, mesas(nombre_mesa), clientes(nombre_completo, telefono)"_s)
                                       .eq(u"id_venta"_s, u"v-1"_s)
                                       .execute());
                   },
                   "GET",
                   u"/rest/v1/ventas?select=*,mesas(nombre_mesa),clientes(nombre_completo,telefono)&id_venta=eq.v-1"_s});
    // The alias "repartidor:", the "!inner" mark and the "!id_repartidor" hint must come through
    // nested embeds untouched; only the blanks are dropped.
    out.push_back({"alias_hint_and_inner",
                   [](BackendClient& c) {
                       return drop(c.from(u"citas_agenda"_s)
                                       .select(u"*, ventas!inner(*, repartidor:profiles!id_repartidor(display_name))"_s)
                                       .neq(u"estado_cita"_s, u"cancelada"_s)
                                       .execute());
                   },
                   "GET",
                   u"/rest/v1/citas_agenda?select=*,ventas!inner(*,repartidor:profiles!id_repartidor(display_name))"
                   u"&estado_cita=neq.cancelada"_s});
    // Parameters keep the order of the calls, and a column may appear twice: folio gives both
    // lte.120 and not.eq.7, so filters cannot be stored one per column. In the not-in list "a,b"
    // is quoted, as its comma would otherwise split it into two items.
    out.push_back({"comparisons_and_lists",
                   [](BackendClient& c) {
                       return drop(c.from(u"ventas"_s)
                                       .select()
                                       .gte(u"creado_en"_s, u"2026-03-01T06:00:00.000Z"_s)
                                       .lt(u"total"_s, 99.5)
                                       .gt(u"personas"_s, 1)
                                       .lte(u"folio"_s, 120)
                                       .in(u"tipo_entrega"_s, QStringList{u"agendar"_s, u"servicio"_s})
                                       .notIn(u"estado_pedido"_s, QStringList{u"cancelado"_s, u"a,b"_s})
                                       .is(u"id_mesa"_s, QJsonValue())
                                       .is(u"pagado"_s, false)
                                       .ilike(u"concepto"_s, u"%#12"_s)
                                       .or_(u"metodo_pago.is.null,metodo_pago.neq.credito"_s)
                                       .not_(u"folio"_s, u"eq"_s, 7)
                                       .execute());
                   },
                   "GET",
                   u"/rest/v1/ventas?select=*&creado_en=gte.2026-03-01T06:00:00.000Z&total=lt.99.5&personas=gt.1"
                   u"&folio=lte.120&tipo_entrega=in.(agendar,servicio)&estado_pedido=not.in.(cancelado,\"a,b\")"
                   u"&id_mesa=is.null&pagado=is.false&concepto=ilike.%#12"
                   u"&or=(metodo_pago.is.null,metodo_pago.neq.credito)&folio=not.eq.7"_s});
    // Both order calls join into one parameter, in call order, and nullslast is written only where
    // the third argument was given. The range is inclusive at both ends: 250 to 499 becomes offset
    // 250 and limit 499 - 250 + 1 = 250.
    out.push_back({"order_range",
                   [](BackendClient& c) {
                       return drop(c.from(u"tipos_negocio"_s)
                                       .select(u"id_tipo_negocio, nombre"_s)
                                       .order(u"nombre"_s, false, false)
                                       .order(u"id_tipo_negocio"_s)
                                       .range(250, 499)
                                       .execute());
                   },
                   "GET",
                   u"/rest/v1/tipos_negocio?select=id_tipo_negocio,nombre"
                   u"&order=nombre.desc.nullslast,id_tipo_negocio.asc&offset=250&limit=250"_s});
    // A limit without a range sends no offset, and a descending order without the third argument
    // gets no nulls suffix.
    out.push_back({"limit",
                   [](BackendClient& c) {
                       return drop(c.from(u"versiones_app"_s).select().order(u"build_number"_s, false).limit(1).execute());
                   },
                   "GET", u"/rest/v1/versiones_app?select=*&order=build_number.desc&limit=1"_s});
    // A write that does not ask for rows back says return=minimal. A single object gets no columns
    // parameter, unlike the arrays below.
    out.push_back({"insert_one_minimal",
                   [](BackendClient& c) {
                       return drop(c.from(u"citas_agenda"_s).insert(QJsonObject{{u"id_venta"_s, u"v"_s}}).execute());
                   },
                   "POST", u"/rest/v1/citas_agenda"_s, "return=minimal", "application/json", R"({"id_venta":"v"})"});
    // The two rows have different keys, so columns must name the union, "a" and "b"; taking the
    // keys of the first row alone would leave out b. The body itself is sent as given, without
    // filling the gaps.
    out.push_back({"insert_many_union_of_columns",
                   [](BackendClient& c) {
                       return drop(c.from(u"t"_s)
                                       .insert(QJsonArray{QJsonObject{{u"a"_s, 1}}, QJsonObject{{u"b"_s, 2}}})
                                       .execute());
                   },
                   "POST", u"/rest/v1/t?columns=\"a\",\"b\""_s, "return=minimal", "application/json",
                   R"([{"a":1},{"b":2}])"});
    // A select after an insert does two things: it adds the select parameter and turns
    // return=minimal into return=representation.
    out.push_back({"insert_returning",
                   [](BackendClient& c) {
                       return drop(c.from(u"t"_s).insert(QJsonObject{{u"a"_s, 1}}).select(u"id"_s).execute());
                   },
                   "POST", u"/rest/v1/t?select=id"_s, "return=representation", "application/json", R"({"a":1})"});
    // The conflict columns lose their blank as a select list does. Prefer is compared as one
    // string, so the order of its parts counts: resolution first, then return.
    out.push_back({"upsert_merge_on_conflict",
                   [](BackendClient& c) {
                       backendkit::UpsertOptions o;
                       o.onConflict = u"id, id_negocio"_s;
                       return drop(c.from(u"empleados_negocio"_s).upsert(QJsonObject{{u"id"_s, u"e"_s}}, o).execute());
                   },
                   "POST", u"/rest/v1/empleados_negocio?on_conflict=id,id_negocio"_s,
                   "resolution=merge-duplicates,return=minimal", "application/json", R"({"id":"e"})"});
    // Each option changes one part of Prefer: ignoreDuplicates swaps the resolution, and
    // defaultToNull = false appends missing=default. An array of one row still gets the columns
    // parameter.
    out.push_back({"upsert_ignore_duplicates_missing_default",
                   [](BackendClient& c) {
                       backendkit::UpsertOptions o;
                       o.ignoreDuplicates = true;
                       o.defaultToNull = false;
                       return drop(c.from(u"t"_s).upsert(QJsonArray{QJsonObject{{u"id"_s, 1}}}, o).execute());
                   },
                   "POST", u"/rest/v1/t?columns=\"id\""_s, "resolution=ignore-duplicates,return=minimal,missing=default",
                   "application/json", R"([{"id":1}])"});
    // The filter goes into the query and the new values into the body; the blank inside "en
    // camino" is data and has to stay.
    out.push_back({"update",
                   [](BackendClient& c) {
                       return drop(c.from(u"ventas"_s)
                                       .update(QJsonObject{{u"estado_pedido"_s, u"en camino"_s}})
                                       .eq(u"id_venta"_s, u"v"_s)
                                       .execute());
                   },
                   "PATCH", u"/rest/v1/ventas?id_venta=eq.v"_s, "return=minimal", "application/json",
                   R"({"estado_pedido":"en camino"})"});
    // With no body given, the case also expects an empty Content-Type. Plain list items such as a
    // and b stay unquoted.
    out.push_back({"delete_not_in",
                   [](BackendClient& c) {
                       return drop(c.from(u"producto_variantes"_s)
                                       .delete_()
                                       .eq(u"id_producto"_s, u"p"_s)
                                       .notIn(u"id_variante"_s, QStringList{u"a"_s, u"b"_s})
                                       .execute());
                   },
                   "DELETE", u"/rest/v1/producto_variantes?id_producto=eq.p&id_variante=not.in.(a,b)"_s,
                   "return=minimal"});
    // Only the request matters here, so a BackendRequestError raised over the reply is swallowed;
    // the request has to be recorded all the same. The Accept value is what asks for one object in
    // place of an array.
    out.push_back({"single_asks_for_object",
                   [](BackendClient& c) -> QCoro::Task<> {
                       try {
                           co_await c.from(u"ventas"_s).select().eq(u"id_venta"_s, u"v"_s).single();
                       } catch (const backendkit::BackendRequestError&) {
                       }
                   },
                   "GET", u"/rest/v1/ventas?select=*&id_venta=eq.v"_s, "", "application/vnd.pgrst.object+json"});
    // The arguments travel as the JSON body of a POST, and no Prefer is sent. Here params is a
    // local of the coroutine, so it stays alive until the awaited call has finished.
    out.push_back({"rpc",
                   [](BackendClient& c) -> QCoro::Task<> {
                       const QJsonObject params{{u"p_id_venta"_s, u"v"_s}};
                       co_await c.rpc(u"fn_cancelar_pedido"_s, params);
                   },
                   "POST", u"/rest/v1/rpc/fn_cancelar_pedido"_s, "", "application/json", R"({"p_id_venta":"v"})"});
    // Functions live under /functions/v1 and not /rest/v1, though they share the client and its
    // base address.
    out.push_back({"edge_function",
                   [](BackendClient& c) -> QCoro::Task<> {
                       const QJsonObject body{{u"id"_s, 1}};
                       co_await c.functions().invoke(u"enviar-ticket"_s, body);
                   },
                   "POST", u"/functions/v1/enviar-ticket"_s, "", "application/json", R"({"id":1})"});
    return out;
}

class RequestBuilding : public ::testing::TestWithParam<Case> {};

TEST_P(RequestBuilding, BuildsTheWireRequest) {
    const Case& c = GetParam();
    // A new fixture for each case keeps the recorder empty at the start, so the count of one below
    // also shows that a chain does not send its request twice.
    Fixture f;
    await(c.run(f.client));
    // This has to stop the test when it fails, since the checks after it read the last recorded
    // request.
    ASSERT_EQ(f.http->requests.size(), 1);
    const auto& r = f.http->last();
    EXPECT_EQ(r.method, QByteArray(c.method));
    // The target is compared after decoding to keep the table readable, so this says nothing about
    // escaping; the RequestEncoding tests look at the encoded form.
    EXPECT_EQ(decodedTarget(r), c.target);
    EXPECT_EQ(r.header("Prefer"), c.prefer);
    EXPECT_EQ(r.header("Accept"), c.accept);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("Content-Type"), c.body.isEmpty() ? QByteArray() : QByteArray("application/json"));
    EXPECT_EQ(r.url.host(), u"127.0.0.1"_s);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, RequestBuilding, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A bare plus sign may be read as a blank by the receiver, and a bare ampersand would start a new
// parameter and cut the value after "Ana ". The colons of the timestamp are expected to stay as
// they are.
TEST(RequestEncoding, ReservedCharactersOfValuesAreEscaped) {
    Fixture f;
    await(f.client.from(u"ventas"_s)
              .select()
              .eq(u"creado_en"_s, u"2026-03-01T00:00:00+00:00"_s)
              .eq(u"nombre"_s, u"Ana & Luis = 100%"_s)
              .execute());
    const QByteArray encoded = f.http->last().url.toEncoded();
    EXPECT_TRUE(encoded.contains("creado_en=eq.2026-03-01T00:00:00%2B00:00")) << encoded.constData();
    EXPECT_TRUE(encoded.contains("nombre=eq.Ana%20%26%20Luis%20%3D%20100%25")) << encoded.constData();
}

// Comma, quote and closing bracket each force quotes round an item, and an inner quote gets a
// backslash: d"e becomes "d\"e". Numbers and booleans stay bare. The raw string needs its x
// delimiter because the expected text itself contains a bracket followed by a quote.
TEST(RequestEncoding, QuotesListItemsThatCarryReservedCharacters) {
    EXPECT_EQ(backendkit::detail::filterListText(QJsonArray{u"a"_s, u"b,c"_s, u"d\"e"_s, u"f)"_s, 3, true}),
              uR"x((a,"b,c","d\"e","f)",3,true))x"_s);
    // JSON numbers are doubles, so a whole one must print without a fraction to match an integer
    // column, and 0.1 must not show its binary rounding.
    EXPECT_EQ(backendkit::detail::filterValueText(QJsonValue(2.0)), u"2"_s);
    EXPECT_EQ(backendkit::detail::filterValueText(QJsonValue(0.1)), u"0.1"_s);
}

// The source captures token and asked by reference; both are declared before the client and so
// outlive it. Changing token between two requests shows which value each of them used.
TEST(Credentials, TokenFromTheSourceElseThePublicKey) {
    auto http = std::make_shared<RecordingHttpClient>();
    std::optional<QString> token = u"user-token"_s;
    int asked = 0;
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"public-key"_s, http,
                         [&]() -> QCoro::Task<std::optional<QString>> {
                             ++asked;
                             co_return token;
                         });
    await(client.from(u"t"_s).select().execute());
    EXPECT_EQ(http->last().header("apikey"), "public-key");
    EXPECT_EQ(http->last().header("Authorization"), "Bearer user-token");

    // An empty optional means nobody is signed in: Authorization falls back to the public key,
    // while apikey is the public key in both cases.
    token.reset();
    await(client.rpc(u"fn"_s).execute());
    EXPECT_EQ(http->last().header("apikey"), "public-key");
    EXPECT_EQ(http->last().header("Authorization"), "Bearer public-key");
    EXPECT_EQ(asked, 2);  // asked for every request, never cached
}

TEST(Credentials, FailingTokenSourceFailsTheRequest) {
    auto http = std::make_shared<RecordingHttpClient>();
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s, http,
                         []() -> QCoro::Task<std::optional<QString>> {
                             throw std::runtime_error("sin token");
                             // Never reached, but its co_return makes the lambda a coroutine. The
                             // exception is therefore kept in the task and comes out when the
                             // client awaits it, not at the call itself.
                             co_return std::nullopt;
                         });
    EXPECT_THROW(await(client.from(u"t"_s).select().execute()), std::runtime_error);
    EXPECT_TRUE(http->requests.isEmpty());  // nothing goes out as anonymous instead
}

// Checks the default first, then the override on a list read and on a single() read, where timeout
// is called after single().
TEST(Timeouts, PerRequestLimitOverridesTheClientDefault) {
    auto http = std::make_shared<RecordingHttpClient>();
    backendkit::BackendClientOptions options;
    options.requestTimeout = std::chrono::seconds(7);
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s, http, {}, options);
    await(client.from(u"t"_s).select().execute());
    EXPECT_EQ(http->last().timeout, std::chrono::seconds(7));
    await(client.from(u"t"_s).select().timeout(std::chrono::milliseconds(1500)).execute());
    EXPECT_EQ(http->last().timeout, std::chrono::milliseconds(1500));
    // Queues an object as the reply, since single() expects one object and not an array.
    http->reply(200, "{}");
    await(client.from(u"t"_s).select().single().timeout(std::chrono::seconds(2)).execute());
    EXPECT_EQ(http->last().timeout, std::chrono::seconds(2));
}

// The base path has to survive with no doubled slash, although the address ends in one. The
// realtime address follows the scheme, https to wss and http to ws, and keeps an explicit port.
TEST(BaseAddress, KeepsAPathPrefixAndDerivesTheRealtimeEndpoint) {
    auto http = std::make_shared<RecordingHttpClient>();
    BackendClient client(QUrl(u"https://example.test/base/"_s), u"k"_s, http);
    await(client.from(u"t"_s).select().execute());
    EXPECT_EQ(http->last().url.path(), u"/base/rest/v1/t"_s);
    EXPECT_EQ(BackendClient::realtimeEndpoint(QUrl(u"https://example.test/base/"_s)).toString(),
              u"wss://example.test/base/realtime/v1/websocket"_s);
    EXPECT_EQ(BackendClient::realtimeEndpoint(QUrl(u"http://127.0.0.1:54321"_s)).toString(),
              u"ws://127.0.0.1:54321/realtime/v1/websocket"_s);
}

}  // namespace
