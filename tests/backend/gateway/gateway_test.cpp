// The gateway seen from outside: REST grammar, embedding, single-object
// statuses, writes, errors, token refusal, row security and realtime delivery.

#include "backend_fixture.h"
#include "test_support.h"

#include <QCoro/QCoroNetworkReply>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

#include <gtest/gtest.h>
#include "case_names.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

// What send() hands back after a request has finished, whatever its status. The raw body stays
// beside the parsed value so that failed checks can print it. code() and message() read an error
// object; on a list or a scalar toObject() gives an empty object, so both return an empty string.
struct Reply {
    int status = 0;
    QByteArray body;
    QJsonValue json;
    // QByteArray keys compare by case, so a lookup has to be written as "content-range". A header
    // that did not come reads as an empty value.
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QString code() const { return json.toObject().value(u"code"_s).toString(); }
    QString message() const { return json.toObject().value(u"message"_s).toString(); }
};

// The parameters are taken by value because the coroutine suspends at co_await, and copies in its
// frame cannot dangle if the caller's temporaries go. Only nam is a pointer, so the manager must
// outlive the task.
QCoro::Task<Reply> send(QNetworkAccessManager* nam, QByteArray method, QString pathAndQuery, QString token,
                        QByteArray body, QList<QPair<QByteArray, QByteArray>> headers) {
    auto& be = BackendFixture::instance();
    QNetworkRequest req(QUrl(be.baseUrl() + pathAndQuery));
    req.setRawHeader("apikey", be.anonKey().toLatin1());
    // An empty token sends no Authorization header at all, leaving the apikey as the only
    // credential. That is how the anonymous role is tested.
    if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The caller's headers go last because setRawHeader replaces an earlier one of the same name.
    for (const auto& h : headers) req.setRawHeader(h.first, h.second);
    QNetworkReply* r = nam->sendCustomRequest(req, method, body);
    // Waiting ends when the reply finishes, on an HTTP error too, so a 406 is read just like a
    // 200. If no HTTP response came, the status attribute is missing and the status becomes 0.
    co_await r;
    Reply out;
    out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // readAll() drains the reply, so everything after this works on the saved copy.
    out.body = r->readAll();
    for (const auto& p : r->rawHeaderPairs()) out.headers.insert(p.first.toLower(), p.second);
    const QJsonDocument doc = QJsonDocument::fromJson(out.body);
    out.json = doc.isArray() ? QJsonValue(doc.array()) : doc.isObject() ? QJsonValue(doc.object()) : QJsonValue();
    // A scalar body such as 15 does not parse as a document, so it is parsed again as [15] and its
    // first element taken. An empty body, as with a 204, is left out and json stays null; text
    // that is not JSON fails both ways and also leaves it null.
    if (doc.isNull() && !out.body.isEmpty()) {
        // Scalars (RPC results) are not documents on their own.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + out.body + "]");
        if (wrapped.isArray()) out.json = wrapped.array().first();
    }
    // The reply is released later, through the event loop, because this code may be running from
    // one of its own signals.
    r->deleteLater();
    co_return out;
}

// One set of tables, functions and tokens serves the whole suite, and the tests write to it.
// SeguridadPorNegocio counts exactly the five seed rows, so tests declared before it have to
// remove what they insert. The later realtime tests leave some rows behind and therefore look for
// their own rows by name or by filter.
class GatewayTest : public ::testing::Test {
protected:
    // The order matters: tables come before rows, and parents before the children that reference
    // them. It also runs for GatewayRealtimeFrames, which inherits it, and then gives all the
    // static names new values.
    static void SetUpTestSuite() {
        auto& be = BackendFixture::instance();
        // A fresh piece of a uuid keeps the names of two runs in one database apart. The names go
        // into SQL unquoted, hence the prefix that starts with a letter and is in lower case,
        // since PostgreSQL folds unquoted names.
        const QString s = BackendFixture::newUuid().left(8);
        padre = u"gwt_"_s + s + u"_padre"_s;
        hijo = u"gwt_"_s + s + u"_hijo"_s;
        fnSuma = u"fn_gwt_"_s + s + u"_suma"_s;
        fnRegla = u"fn_gwt_"_s + s + u"_regla"_s;
        fnLista = u"fn_gwt_"_s + s + u"_lista"_s;
        reservado = u"gwt_"_s + s + u"_reservado"_s;
        negA = BackendFixture::newUuid();
        negB = BackendFixture::newUuid();
        // The markers follow the order of arg(): %1 padre, %2 hijo, %3 to %5 the functions, %6
        // reservado. The bare % in the raise text survives because no digit follows it. hijo has
        // two foreign keys to padre, which the ambiguity test needs, and the unique key on
        // (id_negocio, nombre) serves the upserts. reservado grants select on three columns only,
        // so secreto stays unreadable for authenticated.
        be.exec(QStringLiteral(R"(
create table public.%1 (id uuid primary key default gen_random_uuid(), nombre text not null,
  id_negocio uuid, n int, etiquetas text[], datos jsonb, creado_en timestamptz default now(),
  constraint %1_nombre_key unique (id_negocio, nombre));
create table public.%2 (id bigserial primary key, id_padre uuid references public.%1(id),
  id_otro_padre uuid, texto text, pagado boolean default false, id_negocio uuid,
  constraint %2_otro_fkey foreign key (id_otro_padre) references public.%1(id));
alter table public.%1 enable row level security;
alter table public.%2 enable row level security;
create policy negocio on public.%1 using (id_negocio = auth.id_negocio()) with check (id_negocio = auth.id_negocio());
create policy negocio on public.%2 using (id_negocio = auth.id_negocio()) with check (id_negocio = auth.id_negocio());
grant select, insert, update, delete on public.%1, public.%2 to authenticated;
grant usage on sequence public.%2_id_seq to authenticated;
select realtime.enable('public.%1');
create table public.%6 (id bigserial primary key, id_negocio uuid, nombre text, secreto text);
alter table public.%6 enable row level security;
create policy negocio on public.%6 using (id_negocio = auth.id_negocio());
grant select (id, id_negocio, nombre) on public.%6 to authenticated;
select realtime.enable('public.%6');
create function public.%3(p_a int, p_b int default 10) returns int language sql as $$ select p_a + p_b $$;
create function public.%4(p_texto text) returns void language plpgsql as $$
  begin raise exception 'La venta % no existe', p_texto; end $$;
create function public.%5(p_min int) returns setof public.%1 language sql stable as
  $$ select * from public.%1 where n >= p_min order by n $$;
)").arg(padre, hijo, fnSuma, fnRegla, fnLista, reservado));
        // Business A: four parents, children on "uno"; business B: one parent.
        be.exec(QStringLiteral("insert into public.%1(id, nombre, id_negocio, n, etiquetas, datos) values "
                               "('00000000-0000-4000-8000-000000000001', 'uno', $1, 1, '{rojo,azul}', '{\"k\": \"a\"}'),"
                               "('00000000-0000-4000-8000-000000000002', 'dos', $1, 2, '{verde}', '{\"k\": \"b\"}'),"
                               "('00000000-0000-4000-8000-000000000003', 'tres, y más', $1, null, '{}', null),"
                               "('00000000-0000-4000-8000-000000000004', 'Cuatro', $1, 4, null, null),"
                               "('00000000-0000-4000-8000-000000000005', 'ajeno', $2, 5, null, null)")
                    .arg(padre),
                {negA, negB});
        // Both children hang on "uno" through id_padre, but only 'a' is paid and only 'a' points
        // to "dos" through id_otro_padre. The embedding tests rest on these differences, and on
        // 'a' getting the lower serial id.
        be.exec(QStringLiteral("insert into public.%1(id_padre, id_otro_padre, texto, pagado, id_negocio) values "
                               "('00000000-0000-4000-8000-000000000001', '00000000-0000-4000-8000-000000000002', 'a', true, $1),"
                               "('00000000-0000-4000-8000-000000000001', null, 'b', false, $1)")
                    .arg(hijo),
                {negA});
        // Each token's identity owns its business.
        be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Pasarela A', 'uid-a'), "
                "($2::uuid, 'Pasarela B', 'uid-b') on conflict (id) do nothing"_s,
                {negA, negB});
        // The two tokens differ in user and business, so under the policies tokenA sees the four
        // rows of negA and tokenB only "ajeno".
        tokenA = be.mintToken(u"uid-a"_s, u"authenticated"_s, negA);
        tokenB = be.mintToken(u"uid-b"_s, u"authenticated"_s, negB);
    }
    static void TearDownTestSuite() {
        auto& be = BackendFixture::instance();
        // The cascade on padre already takes fnLista with it, because that function returns the
        // table's row type; "if exists" lets its own drop pass. Dropping functions by bare name
        // works as long as no name is overloaded.
        be.exec(QStringLiteral("drop table if exists public.%2, public.%1, public.%6 cascade; drop function if exists public.%3; "
                               "drop function if exists public.%4; drop function if exists public.%5")
                    .arg(padre, hijo, fnSuma, fnRegla, fnLista, reservado));
    }

    // Runs send() to its end before returning, so a test reads as plain sequential code. The
    // default token is evaluated at each call and so follows the current suite's tokenA; passing
    // QString() explicitly means no bearer.
    Reply call(const QByteArray& method, const QString& path, const QString& token = tokenA,
               const QByteArray& body = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        return testing_support::await(send(&nam_, method, path, token, body, headers));
    }
    Reply get(const QString& path, const QString& token = tokenA,
              const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        return call("GET", path, token, {}, headers);
    }
    // Keeps the order of the rows, so comparing with a list also checks the sorting. A reply that
    // is not an array gives an empty list, so where no rows are expected the status has to be
    // checked as well.
    static QStringList names(const Reply& r, const QString& key = u"nombre"_s) {
        QStringList out;
        for (const auto& v : r.json.toArray()) out << v.toObject().value(key).toString();
        return out;
    }

    // Static because SetUpTestSuite() is static and fills them before the first test object
    // exists.
    static inline QString padre, hijo, fnSuma, fnRegla, fnLista, reservado, negA, negB, tokenA, tokenB;
    // A member of the fixture, so each test starts with a new manager and no connections from the
    // test before.
    QNetworkAccessManager nam_;
};

struct FilterCase {
    // Added to the URL as it stands, so characters with a meaning in a URL must already be
    // percent-encoded.
    const char* query;
    QStringList expected;  // in order (every query orders by id)
};

// Runs as business A, whose rows by id are uno (n 1), dos (2), "tres, y más" (null) and Cuatro
// (4). The null row drops out of every comparison on n: n=gt.1 gives dos and Cuatro, and only
// is.null finds the third.
TEST_F(GatewayTest, FiltrosDelGramatica) {
    // In the nested or, "dos" passes n.gte.2 but has no t in its name, so only uno and Cuatro
    // remain. A value with a comma needs quotes inside in.(). The encoded quote and semicolon must
    // arrive as plain text that equals no name, giving 200 with no rows, and an empty in.() is
    // likewise valid and matches nothing.
    const FilterCase cases[] = {
        {"nombre=eq.dos", {"dos"}},
        {"nombre=neq.dos", {"uno", "tres, y más", "Cuatro"}},
        {"n=gt.1", {"dos", "Cuatro"}},
        {"n=gte.2&n=lte.4", {"dos", "Cuatro"}},
        {"n=lt.2", {"uno"}},
        {"nombre=like.*o*", {"uno", "dos", "Cuatro"}},
        {"nombre=like.C*", {"Cuatro"}},
        {"nombre=ilike.c*", {"Cuatro"}},
        {"n=is.null", {"tres, y más"}},
        {"n=not.is.null", {"uno", "dos", "Cuatro"}},
        {"nombre=in.(uno,\"tres, y más\")", {"uno", "tres, y más"}},
        {"nombre=not.in.(uno,dos)", {"tres, y más", "Cuatro"}},
        {"or=(n.eq.1,nombre.eq.Cuatro)", {"uno", "Cuatro"}},
        {"or=(n.eq.1,and(n.gte.2,nombre.like.*t*))", {"uno", "Cuatro"}},
        {"and=(n.gte.1,or(nombre.eq.uno,nombre.eq.dos))", {"uno", "dos"}},
        {"not.or=(n.eq.1,n.is.null)", {"dos", "Cuatro"}},
        {"etiquetas=cs.{rojo}", {"uno"}},
        {"datos->>k=eq.b", {"dos"}},
        {"nombre=eq.uno%27%3B%20drop%20table%20x%3B--", {}},
        {"n=in.()", {}},
    };
    for (const auto& c : cases) {
        const Reply r = get(u"/rest/v1/"_s + padre + u"?select=nombre&order=id&"_s + QString::fromUtf8(c.query));
        // Needed beside the names: an error body is not an array and would pass for the cases that
        // expect no rows.
        EXPECT_EQ(r.status, 200) << c.query << " " << r.body.constData();
        EXPECT_EQ(names(r), c.expected) << c.query;
    }
}

TEST_F(GatewayTest, OrdenLimiteYRango) {
    // Descending puts 4, 2, 1 first; nullslast moves the null row to the end, where PostgreSQL
    // would by default start with it.
    Reply r = get(u"/rest/v1/"_s + padre + u"?select=nombre&order=n.desc.nullslast"_s);
    EXPECT_EQ(names(r), (QStringList{"Cuatro", "dos", "uno", "tres, y más"}));
    // With nulls first the order is null, 1, 2, 4. Skipping one and taking two gives uno and dos.
    r = get(u"/rest/v1/"_s + padre + u"?select=nombre&order=n.asc.nullsfirst&limit=2&offset=1"_s);
    EXPECT_EQ(names(r), (QStringList{"uno", "dos"}));
    // Range counts from zero and includes both ends, so 1-2 means the second and third row. With
    // count=exact the total of visible rows joins the header as 1-2/4, and because that is only
    // part of them the status is 206.
    r = get(u"/rest/v1/"_s + padre + u"?select=nombre&order=id"_s, tokenA, {{"Range", "1-2"}, {"Prefer", "count=exact"}});
    EXPECT_EQ(names(r), (QStringList{"dos", "tres, y más"}));
    EXPECT_EQ(r.headers.value("content-range"), "1-2/4");
    EXPECT_EQ(r.status, 206);
}

TEST_F(GatewayTest, EmbebidosConAliasPistasEInner) {
    // One-to-many through the only FK named by a hint, alias, nested many-to-one.
    Reply r = get(u"/rest/v1/"_s + padre + u"?select=nombre,hijos:"_s + hijo + u"!"_s + hijo +
                  u"_id_padre_fkey(texto,padre:"_s + padre + u"!"_s + hijo + u"_id_padre_fkey(nombre))&order=id&limit=2"_s);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QJsonArray rows = r.json.toArray();
    // limit=2 applies to the parents, leaving uno and dos; it does not limit the embedded
    // children.
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray hijos = rows[0].toObject().value(u"hijos"_s).toArray();
    ASSERT_EQ(hijos.size(), 2);
    // From child back to parent the relation is many-to-one, so the embedded value is an object
    // and not an array.
    EXPECT_EQ(hijos[0].toObject().value(u"padre"_s).toObject().value(u"nombre"_s).toString(), u"uno"_s);
    // "dos" is referenced by child 'a', but through id_otro_padre. The hint picks the id_padre
    // key, so its list must be empty, and it is an empty array rather than null.
    EXPECT_TRUE(rows[1].toObject().value(u"hijos"_s).toArray().isEmpty());

    // Two FKs between the tables: without a hint the embedding is ambiguous.
    r = get(u"/rest/v1/"_s + hijo + u"?select=*,"_s + padre + u"(nombre)"_s);
    // Both id_padre and id_otro_padre lead from hijo to padre, so the gateway reports the choice
    // with status 300 instead of picking one.
    EXPECT_EQ(r.status, 300);
    EXPECT_EQ(r.code(), u"PGRST201"_s);
    // Naming the second constraint settles it. Ordered by id, 'a' comes first and leads to "dos".
    r = get(u"/rest/v1/"_s + hijo + u"?select=texto,otro:"_s + padre + u"!"_s + hijo + u"_otro_fkey(nombre)&order=id"_s);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    EXPECT_EQ(r.json.toArray()[0].toObject().value(u"otro"_s).toObject().value(u"nombre"_s).toString(), u"dos"_s);
    // Child 'b' has no id_otro_padre. A to-one embedding without a match is null, and the child
    // row itself stays in the result.
    EXPECT_TRUE(r.json.toArray()[1].toObject().value(u"otro"_s).isNull());

    // !inner keeps parents with a matching child; filters on the embedded path apply to it.
    r = get(u"/rest/v1/"_s + padre + u"?select=nombre,h:"_s + hijo + u"!"_s + hijo + u"_id_padre_fkey!inner(texto)&h.pagado=eq.true"_s);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    // Only "uno" has a paid child; without !inner the other three parents would be listed too,
    // with empty lists.
    EXPECT_EQ(names(r), QStringList{"uno"});
    // The filter also thins the embedded list: of the children 'a' and 'b' only the paid 'a' is
    // left. It is addressed by the alias h, not by the table name.
    EXPECT_EQ(r.json.toArray()[0].toObject().value(u"h"_s).toArray().size(), 1);

    // No foreign key leads to a relation called nada, so the request fails as a whole instead of
    // leaving the embedding out.
    r = get(u"/rest/v1/"_s + padre + u"?select=*,nada(*)"_s);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.code(), u"PGRST200"_s);
}

TEST_F(GatewayTest, SeleccionConAliasCastYRutaJson) {
    Reply r = get(u"/rest/v1/"_s + padre + u"?select=nom:nombre,n::text,clave:datos->>k&nombre=eq.dos"_s);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QJsonObject o = r.json.toArray().first().toObject();
    EXPECT_EQ(o.value(u"nom"_s).toString(), u"dos"_s);
    // toString() on a JSON number gives an empty string, so getting "2" proves that the cast to
    // text took effect.
    EXPECT_EQ(o.value(u"n"_s).toString(), u"2"_s);
    EXPECT_EQ(o.value(u"clave"_s).toString(), u"b"_s);
    // Without an alias a json path is named by its last step.
    const struct {
        // The select list under test; the key beside it is the name the gateway has to give the
        // column when there is no alias.
        const char* select;
        const char* key;
        // Null stands for a path that leads nowhere: datos of "dos" is {"k": "b"}, so datos->x is
        // missing and the step after it yields null, not an error.
        QJsonValue value;
    } paths[] = {{"datos->>k", "k", u"b"_s}, {"datos->k", "k", u"b"_s}, {"datos->x->>y", "y", QJsonValue::Null},
                 {"nombre,datos->x->k", "k", QJsonValue::Null}};
    for (const auto& p : paths) {
        r = get(u"/rest/v1/"_s + padre + u"?select="_s + QString::fromUtf8(p.select) + u"&nombre=eq.dos"_s);
        ASSERT_EQ(r.status, 200) << p.select << " " << r.body.constData();
        const QJsonObject row = r.json.toArray().first().toObject();
        // The key has to be there even when its value is null. A missing key would read as
        // Undefined, which is not equal to Null.
        EXPECT_TRUE(row.contains(QString::fromUtf8(p.key))) << p.select << " " << r.body.constData();
        EXPECT_EQ(row.value(QString::fromUtf8(p.key)), p.value) << p.select;
    }
    // Anything but a type name after "::" is refused before it reaches SQL.
    r = get(u"/rest/v1/"_s + padre + u"?select=n::text%20from%20pg_authid"_s);
    // The text decodes to "n::text from pg_authid". The code is the gateway's own parse error
    // rather than an SQLSTATE, which shows that its parser stopped the request.
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.code(), u"PGRST100"_s);
    // Decodes to a quoted name followed by ;select, which is no valid column item either.
    r = get(u"/rest/v1/"_s + padre + u"?select=%22nombre%22%3Bselect"_s);
    EXPECT_EQ(r.status, 400);
}

TEST_F(GatewayTest, ObjetoUnicoConCeroUnoYDosFilas) {
    // This Accept value asks for one bare object in place of a list, and makes any row count other
    // than one an error.
    const QList<QPair<QByteArray, QByteArray>> single = {{"Accept", "application/vnd.pgrst.object+json"}};
    Reply r = get(u"/rest/v1/"_s + padre + u"?nombre=eq.nadie"_s, tokenA, single);
    EXPECT_EQ(r.status, 406);
    EXPECT_EQ(r.code(), u"PGRST116"_s);
    r = get(u"/rest/v1/"_s + padre + u"?nombre=eq.uno"_s, tokenA, single);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json.toObject().value(u"n"_s).toInt(), 1);
    // Three rows of A have n of 1 or more: uno, dos and Cuatro. Too many rows gives the same 406
    // and code as none at all.
    r = get(u"/rest/v1/"_s + padre + u"?n=gte.1"_s, tokenA, single);
    EXPECT_EQ(r.status, 406);
    EXPECT_EQ(r.code(), u"PGRST116"_s);
    // maybeSingle: the plain list with zero rows.
    r = get(u"/rest/v1/"_s + padre + u"?nombre=eq.nadie&limit=1"_s);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.json.toArray().isEmpty());
}

// Follows one row through its life: inserted with n 10, refused as a duplicate, merged to 11,
// skipped, patched to 12 and deleted. Each step relies on the state the step before left.
TEST_F(GatewayTest, EscriturasUpsertYConteo) {
    const QList<QPair<QByteArray, QByteArray>> repr = {{"Prefer", "return=representation"}};
    const QString id = BackendFixture::newUuid();
    const QByteArray row = QJsonDocument(QJsonObject{{u"id"_s, id}, {u"nombre"_s, u"nuevo"_s}, {u"id_negocio"_s, negA}, {u"n"_s, 10}})
                               .toJson(QJsonDocument::Compact);
    Reply r = call("POST", u"/rest/v1/"_s + padre + u"?select=id,nombre"_s, tokenA, row, repr);
    ASSERT_EQ(r.status, 201) << r.body.constData();
    EXPECT_EQ(r.json.toArray()[0].toObject().value(u"nombre"_s).toString(), u"nuevo"_s);

    // The same body again collides on the primary key and on (id_negocio, nombre). The database's
    // unique violation 23505 comes through as the code and maps to 409.
    r = call("POST", u"/rest/v1/"_s + padre, tokenA, row);
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.code(), u"23505"_s);

    // Merge on the given conflict columns changes the row in place.
    const QByteArray merged = QJsonDocument(QJsonObject{{u"id_negocio"_s, negA}, {u"nombre"_s, u"nuevo"_s}, {u"n"_s, 11}})
                                  .toJson(QJsonDocument::Compact);
    // The body carries no id, so the conflict can only be found through the columns named in
    // on_conflict.
    r = call("POST", u"/rest/v1/"_s + padre + u"?on_conflict=id_negocio,nombre"_s, tokenA, merged,
             {{"Prefer", "return=representation,resolution=merge-duplicates"}});
    ASSERT_EQ(r.status, 201) << r.body.constData();
    // The id is still the first insert's, so the existing row was updated and no new one was
    // created with a generated id.
    EXPECT_EQ(r.json.toArray()[0].toObject().value(u"id"_s).toString(), id);
    EXPECT_EQ(r.json.toArray()[0].toObject().value(u"n"_s).toInt(), 11);
    r = call("POST", u"/rest/v1/"_s + padre + u"?on_conflict=id_negocio,nombre"_s, tokenA, merged,
             {{"Prefer", "return=representation,resolution=ignore-duplicates"}});
    // A skipped row still answers 201, but the representation is empty because nothing was
    // written.
    EXPECT_EQ(r.status, 201);
    EXPECT_TRUE(r.json.toArray().isEmpty());

    // With the object Accept header a write that touches exactly one row returns that row itself,
    // not a list around it.
    r = call("PATCH", u"/rest/v1/"_s + padre + u"?id=eq."_s + id, tokenA, R"({"n": 12})",
             {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(r.status, 200) << r.body.constData();
    EXPECT_EQ(r.json.toObject().value(u"n"_s).toInt(), 12);

    // A single-object write touching two rows fails and changes nothing.
    r = call("PATCH", u"/rest/v1/"_s + padre + u"?n=in.(1,2)"_s, tokenA, R"({"n": 99})",
             {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    // n=in.(1,2) matches uno and dos, which is more than the single object asked for.
    EXPECT_EQ(r.status, 406);
    EXPECT_EQ(r.code(), u"PGRST116"_s);
    // Asks the database through the fixture rather than the gateway: the 406 alone would not prove
    // that the update was rolled back.
    EXPECT_EQ(BackendFixture::instance().query(QStringLiteral("select 1 from public.%1 where n = 99").arg(padre)).size(), 0);

    r = call("DELETE", u"/rest/v1/"_s + padre + u"?id=eq."_s + id, tokenA, {}, {{"Prefer", "count=exact"}});
    // No representation was asked for, so the answer has no body.
    EXPECT_EQ(r.status, 204);
    // No rows are returned, hence the * in place of a range; the 1 is the number of rows deleted.
    // The table is now back to its seed rows.
    EXPECT_EQ(r.headers.value("content-range"), "*/1");
}

// Without a filter on the table itself an update or delete would reach every
// row the token may see: refused before anything is written.
TEST_F(GatewayTest, ModificarOBorrarSinFiltroSeRechaza) {
    // Method and query suffix. select, order and limit shape the answer but narrow nothing, so
    // they do not count as filters.
    const char* const cases[][2] = {
        {"PATCH", ""},
        {"DELETE", ""},
        {"PATCH", "?select=id"},
        {"DELETE", "?order=id&limit=1"},
        {"DELETE", "?hijo.id=eq.1"},  // a filter on an embed is not one on the table
    };
    auto& be = BackendFixture::instance();
    // Two figures in one query: the rows with n 77 would reveal a PATCH that got through, the
    // total a DELETE.
    const QString countSql = QStringLiteral("select count(*) filter (where n = 77), count(*) from public.%1").arg(padre);
    const auto before = be.query(countSql);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1]);
        // Only PATCH needs a body, and its 77 is the value that countSql looks for.
        const Reply r = call(c[0], u"/rest/v1/"_s + padre + QString::fromLatin1(c[1]), tokenA,
                             QByteArray(c[0]) == "PATCH" ? QByteArray(R"({"n": 77})") : QByteArray(),
                             {{"Prefer", "return=representation"}});
        EXPECT_EQ(r.status, 400) << r.body.constData();
        EXPECT_EQ(r.message(), u"Se requiere un filtro para modificar o borrar filas."_s);
    }
    // Checked once after all the cases: equal counts mean that none of them wrote anything before
    // being refused.
    EXPECT_EQ(be.query(countSql), before);
    // Any filter on the table lets the write through, even one every row passes.
    const Reply r = call("PATCH", u"/rest/v1/"_s + padre + u"?n=gte.1000"_s, tokenA, R"({"n": 77})");
    // No seed row has n of 1000 or more, so the accepted update changes nothing and the seed data
    // stays as it was. Without return=representation the success status is 204.
    EXPECT_EQ(r.status, 204) << r.body.constData();
}

TEST_F(GatewayTest, InsercionDeVariasFilasConYSinMissingDefault) {
    // Two rows of which only the first has creado_en. The suffix keeps the names of the two
    // requests apart (m1d and m2d, then m1n and m2n), as the unique key on (id_negocio, nombre)
    // would refuse a repeat.
    auto body = [&](const QString& sufijo) {
        return QJsonDocument(QJsonArray{
                   QJsonObject{{u"nombre"_s, u"m1"_s + sufijo}, {u"id_negocio"_s, negA}, {u"creado_en"_s, u"2020-01-01T00:00:00Z"_s}},
                   QJsonObject{{u"nombre"_s, u"m2"_s + sufijo}, {u"id_negocio"_s, negA}}})
            .toJson(QJsonDocument::Compact);
    };
    Reply r = call("POST", u"/rest/v1/"_s + padre + u"?select=nombre,creado_en"_s, tokenA, body(u"d"_s),
                   {{"Prefer", "return=representation,missing=default"}});
    ASSERT_EQ(r.status, 201) << r.body.constData();
    QJsonArray rows = r.json.toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(u"nombre"_s).toString(), u"m1d"_s);
    // A value that is given wins over the column default, also with missing=default.
    EXPECT_TRUE(rows[0].toObject().value(u"creado_en"_s).toString().startsWith(u"2020-01-01"_s));
    EXPECT_FALSE(rows[1].toObject().value(u"creado_en"_s).isNull());  // column default

    r = call("POST", u"/rest/v1/"_s + padre + u"?select=nombre,creado_en"_s, tokenA, body(u"n"_s),
             {{"Prefer", "return=representation"}});
    ASSERT_EQ(r.status, 201) << r.body.constData();
    rows = r.json.toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].toObject().value(u"creado_en"_s).isNull());  // missing key is null
    // In LIKE the underscore stands for any one character, so 'm_%' takes all four inserted rows
    // and no seed row.
    BackendFixture::instance().exec(QStringLiteral("delete from public.%1 where nombre like 'm_%'").arg(padre));
}

TEST_F(GatewayTest, ErroresConCodigoYEstado) {
    // The parent is a fresh uuid that no row has, so the insert breaks the foreign key. The
    // business is A's own, so row security is not what refuses it.
    Reply r = call("POST", u"/rest/v1/"_s + hijo, tokenA,
                   QJsonDocument(QJsonObject{{u"id_padre"_s, BackendFixture::newUuid()}, {u"id_negocio"_s, negA}}).toJson());
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.code(), u"23503"_s);
    // The constraint's name in the message tells which reference failed.
    EXPECT_TRUE(r.message().contains(hijo + u"_id_padre_fkey"_s)) << r.message().toStdString();

    r = call("POST", u"/rest/v1/rpc/"_s + fnRegla, tokenA, R"({"p_texto": "F-1"})");
    // P0001 is what PostgreSQL gives a plain raise exception. The function's own text, with F-1
    // filled in, has to arrive unchanged as the message.
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.code(), u"P0001"_s);
    EXPECT_EQ(r.message(), u"La venta F-1 no existe"_s);

    r = get(u"/rest/v1/no_existe_tabla"_s);
    EXPECT_EQ(r.status, 404);
    r = get(u"/rest/v1/"_s + padre + u"?select=columna_falsa"_s);
    EXPECT_EQ(r.status, 400);
    // The table exists but the column does not, so the code is the database's undefined-column
    // error, with status 400 where a missing table gives 404.
    EXPECT_EQ(r.code(), u"42703"_s);
    r = get(u"/rest/v1/"_s + padre + u"?n=zz.1"_s);
    EXPECT_EQ(r.status, 400);
    // zz is no operator, so the gateway's own grammar refuses the request.
    EXPECT_EQ(r.code(), u"PGRST100"_s);
    r = get(u"/rest/v1/"_s + padre + u"?n=eq.no-es-numero"_s);
    EXPECT_EQ(r.status, 400);
    // Here the filter is well formed and only the value fails to convert to int, so the code comes
    // from PostgreSQL. Compare the unknown operator above.
    EXPECT_EQ(r.code(), u"22P02"_s);
}

TEST_F(GatewayTest, TokensInvalidosSeRechazan) {
    auto& be = BackendFixture::instance();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Correct in everything but exp, which lies ten seconds in the past, so only the expiry check
    // can refuse it.
    const QString expired = be.signClaims(QJsonObject{{u"sub"_s, u"x"_s}, {u"role"_s, u"authenticated"_s},
                                                      {u"id_negocio"_s, negA}, {u"exp"_s, now - 10}});
    // Claims the strongest role but is signed with another secret, so a pass would mean that the
    // signature went unchecked.
    const QString forged = BackendFixture::signClaims(QJsonObject{{u"role"_s, u"service_role"_s}}, u"otro-secreto"_s);
    // Signature and expiry are good; what is refused is the role name itself.
    const QString badRole = be.signClaims(QJsonObject{{u"role"_s, u"postgres"_s}, {u"exp"_s, now + 60}});
    // The last entry is not even shaped like a token. All four must end in the same status and
    // code.
    for (const QString& t : {expired, forged, badRole, u"basura"_s}) {
        const Reply r = get(u"/rest/v1/"_s + padre, t);
        EXPECT_EQ(r.status, 401) << r.body.constData();
        EXPECT_EQ(r.code(), u"PGRST301"_s);
    }
    // No bearer: the public key acts as the anonymous role, which has no grant here.
    const Reply anon = get(u"/rest/v1/"_s + padre, QString());
    EXPECT_EQ(anon.status, 401);
    // This is the database's missing-privilege error, not a token error. For the anonymous role it
    // comes with 401, while a signed-in user gets 403 for the same code, as in
    // SeguridadPorNegocio.
    EXPECT_EQ(anon.code(), u"42501"_s);
}

TEST_F(GatewayTest, SeguridadPorNegocio) {
    Reply r = get(u"/rest/v1/"_s + padre + u"?select=nombre&order=id"_s, tokenB);
    EXPECT_EQ(names(r), QStringList{"ajeno"});
    // Asking for B's row by its id gives an empty list and not an error: a hidden row looks the
    // same as one that does not exist.
    r = get(u"/rest/v1/"_s + padre + u"?id=eq.00000000-0000-4000-8000-000000000005"_s, tokenA);
    EXPECT_TRUE(r.json.toArray().isEmpty());

    // Writing a row of B with A's token is refused; updates and deletes of B's rows touch nothing.
    r = call("POST", u"/rest/v1/"_s + padre, tokenA,
             QJsonDocument(QJsonObject{{u"nombre"_s, u"intruso"_s}, {u"id_negocio"_s, negB}}).toJson());
    // The policy's with check compares the new row's id_negocio with the token's business, and
    // negB is not negA.
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.code(), u"42501"_s);
    r = call("PATCH", u"/rest/v1/"_s + padre + u"?id=eq.00000000-0000-4000-8000-000000000005"_s, tokenA,
             R"({"n": 500})", {{"Prefer", "return=representation"}});
    // The using clause hides the row from the update, so it succeeds on zero rows and the
    // representation is empty.
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.json.toArray().isEmpty());
    r = call("DELETE", u"/rest/v1/"_s + padre + u"?id=eq.00000000-0000-4000-8000-000000000005"_s, tokenA);
    // Reads the row directly after both attempts. A 5 rules out the patch, which would leave 500,
    // and the delete, after which the missing row would read as 0.
    EXPECT_EQ(BackendFixture::instance()
                  .query(QStringLiteral("select n from public.%1 where id = '00000000-0000-4000-8000-000000000005'").arg(padre))
                  .first().toObject().value(u"n"_s).toInt(), 5);

    // The service key bypasses row security.
    r = get(u"/rest/v1/"_s + padre + u"?select=nombre"_s, BackendFixture::instance().serviceKey());
    // Four rows of A and one of B. The exact count also means that earlier tests must have cleaned
    // up after themselves.
    EXPECT_EQ(r.json.toArray().size(), 5);
}

TEST_F(GatewayTest, RpcEscalarFilasYGet) {
    // p_b is left out and takes its default of 10, so the sum is 5 + 10 = 15. The body is a bare
    // number, which send() parses through its array wrapping.
    Reply r = call("POST", u"/rest/v1/rpc/"_s + fnSuma, tokenA, R"({"p_a": 5})");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json.toInt(), 15);
    // With GET the arguments come from the query string and reach the function as integers: 1 + 2
    // = 3.
    r = get(u"/rest/v1/rpc/"_s + fnSuma + u"?p_a=1&p_b=2"_s);
    EXPECT_EQ(r.json.toInt(), 3);
    // With POST the arguments are in the body, so n=lt.4 is a filter on the returned rows. p_min 2
    // gives dos (2) and Cuatro (4), with B's row hidden by row security, and the filter leaves
    // dos.
    r = call("POST", u"/rest/v1/rpc/"_s + fnLista + u"?select=nombre&n=lt.4"_s, tokenA, R"({"p_min": 2})");
    ASSERT_EQ(r.status, 200) << r.body.constData();
    EXPECT_EQ(names(r), QStringList{"dos"});
    // The function exists, but not with a parameter p_x, so it counts as not found.
    r = call("POST", u"/rest/v1/rpc/"_s + fnSuma, tokenA, R"({"p_x": 1})");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.code(), u"PGRST202"_s);
}

// Statements are prepared once per connection: a function whose result columns change
// between calls is still answered with its new columns.
TEST_F(GatewayTest, UnaFuncionQueCambiaDeColumnasSeSigueLlamando) {
    auto& be = BackendFixture::instance();
    // A function of its own, because replacing one of the suite's shared functions would disturb
    // other tests.
    const QString fn = u"fn_gwt_"_s + BackendFixture::newUuid().left(8) + u"_forma"_s;
    be.exec(QStringLiteral("create function public.%1() returns table(a int) language sql stable as $$ select 1 $$; "
                           "grant execute on function public.%1() to authenticated").arg(fn));
    // Enough calls to reach every pooled connection.
    for (int i = 0; i < 12; ++i) {
        const Reply r = call("POST", u"/rest/v1/rpc/"_s + fn, tokenA, "{}");
        ASSERT_EQ(r.status, 200) << r.body.constData();
    }
    // It has to be dropped first, as PostgreSQL does not let create or replace change the result
    // columns. The grant goes with the old function and is given again.
    be.exec(QStringLiteral("drop function public.%1(); "
                           "create function public.%1() returns table(a int, b text) language sql stable as $$ select 2, 'dos' $$; "
                           "grant execute on function public.%1() to authenticated").arg(fn));
    // As many calls as before, so that connections which prepared the old form are used again. The
    // index in the message shows which call failed.
    for (int i = 0; i < 12; ++i) {
        const Reply r = call("POST", u"/rest/v1/rpc/"_s + fn, tokenA, "{}");
        ASSERT_EQ(r.status, 200) << i << " " << r.body.constData();
        EXPECT_EQ(r.json.toArray().at(0).toObject().value(u"b"_s).toString(), u"dos"_s) << i;
    }
    be.exec(QStringLiteral("drop function public.%1()").arg(fn));
}

// ---- realtime -------------------------------------------------------------

class RealtimeClient {
public:
    // vsn "1.0.0": JSON objects; "2.0.0": [join_ref, ref, topic, event, payload] arrays.
    explicit RealtimeClient(const QString& apikey, const QString& vsn = u"1.0.0"_s) : arrays_(vsn.startsWith(u'2')) {
        // Brings both protocol forms to one object shape, so that the waiting code and the tests
        // need not know the version. Text that is not JSON becomes an empty object, which matches
        // no event.
        QObject::connect(&ws_, &QWebSocket::textMessageReceived, [this](const QString& m) {
            const QJsonDocument doc = QJsonDocument::fromJson(m.toUtf8());
            QJsonObject o = doc.object();
            if (doc.isArray()) {
                const QJsonArray a = doc.array();
                // Array frames carry their fields by position: join_ref, ref, topic, event,
                // payload.
                o = {{u"join_ref"_s, a.at(0)}, {u"ref"_s, a.at(1)}, {u"topic"_s, a.at(2)}, {u"event"_s, a.at(3)},
                     {u"payload"_s, a.at(4)}};
            }
            messages.append(o);
            frames.append(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
        });
        // Replacing "http" also turns https into wss, because the s stays.
        QUrl url(BackendFixture::instance().baseUrl().replace(u"http"_s, u"ws"_s) + u"/realtime/v1/websocket"_s);
        url.setQuery(u"apikey="_s + apikey + u"&vsn="_s + vsn);
        ws_.open(url);
        // Waits for the handshake so that the first send has an open socket. The result is not
        // looked at here: without a connection the reply the test waits for stays empty.
        testing_support::waitUntil([this] { return ws_.state() == QAbstractSocket::ConnectedState; });
    }
    // Takes the object form in both versions. A field that is left out, such as join_ref in a
    // heartbeat, becomes null in the array, so the positions stay right.
    void sendJson(const QJsonObject& o) {
        const QJsonDocument doc = arrays_ ? QJsonDocument(QJsonArray{o.value(u"join_ref"_s), o.value(u"ref"_s), o.value(u"topic"_s),
                                                                     o.value(u"event"_s), o.value(u"payload"_s)})
                                          : QJsonDocument(o);
        ws_.sendTextMessage(QString::fromUtf8(doc.toJson()));
    }
    // Returns the first phx_reply in the queue, or an empty object if none comes in time. An
    // unread reply to an earlier message would be taken for this one, so read those before joining
    // again.
    QJsonObject join(const QString& topic, const QString& token, const QJsonArray& changes) {
        sendJson({{u"topic"_s, topic}, {u"event"_s, u"phx_join"_s}, {u"ref"_s, u"1"_s}, {u"join_ref"_s, u"1"_s},
                  {u"payload"_s, QJsonObject{{u"config"_s, QJsonObject{{u"postgres_changes"_s, changes}}},
                                             {u"access_token"_s, token}}}});
        return waitFor(u"phx_reply"_s);
    }
    // Takes the oldest message with this event out of the queue and leaves the others, in order,
    // for later calls. A message that came before the call counts too. On timeout the result is an
    // empty object and frame is not touched.
    QJsonObject waitFor(const QString& event, int ms = 2000, QJsonValue* frame = nullptr) {
        QJsonObject found;
        testing_support::waitUntil([&] {
            for (qsizetype i = 0; i < messages.size(); ++i) {
                if (messages[i].value(u"event"_s).toString() == event) {
                    found = messages.takeAt(i);
                    // Taken at the same index so that the two lists stay in step.
                    const QJsonValue raw = frames.takeAt(i);
                    if (frame) *frame = raw;
                    return true;
                }
            }
            return false;
        }, std::chrono::milliseconds(ms));
        return found;
    }
    // waitFor() uses one index for this list and for frames, so whoever clears one before calling
    // it again must clear the other.
    QList<QJsonObject> messages;
    QList<QJsonValue> frames;  // as received, beside messages

private:
    // Decides the form of outgoing frames only; incoming ones are recognised by their shape.
    bool arrays_ = false;
    // Declared last and so destroyed first: the message handler cannot run on lists that are
    // already gone.
    QWebSocket ws_;
};

TEST_F(GatewayTest, RealtimeEntregaFiltradaYVisible) {
    auto& be = BackendFixture::instance();
    // Client a listens as business A with a filter on n, b as business B without one. What b must
    // not see can then only be held back by row security.
    RealtimeClient a(be.anonKey()), b(be.anonKey());
    const QJsonArray changes{QJsonObject{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, padre}}};
    const QJsonArray filtered{QJsonObject{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, padre},
                                          {u"filter"_s, u"n=gte.100"_s}}};
    QJsonObject reply = a.join(u"realtime:a"_s, tokenA, filtered);
    ASSERT_EQ(reply.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    const QJsonArray ids = reply.value(u"payload"_s).toObject().value(u"response"_s).toObject().value(u"postgres_changes"_s).toArray();
    ASSERT_EQ(ids.size(), 1);
    // JSON numbers are doubles here, hence the way back to an integer before comparing.
    const qint64 subId = qint64(ids[0].toObject().value(u"id"_s).toDouble());
    reply = b.join(u"realtime:b"_s, tokenB, changes);
    ASSERT_EQ(reply.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);

    // Heartbeat.
    a.sendJson({{u"topic"_s, u"phoenix"_s}, {u"event"_s, u"heartbeat"_s}, {u"payload"_s, QJsonObject()}, {u"ref"_s, u"9"_s}});
    // The ref of the request comes back, which ties the reply to this heartbeat and not to the
    // join.
    EXPECT_EQ(a.waitFor(u"phx_reply"_s).value(u"ref"_s).toString(), u"9"_s);
    // The suite's seed rows were written before the joins; on a loaded machine
    // their changes may still be on their way. Let them land, then forget them.
    testing_support::pump(std::chrono::milliseconds(500));
    for (RealtimeClient* c : {&a, &b}) {
        c->messages.clear();
        c->frames.clear();
    }

    const QString id = BackendFixture::newUuid();
    QElapsedTimer timer;
    timer.start();
    // Written before the row that is expected, so if the filter let n = 1 through, this one would
    // arrive first and the id check below would fail.
    be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('bajo', $1, 1)").arg(padre), {negA});
    be.exec(QStringLiteral("insert into public.%1(id, nombre, id_negocio, n) values ($1, 'rt', $2, 100)").arg(padre), {id, negA});
    QJsonObject msg = a.waitFor(u"postgres_changes"_s, 500);
    ASSERT_FALSE(msg.isEmpty()) << "sin entrega en 500 ms";
    // The timer started before both inserts, so the limit covers writing as well as delivery.
    // stretched() applies the suite's common adjustment to the limit.
    EXPECT_LT(timer.elapsed(), testing_support::stretched(std::chrono::milliseconds(500)).count());
    QJsonObject payload = msg.value(u"payload"_s).toObject();
    QJsonObject data = payload.value(u"data"_s).toObject();
    EXPECT_EQ(data.value(u"type"_s).toString(), u"INSERT"_s);
    EXPECT_EQ(data.value(u"table"_s).toString(), padre);
    EXPECT_EQ(data.value(u"record"_s).toObject().value(u"id"_s).toString(), id);
    EXPECT_TRUE(data.value(u"errors"_s).isNull());
    EXPECT_FALSE(data.value(u"commit_timestamp"_s).toString().isEmpty());
    // The change names the subscription it matched, with the id handed out at the join.
    EXPECT_EQ(qint64(payload.value(u"ids"_s).toArray().first().toDouble()), subId);

    // 101 still passes n=gte.100, so the update has to be delivered.
    be.exec(QStringLiteral("update public.%1 set n = 101 where id = $1").arg(padre), {id});
    msg = a.waitFor(u"postgres_changes"_s, 500);
    data = msg.value(u"payload"_s).toObject().value(u"data"_s).toObject();
    EXPECT_EQ(data.value(u"type"_s).toString(), u"UPDATE"_s);
    // With the default replica identity the old row carries only its primary key.
    EXPECT_EQ(data.value(u"old_record"_s).toObject(), (QJsonObject{{u"id"_s, id}}));
    EXPECT_EQ(data.value(u"record"_s).toObject().value(u"n"_s).toInt(), 101);

    be.exec(QStringLiteral("delete from public.%1 where id = $1").arg(padre), {id});
    msg = a.waitFor(u"postgres_changes"_s, 500);
    data = msg.value(u"payload"_s).toObject().value(u"data"_s).toObject();
    // The old row is only its key, yet the filter on n and row security judged the whole row.
    EXPECT_EQ(data.value(u"type"_s).toString(), u"DELETE"_s);
    EXPECT_EQ(data.value(u"old_record"_s).toObject(), (QJsonObject{{u"id"_s, id}}));

    // The filter kept the low row away; business B saw none of A's rows.
    testing_support::pump(std::chrono::milliseconds(200));
    for (const auto& m : a.messages) EXPECT_NE(m.value(u"event"_s).toString(), u"postgres_changes"_s);
    for (const auto& m : b.messages) EXPECT_NE(m.value(u"event"_s).toString(), u"postgres_changes"_s);

    // B's own row reaches B; after leaving, nothing more arrives.
    be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('de b', $1, 7)").arg(padre), {negB});
    msg = b.waitFor(u"postgres_changes"_s, 500);
    EXPECT_EQ(msg.value(u"payload"_s).toObject().value(u"data"_s).toObject().value(u"record"_s).toObject()
                  .value(u"nombre"_s).toString(), u"de b"_s);
    // phx_close is the sign that the channel has gone. Inserting before it could still produce a
    // rightful delivery.
    b.sendJson({{u"topic"_s, u"realtime:b"_s}, {u"event"_s, u"phx_leave"_s}, {u"payload"_s, QJsonObject()}, {u"ref"_s, u"3"_s}});
    EXPECT_FALSE(b.waitFor(u"phx_close"_s).isEmpty());
    be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('de b 2', $1, 8)").arg(padre), {negB});
    // An empty object means that 300 ms passed without a change; the row would have matched b's
    // subscription before it left.
    EXPECT_TRUE(b.waitFor(u"postgres_changes"_s, 300).isEmpty());
}

TEST_F(GatewayTest, RealtimeTokenNuevoYTokenInvalido) {
    auto& be = BackendFixture::instance();
    RealtimeClient c(be.anonKey());
    const QJsonArray changes{QJsonObject{{u"event"_s, u"INSERT"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, padre}}};
    // A refused join answers with status error and leaves the socket usable: the next join goes
    // over the same connection.
    QJsonObject reply = c.join(u"realtime:x"_s, u"no-es-un-token"_s, changes);
    EXPECT_EQ(reply.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"error"_s);

    // Joined as B, then the token switches to A: A's rows arrive from then on.
    reply = c.join(u"realtime:y"_s, tokenB, changes);
    ASSERT_EQ(reply.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    // Sent on the joined topic; there is no second join, so A's row can only arrive if the
    // subscription takes over the new claims.
    c.sendJson({{u"topic"_s, u"realtime:y"_s}, {u"event"_s, u"access_token"_s},
                {u"payload"_s, QJsonObject{{u"access_token"_s, tokenA}}}, {u"ref"_s, u"4"_s}});
    // The connection handles frames in order: the heartbeat's reply means the token switch is done.
    c.sendJson({{u"topic"_s, u"phoenix"_s}, {u"event"_s, u"heartbeat"_s}, {u"payload"_s, QJsonObject()}, {u"ref"_s, u"5"_s}});
    ASSERT_FALSE(c.waitFor(u"phx_reply"_s).isEmpty());
    be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('tras token', $1, 3)").arg(padre), {negA});
    // A change of the set-up's rows may still be on its way: look for this insert's.
    auto nombreDe = [](const QJsonObject& m) {
        return m.value(u"payload"_s).toObject().value(u"data"_s).toObject().value(u"record"_s).toObject()
            .value(u"nombre"_s).toString();
    };
    QStringList recibidos;
    // At most five changes are looked at, and silence ends the loop early. The names collected go
    // into the failure message.
    for (int i = 0; i < 5 && !recibidos.contains(u"tras token"_s); ++i) {
        const QJsonObject msg = c.waitFor(u"postgres_changes"_s, 2000);
        if (msg.isEmpty()) break;
        recibidos << nombreDe(msg);
    }
    EXPECT_TRUE(recibidos.contains(u"tras token"_s)) << recibidos.join(u", "_s).toStdString();
}

// Channels with the same claims get the change from one shared check, a channel of
// another business is judged on its own, and a token that ran out after its join
// closes that channel at the next change instead of receiving it.
TEST_F(GatewayTest, RealtimeRepartePorClaimsYCierraElTokenVencido) {
    auto& be = BackendFixture::instance();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Three seconds leave time for the four joins while the token is valid, without making the
    // wait for its expiry long.
    const qint64 vence = now + 3;
    const QString pronto = be.signClaims(QJsonObject{{u"sub"_s, u"uid-a"_s}, {u"role"_s, u"authenticated"_s},
                                                     {u"id_negocio"_s, negA}, {u"exp"_s, vence}});
    const QJsonArray changes{QJsonObject{{u"event"_s, u"INSERT"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, padre}}};
    RealtimeClient a1(be.anonKey()), a2(be.anonKey()), b(be.anonKey()), c(be.anonKey());
    // Two clients share one set of claims, one belongs to another business, and c has A's rights
    // with the short expiry.
    const std::vector<std::pair<RealtimeClient*, QString>> joins{
        {&a1, tokenA}, {&a2, tokenA}, {&b, tokenB}, {&c, pronto}};
    for (const auto& [client, token] : joins)
        ASSERT_EQ(client->join(u"realtime:reparto"_s, token, changes).value(u"payload"_s).toObject().value(u"status"_s).toString(),
                  u"ok"_s);
    // The insert must come after the expiry, otherwise c would rightly receive the row.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QDateTime::currentSecsSinceEpoch() >= vence; },
                                           std::chrono::seconds(10)));

    auto nombreDe = [](const QJsonObject& m) {
        return m.value(u"payload"_s).toObject().value(u"data"_s).toObject().value(u"record"_s).toObject()
            .value(u"nombre"_s).toString();
    };
    // The set-up's own changes may still be on their way: look for this insert's.
    auto recibe = [&](RealtimeClient& cl, const QString& nombre) {
        for (int i = 0; i < 10; ++i) {
            const QJsonObject msg = cl.waitFor(u"postgres_changes"_s, 3000);
            if (msg.isEmpty()) return false;
            if (nombreDe(msg) == nombre) return true;
        }
        return false;
    };
    be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('reparto a', $1, 11)").arg(padre), {negA});
    EXPECT_TRUE(recibe(a1, u"reparto a"_s));
    EXPECT_TRUE(recibe(a2, u"reparto a"_s));

    // After the join's "Subscribed to PostgreSQL".
    QStringList avisos;
    // Reads the system messages one by one, passing over the subscription notice; an empty object,
    // after three seconds without one, ends the loop.
    while (!avisos.contains(u"Token has expired"_s)) {
        const QJsonObject m = c.waitFor(u"system"_s, 3000);
        if (m.isEmpty()) break;
        avisos << m.value(u"payload"_s).toObject().value(u"message"_s).toString();
    }
    EXPECT_TRUE(avisos.contains(u"Token has expired"_s)) << avisos.join(u", "_s).toStdString();
    EXPECT_FALSE(c.waitFor(u"phx_close"_s, 3000).isEmpty());
    // nombreDe() gives an empty string for messages that are not changes, so the whole queue can
    // be checked without sorting it.
    for (const auto& m : c.messages) EXPECT_NE(nombreDe(m), u"reparto a"_s);

    // Changes go out in order: once B has its own later row, A's row would have come first.
    be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('reparto b', $1, 12)").arg(padre), {negB});
    QStringList deB;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // The queue is read without removing anything and the condition may run many times, so
        // names already noted are passed over.
        for (const auto& m : std::as_const(b.messages))
            if (m.value(u"event"_s).toString() == u"postgres_changes"_s && !deB.contains(nombreDe(m))) deB << nombreDe(m);
        return deB.contains(u"reparto b"_s);
    }, std::chrono::seconds(3)));
    EXPECT_FALSE(deB.contains(u"reparto a"_s)) << deB.join(u", "_s).toStdString();
}

// Every way statements can produce changes (one row, several in one statement,
// several statements in one transaction, an id lost to a rollback) reaches the
// subscriber once each, in commit order.
TEST_F(GatewayTest, RealtimeEntregaCadaCambioUnaVezYEnOrden) {
    auto& be = BackendFixture::instance();
    RealtimeClient c(be.anonKey());
    // The seed rows have n of 5 at most, so their late changes cannot mix with the rows 21 to 28
    // written here.
    const QJsonArray changes{QJsonObject{{u"event"_s, u"INSERT"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, padre},
                                         {u"filter"_s, u"n=gte.20"_s}}};
    ASSERT_EQ(c.join(u"realtime:orden"_s, tokenA, changes).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    const QString ins = u"insert into public."_s + padre + u"(nombre, id_negocio, n) values "_s;
    // Two markers are left for arg(), which fills the lowest one first: the name, then n.
    const QString fila = u"('orden %1', '"_s + negA + u"', %2)"_s;
    // One row alone, two in one statement, two statements in one transaction, one rolled back,
    // then two more alone. 26 must never appear, and the rows after it must not be held up by the
    // gap.
    const QStringList sentencias{
        ins + fila.arg(u"uno"_s).arg(21),
        ins + fila.arg(u"dos"_s).arg(22) + u", "_s + fila.arg(u"tres"_s).arg(23),
        u"begin; "_s + ins + fila.arg(u"cuatro"_s).arg(24) + u"; "_s + ins + fila.arg(u"cinco"_s).arg(25) + u"; commit"_s,
        u"begin; "_s + ins + fila.arg(u"perdida"_s).arg(26) + u"; rollback"_s,
        ins + fila.arg(u"seis"_s).arg(27),
        ins + fila.arg(u"siete"_s).arg(28),
    };
    for (const QString& sql : sentencias) be.exec(sql);

    QStringList nombres;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        for (const QJsonObject& m : c.messages)
            if (m.value(u"event"_s).toString() == u"postgres_changes"_s)
                nombres << m.value(u"payload"_s).toObject().value(u"data"_s).toObject().value(u"record"_s).toObject()
                               .value(u"nombre"_s).toString();
        // Emptied on each pass so that every message is counted once; a name that appears twice is
        // then a real double delivery.
        c.messages.clear();
        return nombres.contains(u"orden siete"_s);
    }, std::chrono::seconds(10))) << nombres.join(u", "_s).toStdString();
    // Comparing the whole list catches a lost, a repeated, a misplaced and a rolled-back row at
    // once.
    EXPECT_EQ(nombres, (QStringList{u"orden uno"_s, u"orden dos"_s, u"orden tres"_s, u"orden cuatro"_s, u"orden cinco"_s,
                                    u"orden seis"_s, u"orden siete"_s}));
}

// Raw frames a careless or hostile client may send after a valid handshake: the
// server answers with a close frame of the right code and ends the connection;
// the gateway stays up.
struct RawFrameCase {
    const char* name;
    QByteArray frame;
    // The status code the server has to put into its close frame.
    quint16 closeCode;
};

// Builds one client frame: b0 holds the FIN bit, the reserved bits and the opcode, and the next
// byte the mask bit with the length. It is meant for payloads up to 125 bytes, since 126 and 127
// announce a longer length field. The 62-byte heartbeat gives 0x80 | 62 = 0xBE.
QByteArray maskedFrame(quint8 b0, const QByteArray& payload) {
    QByteArray f;
    f.append(char(b0));
    f.append(char(0x80 | payload.size()));
    const QByteArray mask("\x11\x22\x33\x44", 4);
    f.append(mask);
    // Each byte is xored with the mask byte at its position modulo four: "x" (0x78) with 0x11 goes
    // out as 0x69.
    for (qsizetype i = 0; i < payload.size(); ++i) f.append(char(payload[i] ^ mask[i % 4]));
    return f;
}

TEST_F(GatewayTest, RealtimeCierraTramasInvalidas) {
    auto& be = BackendFixture::instance();
    const QByteArray heartbeat = R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"1"})";
    // 0xC1 is a final text frame with a reserved bit set, 0x09 a ping without FIN, and 0x83 uses
    // an unassigned opcode. The oversized case announces 2^40 bytes but sends only its ten header
    // bytes, so the server must decide on the length alone. In C3 28 the first byte opens a
    // two-byte character that the second does not continue.
    const RawFrameCase cases[] = {
        {"sin máscara", QByteArray("\x81", 1) + char(heartbeat.size()) + heartbeat, 1002},
        {"bits reservados", maskedFrame(0xC1, heartbeat), 1002},
        {"control fragmentado", maskedFrame(0x09, "x"), 1002},
        {"código reservado", maskedFrame(0x83, "x"), 1002},
        {"demasiado grande", QByteArray("\x81\xFF\x00\x00\x01\x00\x00\x00\x00\x00", 10), 1009},
        {"texto no UTF-8", maskedFrame(0x81, "\xC3\x28"), 1007},
    };
    const QUrl base(be.baseUrl());
    for (const RawFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int limite = int(testing_support::stretched(std::chrono::seconds(2)).count());
        QTcpSocket s;
        s.connectToHost(base.host(), quint16(base.port()));
        ASSERT_TRUE(s.waitForConnected(limite));
        // The handshake is written by hand on a plain socket because QWebSocket would not send
        // malformed frames.
        s.write("GET /realtime/v1/websocket?apikey=" + be.anonKey().toLatin1() +
                "&vsn=1.0.0 HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QByteArray in;
        while (!in.contains("\r\n\r\n") && s.waitForReadyRead(limite)) in += s.readAll();
        ASSERT_TRUE(in.startsWith("HTTP/1.1 101")) << in.constData();
        // The accept value is computed from the key sent above, so the two can only be changed
        // together.
        EXPECT_TRUE(in.contains("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=")) << in.constData();
        in = in.mid(in.indexOf("\r\n\r\n") + 4);

        s.write(c.frame);
        while (in.size() < 4 && s.waitForReadyRead(limite)) in += s.readAll();
        // Two header bytes and the two bytes of the code are needed before the close frame can be
        // judged.
        ASSERT_GE(in.size(), 4);
        EXPECT_EQ(quint8(in[0]), 0x88) << "close frame";
        // The code is in network byte order: 0x03 0xEA reads as 768 + 234 = 1002.
        EXPECT_EQ(quint16((quint8(in[2]) << 8) | quint8(in[3])), c.closeCode);
        // Waiting only makes sense while the socket is still connected; the server may have closed
        // it already.
        if (s.state() == QAbstractSocket::ConnectedState) s.waitForDisconnected(limite);
        EXPECT_NE(s.state(), QAbstractSocket::ConnectedState);
    }
    // A masked frame on a new connection still gets its answer.
    RealtimeClient ok(be.anonKey());
    // QWebSocket masks its frames itself, so this shows that correct traffic still works after all
    // the refused connections.
    ok.sendJson({{u"topic"_s, u"phoenix"_s}, {u"event"_s, u"heartbeat"_s}, {u"payload"_s, QJsonObject()}, {u"ref"_s, u"7"_s}});
    EXPECT_EQ(ok.waitFor(u"phx_reply"_s).value(u"ref"_s).toString(), u"7"_s);
    EXPECT_EQ(get(u"/health"_s).status, 200);
}

// The change frames in the server's wire form, in both protocol versions.
class GatewayRealtimeFrames : public GatewayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GatewayRealtimeFrames, FormaDelServidor) {
    auto& be = BackendFixture::instance();
    const QString vsn = QString::fromLatin1(GetParam());
    const bool arrays = vsn.startsWith(u'2');
    // The version is part of the name and the name is the filter, so each run sees only its own
    // row of padre.
    const QString nombre = u"trama "_s + vsn;
    RealtimeClient c(be.anonKey(), vsn);
    // Two subscriptions in one join. Their ids come back in the order asked, which is how subPadre
    // and subReservado are told apart below.
    const QJsonArray changes{QJsonObject{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, padre},
                                         {u"filter"_s, u"nombre=eq."_s + nombre}},
                             QJsonObject{{u"event"_s, u"INSERT"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, reservado}}};
    const QJsonObject reply = c.join(u"realtime:tramas"_s, tokenA, changes);
    ASSERT_EQ(reply.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    const QJsonArray subs = reply.value(u"payload"_s).toObject().value(u"response"_s).toObject()
                                .value(u"postgres_changes"_s).toArray();
    ASSERT_EQ(subs.size(), 2);
    const qint64 subPadre = qint64(subs[0].toObject().value(u"id"_s).toDouble());
    const qint64 subReservado = qint64(subs[1].toObject().value(u"id"_s).toDouble());

    // Fetches the next change and checks the envelope of the version in use, then returns the
    // payload so that the checks after it serve both versions. EXPECT is used because ASSERT
    // cannot leave a function that returns a value.
    auto next = [&](const char* what) {
        QJsonValue frame;
        const QJsonObject msg = c.waitFor(u"postgres_changes"_s, 1000, &frame);
        EXPECT_FALSE(msg.isEmpty()) << what;
        if (arrays) {
            EXPECT_TRUE(frame.isArray()) << what;
            EXPECT_EQ(frame.toArray().size(), 5) << what;
            EXPECT_EQ(frame.toArray().at(2).toString(), u"realtime:tramas"_s) << what;
        } else {
            EXPECT_TRUE(frame.isObject()) << what;
            EXPECT_EQ(msg.value(u"topic"_s).toString(), u"realtime:tramas"_s) << what;
        }
        return msg.value(u"payload"_s).toObject();
    };
    auto keysOf = [](const QJsonObject& o) {
        QStringList k = o.keys();
        k.sort();
        return k;
    };

    const QString id = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into public.%1(id, nombre, id_negocio, n, etiquetas, datos) "
                           "values ($1, $2, $3, 7, '{a,b}', '{\"k\": 1}')").arg(padre),
            {id, nombre, negA});
    QJsonObject payload = next("INSERT");
    // Only the matching subscription is named, although the channel holds two.
    EXPECT_EQ(payload.value(u"ids"_s).toArray(), (QJsonArray{subPadre}));
    QJsonObject data = payload.value(u"data"_s).toObject();
    // The exact set of keys: an insert has no old_record at all, not even as null.
    EXPECT_EQ(keysOf(data), (QStringList{u"columns"_s, u"commit_timestamp"_s, u"errors"_s, u"record"_s, u"schema"_s,
                                         u"table"_s, u"type"_s}));
    EXPECT_EQ(data.value(u"type"_s).toString(), u"INSERT"_s);
    EXPECT_EQ(data.value(u"schema"_s).toString(), u"public"_s);
    EXPECT_EQ(data.value(u"table"_s).toString(), padre);
    EXPECT_TRUE(data.value(u"errors"_s).isNull());
    EXPECT_TRUE(QDateTime::fromString(data.value(u"commit_timestamp"_s).toString(), Qt::ISODateWithMs).isValid());
    // Columns come in table order with PostgreSQL's internal type names, so int is int4 and a text
    // array is _text. A column added to padre has to be added here too.
    EXPECT_EQ(data.value(u"columns"_s).toArray(),
              (QJsonArray{QJsonObject{{u"name"_s, u"id"_s}, {u"type"_s, u"uuid"_s}},
                          QJsonObject{{u"name"_s, u"nombre"_s}, {u"type"_s, u"text"_s}},
                          QJsonObject{{u"name"_s, u"id_negocio"_s}, {u"type"_s, u"uuid"_s}},
                          QJsonObject{{u"name"_s, u"n"_s}, {u"type"_s, u"int4"_s}},
                          QJsonObject{{u"name"_s, u"etiquetas"_s}, {u"type"_s, u"_text"_s}},
                          QJsonObject{{u"name"_s, u"datos"_s}, {u"type"_s, u"jsonb"_s}},
                          QJsonObject{{u"name"_s, u"creado_en"_s}, {u"type"_s, u"timestamptz"_s}}}));
    QJsonObject record = data.value(u"record"_s).toObject();
    EXPECT_EQ(record.value(u"id"_s).toString(), id);
    // Compared as a JSON value, so a "7" sent as text would fail.
    EXPECT_EQ(record.value(u"n"_s), QJsonValue(7));
    EXPECT_EQ(record.value(u"etiquetas"_s).toArray(), (QJsonArray{u"a"_s, u"b"_s}));
    EXPECT_EQ(record.value(u"datos"_s).toObject(), (QJsonObject{{u"k"_s, 1}}));

    // Default replica identity: the old row is its key.
    be.exec(QStringLiteral("update public.%1 set n = 8 where id = $1").arg(padre), {id});
    data = next("UPDATE").value(u"data"_s).toObject();
    EXPECT_EQ(data.value(u"type"_s).toString(), u"UPDATE"_s);
    EXPECT_TRUE(data.contains(u"columns"_s));
    EXPECT_EQ(data.value(u"record"_s).toObject().value(u"n"_s), QJsonValue(8));
    EXPECT_EQ(data.value(u"old_record"_s).toObject(), (QJsonObject{{u"id"_s, id}}));

    // Replica identity full: the whole old row.
    be.exec(QStringLiteral("alter table public.%1 replica identity full").arg(padre));
    be.exec(QStringLiteral("update public.%1 set n = 9 where id = $1").arg(padre), {id});
    // Put back at once. The update above is already written with its full old row, and the delete
    // below expects only the key again.
    be.exec(QStringLiteral("alter table public.%1 replica identity default").arg(padre));
    data = next("UPDATE full").value(u"data"_s).toObject();
    // The old row shows 8, left by the update before, and the new one 9.
    EXPECT_EQ(data.value(u"old_record"_s).toObject().value(u"n"_s), QJsonValue(8));
    EXPECT_EQ(data.value(u"old_record"_s).toObject().value(u"nombre"_s).toString(), nombre);
    EXPECT_EQ(data.value(u"record"_s).toObject().value(u"n"_s), QJsonValue(9));

    // The filter is on nombre, which the old_record sent to the client does not contain, so the
    // match has to be made on the row as it was.
    be.exec(QStringLiteral("delete from public.%1 where id = $1").arg(padre), {id});
    data = next("DELETE").value(u"data"_s).toObject();
    // The counterpart of the insert: old_record is there and record is missing.
    EXPECT_EQ(keysOf(data), (QStringList{u"columns"_s, u"commit_timestamp"_s, u"errors"_s, u"old_record"_s, u"schema"_s,
                                         u"table"_s, u"type"_s}));
    EXPECT_EQ(data.value(u"type"_s).toString(), u"DELETE"_s);
    EXPECT_EQ(data.value(u"old_record"_s).toObject(), (QJsonObject{{u"id"_s, id}}));

    // A column the role may not read is neither listed nor sent.
    be.exec(QStringLiteral("insert into public.%1(id_negocio, nombre, secreto) values ($1, 'r', 'clave')").arg(reservado),
            {negA});
    payload = next("INSERT reservado");
    // The same channel, but now the second subscription is the one named.
    EXPECT_EQ(payload.value(u"ids"_s).toArray(), (QJsonArray{subReservado}));
    data = payload.value(u"data"_s).toObject();
    EXPECT_EQ(keysOf(data.value(u"record"_s).toObject()), (QStringList{u"id"_s, u"id_negocio"_s, u"nombre"_s}));
    EXPECT_EQ(data.value(u"columns"_s).toArray().size(), 3);
    // Searches the whole serialised change, so the column's name may not turn up in the column
    // list, the record or anywhere else.
    EXPECT_FALSE(QJsonDocument(data).toJson().contains("secreto"));
}

// Every test of the class runs once for each value; the first character of the version decides
// between object and array frames.
INSTANTIATE_TEST_SUITE_P(Versiones, GatewayRealtimeFrames, ::testing::Values("1.0.0", "2.0.0"),
    testing_support::nombresDeCasos([](const char* v) { return testing_support::juntar("protocolo", v); }));

// A change larger than a stored row (kept compressed, or moved out of it when even
// compressed it does not fit) reaches the subscriber whole, old row included.
TEST_F(GatewayTest, RealtimeCambioGrandeLlegaEntero) {
    auto& be = BackendFixture::instance();
    const QString nombre = u"grande "_s + BackendFixture::newUuid().left(8);
    RealtimeClient c(be.anonKey());
    // Only updates are asked for, so the insert that creates the row adds no message to the queue.
    const QJsonArray changes{QJsonObject{{u"event"_s, u"UPDATE"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, padre},
                                         {u"filter"_s, u"nombre=eq."_s + nombre}}};
    ASSERT_EQ(c.join(u"realtime:grandes"_s, tokenA, changes).value(u"payload"_s).toObject().value(u"status"_s).toString(),
              u"ok"_s);
    const QString id = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into public.%1(id, nombre, id_negocio, n) values ($1, $2, $3, 1)").arg(padre),
            {id, nombre, negA});
    // Needed for the old row to carry datos and not just the key.
    be.exec(QStringLiteral("alter table public.%1 replica identity full").arg(padre));
    QString repetido, azar;
    // About 8000 characters in seven repeating variants, which compress well.
    for (int i = 0; i < 400; ++i) repetido += u"línea %1 del pedido; "_s.arg(i % 7);
    // 3000 random numbers in base 36, up to seven characters each, give about 20000 characters
    // that hardly compress.
    for (int i = 0; i < 3000; ++i) azar += QString::number(QRandomGenerator::global()->generate(), 36);
    QString anterior;
    int n = 1;
    // The first pass sets n to 2 and expects an old n of 1 with no text, because datos was still
    // null and reads as an empty string. The second expects the repeated text as the old value, so
    // a large old row is checked as well.
    for (const QString& texto : {repetido, azar}) {
        ++n;
        be.exec(QStringLiteral("update public.%1 set n = $2::int, datos = jsonb_build_object('texto', $3::text) "
                               "where id = $1").arg(padre),
                {id, QString::number(n), texto});
        const QJsonObject data = c.waitFor(u"postgres_changes"_s).value(u"payload"_s).toObject()
                                     .value(u"data"_s).toObject();
        ASSERT_FALSE(data.isEmpty()) << texto.size();
        const QJsonObject record = data.value(u"record"_s).toObject();
        const QJsonObject old = data.value(u"old_record"_s).toObject();
        EXPECT_EQ(record.value(u"n"_s), QJsonValue(n));
        EXPECT_EQ(record.value(u"datos"_s).toObject().value(u"texto"_s).toString(), texto);
        EXPECT_EQ(old.value(u"n"_s), QJsonValue(n - 1));
        EXPECT_EQ(old.value(u"datos"_s).toObject().value(u"texto"_s).toString(), anterior);
        anterior = texto;
    }
    // Other tests on this table expect an old_record with only the key.
    be.exec(QStringLiteral("alter table public.%1 replica identity default").arg(padre));
    be.exec(QStringLiteral("delete from public.%1 where id = $1").arg(padre), {id});
}

TEST_F(GatewayTest, FuncionDesconocida) {
    const Reply r = call("POST", u"/functions/v1/no-existe"_s, tokenA, "{}");
    // The token is valid, so the 404 is about the function's name and not about access.
    EXPECT_EQ(r.status, 404);
}

}  // namespace
