#pragma once
// Helpers for schema tests: statements run as the gateway runs them (one transaction,
// role and claims of a minted token), and small row builders for a fresh business.

#include "backend_fixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <string>

namespace sqltest {

using testing_support::BackendError;
using testing_support::BackendFixture;

// Runs each statement in its own transaction under a token's role and claims.
class ComoToken {
public:
    ComoToken(QString uid, QString idNegocio, QString role = QStringLiteral("authenticated"));
    QJsonArray query(const QString& sql, const QVariantList& params = {}) const;
    QJsonObject queryOne(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    // The claims as the gateway sets them (request.jwt.claims), for a second connection.
    const QString& claims() const { return claims_; }

private:
    QString role_;
    QString claims_;
};

struct NegocioPrueba {
    QString id;
    QString uidDueno;
    ComoToken token() const { return ComoToken(uidDueno, id); }
};

// A business with its owner profile and owner employee row (no PIN).
NegocioPrueba crearNegocio(const QString& nombre = QStringLiteral("Negocio de prueba"));
// A product of the business; returns its id.
QString crearProducto(const NegocioPrueba& n, double precio, bool controlarStock = false, double stock = 0);
// An employee (profile + row) with the given access PIN; returns the employee id.
QString crearEmpleado(const NegocioPrueba& n, const QString& rol, const QVariant& pin,
                      const QString& nombre = QStringLiteral("Empleado"));

// A second session of the database, as a second device would open: sends statements
// and waits for them apart, so a test sees one wait for another's lock.
class OtraConexion {
public:
    OtraConexion();
    ~OtraConexion();
    OtraConexion(const OtraConexion&) = delete;
    OtraConexion& operator=(const OtraConexion&) = delete;
    bool ok() const;
    // Sends statements without waiting for them.
    void enviar(const QString& sql);
    bool ocupada();
    // Waits until the session's statement waits for another session's lock (true), or
    // until it ended or the time ran out (false).
    bool esperaUnBloqueo();
    // Waits for every result; the first error message, or empty.
    QString esperar();

private:
    struct pg_conn* conn_ = nullptr;
};

// Every row of the businesses in each table of the public and internal schemas with
// a business column, one "schema.table=md5" line per table that holds any, read in
// one statement. Tables other tests create and drop meanwhile hold none of these
// rows, so they never show; a refused call that wrote a row shows as a changed line.
std::string huellaDeNegocios(const QStringList& negocios);

// A SQL text literal.
QString literal(const QString& s);

// The error thrown by f, or a test failure when f does not throw.
BackendError errorDe(const std::function<void()>& f);

}  // namespace sqltest
