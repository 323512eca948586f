/*
 * Runs SQL for the tests under the role and claims of a chosen user, creates the data they start
 * from, and opens extra connections for watching locks. ComoToken mints a token once, keeps its
 * decoded claims, and wraps each statement in a transaction that sets claims and role before the
 * caller's SQL. Because that happens on the connection of the shared BackendFixture, both settings
 * are local to the transaction; otherwise they would leak into later statements. Database failures
 * travel as BackendError, which errorDe turns into a value whose code a test can compare.
 */
#include "sql_test_support.h"
#include "test_support.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

#include <libpq-fe.h>

#include <vector>

#include <gtest/gtest.h>

namespace sqltest {

namespace {
// A JWT is header.payload.signature, and part 1 is the payload in base64url. The signature is not
// checked here; a string with no dot gives an empty result.
QString claimsDe(const QString& token) {
    const QStringList parts = token.split(u'.');
    return QString::fromUtf8(QByteArray::fromBase64(parts.value(1).toLatin1(), QByteArray::Base64UrlEncoding));
}
// Runs a data change wrapped as a top-level CTE and answers its rows as JSON.
QJsonArray ejecutarCambio(BackendFixture& be, const QString& sql, const QVariantList& params) {
    // datos owns the bytes and valores holds the pointers libpq wants, index by index. The reserve
    // keeps elements from moving while those pointers are collected.
    std::vector<QByteArray> datos;
    std::vector<const char*> valores;
    datos.reserve(params.size());
    for (const QVariant& v : params) {
        if (v.isNull()) {
            // libpq takes a null pointer as SQL NULL; the empty entry only keeps both vectors
            // aligned.
            datos.emplace_back();
            valores.push_back(nullptr);
            continue;
        }
        if (v.typeId() == QMetaType::QJsonObject)
            datos.push_back(QJsonDocument(v.toJsonObject()).toJson(QJsonDocument::Compact));
        else if (v.typeId() == QMetaType::QJsonArray)
            datos.push_back(QJsonDocument(v.toJsonArray()).toJson(QJsonDocument::Compact));
        else if (v.typeId() == QMetaType::Bool)
            datos.push_back(v.toBool() ? "true" : "false");
        else
            datos.push_back(v.toString().toUtf8());
        valores.push_back(datos.back().constData());
    }
    const QByteArray texto = sql.toUtf8();
    // No parameter types are given, so the server infers them from the statement, and values
    // travel as text in both directions.
    PGresult* res = PQexecParams(be.connection(), texto.constData(), int(valores.size()), nullptr, valores.data(),
                                 nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        // These pointers belong to res, so both texts are copied before PQclear. The SQLSTATE can
        // be null when the error did not come from the server, which leaves the code empty.
        const char* estado = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        const std::string mensaje = PQresultErrorMessage(res);
        const QString codigo = QString::fromLatin1(estado ? estado : "");
        PQclear(res);
        throw BackendError(mensaje, codigo);
    }
    // The wrapper aggregates into a single value, '[]' when no row was changed, so row 0, column 0
    // exists on success.
    const QJsonArray filas = QJsonDocument::fromJson(QByteArray(PQgetvalue(res, 0, 0))).array();
    PQclear(res);
    return filas;
}
}  // namespace

// The role is checked before use because it is later joined into "set local role", which takes no
// bound parameter. Empty uid and business are accepted, as the anon tests need.
ComoToken::ComoToken(QString uid, QString idNegocio, QString role) : role_(std::move(role)) {
    if (role_ != u"authenticated" && role_ != u"anon" && role_ != u"service_role")
        throw std::invalid_argument("rol no válido");
    claims_ = claimsDe(BackendFixture::instance().mintToken(uid, role_, idNegocio));
}

QJsonArray ComoToken::query(const QString& sql, const QVariantList& params) const {
    auto& be = BackendFixture::instance();
    // Statements returning rows are read through a subquery; data changes need a CTE.
    const QString verbo = sql.trimmed().section(u' ', 0, 0).toLower();
    const bool cambio = verbo == u"insert" || verbo == u"update" || verbo == u"delete";
    // The outer select reads from the CTE, so a change passed to query needs a returning clause;
    // use exec for one without.
    const QString consulta = QStringLiteral(
        "with cambio as (%1) select coalesce(json_agg(cambio), '[]'::json)::text from cambio").arg(sql);
    be.exec(QStringLiteral("begin"));
    try {
        be.exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {claims_});
        be.exec(QStringLiteral("set local role ") + role_);
        const QJsonArray rows = cambio ? ejecutarCambio(be, consulta, params) : be.query(sql, params);
        be.exec(QStringLiteral("commit"));
        return rows;
    } catch (...) {
        // After an error PostgreSQL refuses further statements until the transaction ends, so the
        // shared connection is unusable without this. Rethrowing keeps the original error for
        // errorDe.
        be.exec(QStringLiteral("rollback"));
        throw;
    }
}

// No rows gives an empty object, so a missing value reads as 0 or an empty string instead of
// failing.
QJsonObject ComoToken::queryOne(const QString& sql, const QVariantList& params) const {
    const QJsonArray rows = query(sql, params);
    return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
}

// Same transaction frame as query, but the statement runs as written, with no CTE and no need for
// returning.
void ComoToken::exec(const QString& sql, const QVariantList& params) const {
    auto& be = BackendFixture::instance();
    be.exec(QStringLiteral("begin"));
    try {
        be.exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {claims_});
        be.exec(QStringLiteral("set local role ") + role_);
        be.exec(sql, params);
        be.exec(QStringLiteral("commit"));
    } catch (...) {
        be.exec(QStringLiteral("rollback"));
        throw;
    }
}

// The owner's id is used three times: as the business's id_profile, as the profile and as the
// employee. The business goes in first and names a profile that is inserted only afterwards.
NegocioPrueba crearNegocio(const QString& nombre) {
    auto& be = BackendFixture::instance();
    NegocioPrueba n{BackendFixture::newUuid(), QStringLiteral("u-") + BackendFixture::newUuid()};
    be.exec(QStringLiteral("insert into negocios (id, nombre, id_profile, bloqueado) values ($1, $2, $3, false)"),
            {n.id, nombre, n.uidDueno});
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2)"),
            {n.uidDueno, n.id});
    be.exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol, nombre_pos) values ($1, $2, 'admin', 'Dueño')"),
            {n.uidDueno, n.id});
    return n;
}

// The id is generated here and sent with the row, so it can be returned without reading anything
// back.
QString crearProducto(const NegocioPrueba& n, double precio, bool controlarStock, double stock) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        QStringLiteral("insert into productos (id, id_negocio, nombre, precio_base, controlar_stock, en_stock) "
                       "values ($1, $2, 'Producto', $3, $4, $5)"),
        {id, n.id, precio, controlarStock, stock});
    return id;
}

QString crearEmpleado(const NegocioPrueba& n, const QString& rol, const QVariant& pin, const QString& nombre) {
    auto& be = BackendFixture::instance();
    const QString id = QStringLiteral("e-") + BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol, id_negocio) values ($1, $2, $3, $4)"),
            {id, nombre, rol, n.id});
    // The profile is written directly, but the employee row goes in under the owner's token and so
    // meets the same rules as a client's write.
    n.token().exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol, nombre_pos, pin_acceso) "
                                  "values ($1, $2, $3, $4, $5)"),
                   {id, n.id, rol, nombre, pin});
    return id;
}

OtraConexion::OtraConexion() {
    auto& f = BackendFixture::instance();
    // Named locals are needed: values only points into these byte arrays, which must live until
    // the connection call returns.
    const QByteArray host = f.setting(QStringLiteral("COBALU_PG_HOST")).toUtf8();
    const QByteArray port = f.setting(QStringLiteral("COBALU_PG_PORT")).toUtf8();
    const QByteArray db = f.database().toUtf8();
    const QByteArray user = f.setting(QStringLiteral("COBALU_PG_SUPERUSER")).toUtf8();
    const QByteArray pass = f.setting(QStringLiteral("COBALU_PG_SUPERPASS")).toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                            pass.constData(), nullptr};
    // A failed attempt also gives back a connection object, so callers have to test ok(). It still
    // needs PQfinish, which the destructor calls.
    conn_ = PQconnectdbParams(keys, values, 0);
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

OtraConexion::~OtraConexion() { PQfinish(conn_); }

bool OtraConexion::ok() const { return PQstatus(conn_) == CONNECTION_OK; }

// Returns without waiting for the result, so the statement may sit on a lock while the test goes
// on. Drain it with esperar before sending another. ASSERT_EQ requires a void function and leaves
// only this one, not the test.
void OtraConexion::enviar(const QString& sql) { ASSERT_EQ(PQsendQuery(conn_, sql.toUtf8().constData()), 1); }

bool OtraConexion::ocupada() {
    // PQisBusy does not read from the socket, so without this call a finished statement would keep
    // looking busy.
    PQconsumeInput(conn_);
    return PQisBusy(conn_) != 0;
}

bool OtraConexion::esperaUnBloqueo() {
    // pg_blocking_pids reads the lock table as it is now, with no statistics snapshot.
    OtraConexion observador;
    if (!observador.ok()) return false;
    const QByteArray sql = "select cardinality(pg_blocking_pids(" + QByteArray::number(PQbackendPID(conn_)) + ")) > 0";
    return testing_support::waitUntil([&] {
        if (!ocupada()) return false;
        PGresult* r = PQexec(observador.conn_, sql.constData());
        const bool bloqueada = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                               QByteArray(PQgetvalue(r, 0, 0)) == "t";
        PQclear(r);
        // Polling also stops when the statement finishes; the ocupada() after the wait then turns
        // that outcome into false.
        return bloqueada || !ocupada();
    }, std::chrono::seconds(10)) && ocupada();
}

QString OtraConexion::esperar() {
    QString error;
    // Reading until null is what frees the connection for its next command. The first error's main
    // text is kept, and an empty string means there was none.
    while (PGresult* r = PQgetResult(conn_)) {
        if (PQresultStatus(r) == PGRES_FATAL_ERROR && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        PQclear(r);
    }
    return error;
}

// Returns one "schema.table=md5" line per table with an id_negocio column, covering the rows of
// the given businesses. Rows are sorted as text before hashing, so physical order does not matter,
// and a table with no matching rows adds no line. Comparing the string from before and after an
// operation shows whether those rows changed.
std::string huellaDeNegocios(const QStringList& negocios) {
    auto& be = BackendFixture::instance();
    // A table listed and then dropped by its own test before it is read is skipped.
    be.exec(QStringLiteral(R"(
create or replace function pg_temp.huella_de_negocios(p_negocios text[]) returns text language plpgsql as $$
declare
  t record;
  h text;
  salida text := '';
begin
  for t in select c.table_schema as esquema, c.table_name as tabla from information_schema.columns c
             join pg_tables p on p.schemaname = c.table_schema and p.tablename = c.table_name
            where c.table_schema in ('public', 'interno') and c.column_name = 'id_negocio'
            order by 1, 2 loop
    begin
      execute format('select md5(string_agg(x::text, ''|'' order by x::text)) from %I.%I x '
                     'where x.id_negocio::text = any($1)', t.esquema, t.tabla) into h using p_negocios;
    exception when others then
      if to_regclass(format('%I.%I', t.esquema, t.tabla)) is not null then raise; end if;
      h := null;
    end;
    if h is not null then salida := salida || t.esquema || '.' || t.tabla || '=' || h || E'\n'; end if;
  end loop;
  return salida;
end $$)"));
    // Builds an array literal such as {id1,id2}. The ids are not quoted, so they must not contain
    // commas, braces or quotes; an empty list gives {} and matches nothing.
    return be.queryOne(QStringLiteral("select pg_temp.huella_de_negocios($1::text[]) as h"),
                       {QString(u'{' + negocios.join(u',') + u'}')})
        .value("h").toString().toStdString();
}

// Doubles inner quotes, so O'Higgins becomes 'O''Higgins'. Useful for statements sent as plain
// text, as enviar takes no parameters.
QString literal(const QString& s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Only BackendError is caught; other exceptions pass through. If f does not throw, the test is
// marked as failed but continues, with an error whose code is empty.
BackendError errorDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const BackendError& e) {
        return e;
    }
    ADD_FAILURE() << "se esperaba un error del back end";
    return BackendError("", QString());
}

}  // namespace sqltest
