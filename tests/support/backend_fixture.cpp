/*
 * Reads the back end's settings once, when the fixture is first asked for, and answers from that
 * table afterwards: loopback URLs, keys, signed tokens and the database login. SQL goes through
 * one libpq connection that opens on first use and is replaced when it is found broken. exec and
 * query both pass through run, which binds the parameters and turns a server error into
 * BackendError. The whole test run shares that connection and nothing here locks it, so only one
 * thread may use it at a time.
 */
#include "cobalu_paths.h"
#include "backend_fixture.h"

#include <libpq-fe.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QUuid>

#include <vector>

namespace testing_support {

namespace {
QString envFilePath() {
    const QByteArray over = qgetenv("COBALU_ENV_FILE");
    if (!over.isEmpty()) return QString::fromLocal8Bit(over);
    return QStringLiteral(COBALU_SOURCE_DIR "/backend/var/backend.env");
}

// A JWT wants the URL alphabet of base64 without the = padding; ordinary base64 would put + / and
// = into the token.
QByteArray b64url(const QByteArray& data) {
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
}  // namespace

BackendFixture& BackendFixture::instance() {
    // Built on the first call and destroyed at program exit, which is when the connection is
    // closed.
    static BackendFixture fixture;
    return fixture;
}

BackendFixture::BackendFixture() {
    QFile file(envFilePath());
    // A settings file that cannot be opened is no error here: the table then holds only what the
    // environment gives, and the other settings read as empty.
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const qsizetype eq = line.indexOf(u'=');
            // The first = splits the line, so a value may hold more of them: A=b=c gives A the
            // value b=c. A line without = or with nothing before it is skipped.
            if (eq <= 0) continue;
            settings_.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    // Runs after the file has been read and replaces its value even when the variable is unset.
    // The file's own COBALU_PG_DB therefore never counts, and tests reach another database only
    // through the environment.
    settings_.insert(QStringLiteral("COBALU_PG_DB"),
                     qEnvironmentVariable("COBALU_PG_DB", QStringLiteral("cobalu_test")));
    const QString port = qEnvironmentVariable("COBALU_GATEWAY_PORT");
    // Unlike the database name, a port left unset in the environment keeps the value from the
    // file.
    if (!port.isEmpty()) settings_.insert(QStringLiteral("COBALU_GATEWAY_PORT"), port);
    const QString aiPort = qEnvironmentVariable("COBALU_AI_PORT");
    if (!aiPort.isEmpty()) settings_.insert(QStringLiteral("COBALU_AI_PORT"), aiPort);
}

BackendFixture::~BackendFixture() {
    if (conn_) PQfinish(conn_);
}

QString BackendFixture::setting(const QString& key) const { return settings_.value(key); }

QString BackendFixture::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1")
        .arg(setting(QStringLiteral("COBALU_GATEWAY_PORT")).isEmpty()
                 ? QStringLiteral("54321")
                 : setting(QStringLiteral("COBALU_GATEWAY_PORT")));
}
QString BackendFixture::aiBaseUrl() const {
    const QString port = setting(QStringLiteral("COBALU_AI_PORT"));
    // There is no default port here, as there is for the gateway: an empty result tells the caller
    // that none is set.
    return port.isEmpty() ? QString() : QStringLiteral("http://127.0.0.1:") + port;
}

QString BackendFixture::aiKey() const { return setting(QStringLiteral("COBALU_AI_KEY")); }
QString BackendFixture::mapsKey() const { return setting(QStringLiteral("COBALU_MAPS_KEY")); }

QString BackendFixture::anonKey() const { return setting(QStringLiteral("COBALU_ANON_KEY")); }
QString BackendFixture::serviceKey() const { return setting(QStringLiteral("COBALU_SERVICE_KEY")); }
QString BackendFixture::jwtSecret() const { return setting(QStringLiteral("COBALU_JWT_SECRET")); }
QString BackendFixture::database() const { return setting(QStringLiteral("COBALU_PG_DB")); }

QString BackendFixture::signClaims(const QJsonObject& claims, const QString& secret) {
    const QByteArray header = b64url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = b64url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray input = header + '.' + payload;
    // The signature covers the encoded header and payload with the dot between them, so those
    // exact bytes must go into the token; writing the JSON again could change them.
    const QByteArray sig =
        QMessageAuthenticationCode::hash(input, secret.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(input + '.' + b64url(sig));
}

QString BackendFixture::signClaims(const QJsonObject& claims) const {
    return signClaims(claims, jwtSecret());
}

QString BackendFixture::mintToken(const QString& sub, const QString& role, const QString& idNegocio,
                                  qint64 ttlSeconds) const {
    // Both times are whole seconds since the epoch. A negative ttlSeconds gives a token that has
    // already expired.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject claims{{QStringLiteral("sub"), sub},
                       {QStringLiteral("role"), role},
                       {QStringLiteral("iat"), now},
                       {QStringLiteral("exp"), now + ttlSeconds}};
    if (!idNegocio.isEmpty()) claims.insert(QStringLiteral("id_negocio"), idNegocio);
    return signClaims(claims);
}

pg_conn* BackendFixture::connection() {
    // PQstatus reports what libpq last noticed and sends nothing to the server, so a connection
    // lost since then shows up only when the next statement fails.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return conn_;
    if (conn_) {
        PQfinish(conn_);
        // Cleared at once, so that neither a later throw nor the destructor finds a pointer
        // already freed.
        conn_ = nullptr;
    }
    const QByteArray host = setting(QStringLiteral("COBALU_PG_HOST")).toUtf8();
    const QByteArray port = setting(QStringLiteral("COBALU_PG_PORT")).toUtf8();
    const QByteArray db = database().toUtf8();
    const QByteArray user = setting(QStringLiteral("COBALU_PG_SUPERUSER")).toUtf8();
    const QByteArray pass = setting(QStringLiteral("COBALU_PG_SUPERPASS")).toUtf8();
    // The two arrays run in parallel and end at the null key. Their text belongs to the byte
    // arrays above, which must stay alive until the call returns. An empty setting makes libpq
    // fall back on its own default.
    const char* keys[] = {"host", "port", "dbname", "user", "password", "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                            pass.constData(), "cobalu_tests", nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the text that PQerrorMessage points to.
        const std::string message = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw BackendError("no se pudo conectar a la base de pruebas: " + message, QString());
    }
    // Without this libpq prints the server's notices to stderr, in the middle of the test output.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    return conn_;
}

namespace {
// Frees the result when the scope ends, also if reading it throws. PQclear accepts null.
struct Result {
    PGresult* res = nullptr;
    ~Result() { PQclear(res); }
};

PGresult* run(pg_conn* conn, const QString& sql, const QVariantList& params) {
    // Owns the encoded parameters that values points into, so it has to outlive the call that
    // sends them.
    std::vector<QByteArray> storage;
    storage.reserve(params.size());
    std::vector<const char*> values;
    for (const QVariant& v : params) {
        if (v.isNull()) {
            // The empty entry only keeps both lists in step; the null pointer is what makes the
            // server bind NULL and not an empty string.
            storage.emplace_back();
            values.push_back(nullptr);
            continue;
        }
        if (v.typeId() == QMetaType::QJsonObject)
            storage.push_back(QJsonDocument(v.toJsonObject()).toJson(QJsonDocument::Compact));
        else if (v.typeId() == QMetaType::QJsonArray)
            storage.push_back(QJsonDocument(v.toJsonArray()).toJson(QJsonDocument::Compact));
        else if (v.typeId() == QMetaType::Bool)
            storage.push_back(v.toBool() ? "true" : "false");
        else
            storage.push_back(v.toString().toUtf8());
        values.push_back(storage.back().constData());
    }
    // The null type list leaves the server to infer each parameter's type from the statement, and
    // the final 0 asks for results as text, which query reads as a C string.
    const QByteArray text = sql.toUtf8();
    // Without parameters several statements may go at once.
    PGresult* res = params.isEmpty() ? PQexec(conn, text.constData()) : PQexecParams(conn, text.constData(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        const std::string message = PQresultErrorMessage(res);
        PQclear(res);
        throw BackendError(message, QString::fromLatin1(state ? state : ""));
    }
    return res;
}
}  // namespace

void BackendFixture::exec(const QString& sql, const QVariantList& params) {
    Result r{run(connection(), sql, params)};
}

QJsonArray BackendFixture::query(const QString& sql, const QVariantList& params) {
    // The statement becomes a subquery, so it must be a single select without a closing semicolon.
    // The server builds the JSON and always returns one row with one column; with no rows json_agg
    // gives null, which coalesce turns into an empty array.
    Result r{run(connection(),
                 QStringLiteral("select coalesce(json_agg(t), '[]'::json)::text from (%1) t").arg(sql),
                 params)};
    return QJsonDocument::fromJson(QByteArray(PQgetvalue(r.res, 0, 0))).array();
}

QJsonObject BackendFixture::queryOne(const QString& sql, const QVariantList& params) {
    // The whole query runs and only its first row is kept, so the order matters when several
    // match. No rows gives an empty object.
    const QJsonArray rows = query(sql, params);
    return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
}

QString BackendFixture::newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace testing_support
