#pragma once
// Access to the local back end for tests: settings from backend/var/backend.env,
// the gateway's base URL, the public and service keys, HS256 token minting and a
// superuser database connection for preparing rows.
//
//   auto& be = testing_support::BackendFixture::instance();
//   const QString token = be.mintToken(u"uid-1"_s, u"authenticated"_s, idNegocio);
//   be.exec(u"insert into t(id) values ($1)"_s, {id});
//   const QJsonArray rows = be.query(u"select * from t where id = $1"_s, {id});
//
// Environment overrides: COBALU_ENV_FILE (settings file), COBALU_PG_DB (default
// "cobalu_test"), COBALU_GATEWAY_PORT, COBALU_AI_PORT.

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <stdexcept>

struct pg_conn;

namespace testing_support {

struct BackendError : std::runtime_error {
    BackendError(const std::string& message, QString sqlState)
        : std::runtime_error(message), code(std::move(sqlState)) {}
    QString code;  // SQLSTATE, empty when not a server error
};

class BackendFixture {
public:
    static BackendFixture& instance();

    // Value of a settings key (after overrides); empty when absent.
    QString setting(const QString& key) const;

    QString baseUrl() const;      // "http://127.0.0.1:<port>"
    QString anonKey() const;
    QString serviceKey() const;
    QString jwtSecret() const;
    QString database() const;
    // The generative-AI stand-in started with the back end: "http://127.0.0.1:<port>" and its key.
    QString aiBaseUrl() const;
    QString aiKey() const;
    QString mapsKey() const;  // the key the gateway's maps stand-in takes

    // Signed back-end token with claims sub, role, id_negocio (when given), iat, exp.
    QString mintToken(const QString& sub, const QString& role = QStringLiteral("authenticated"),
                      const QString& idNegocio = QString(), qint64 ttlSeconds = 3600) const;
    // Signs any claim set (for expired or odd tokens).
    QString signClaims(const QJsonObject& claims) const;
    static QString signClaims(const QJsonObject& claims, const QString& secret);

    // Superuser statements; parameters are bound ($1, $2, …; null QVariant → NULL).
    void exec(const QString& sql, const QVariantList& params = {});
    // Rows of a query as JSON objects (column types kept as JSON types).
    QJsonArray query(const QString& sql, const QVariantList& params = {});
    QJsonObject queryOne(const QString& sql, const QVariantList& params = {});

    pg_conn* connection();  // opens on first use; throws BackendError

    static QString newUuid();

private:
    BackendFixture();
    ~BackendFixture();
    QHash<QString, QString> settings_;
    pg_conn* conn_ = nullptr;
};

// The back end of the whole test run.
inline BackendFixture& be() { return BackendFixture::instance(); }

}  // namespace testing_support
