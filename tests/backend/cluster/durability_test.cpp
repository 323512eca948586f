// The cluster also holds the database the program keeps between starts, so it must
// run with PostgreSQL's durable settings; only the throw-away test database may skip
// waiting for its commits.

#include "backend_fixture.h"

#include <libpq-fe.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include "case_names.h"

namespace {

using testing_support::BackendFixture;

constexpr const char* kBaseGuardada = "cobalu";

using Conexion = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// A superuser session on the given database of the local cluster.
Conexion conectar(const QString& base) {
    const auto& be = BackendFixture::instance();
    const QByteArray host = be.setting(QStringLiteral("COBALU_PG_HOST")).toUtf8();
    const QByteArray port = be.setting(QStringLiteral("COBALU_PG_PORT")).toUtf8();
    const QByteArray user = be.setting(QStringLiteral("COBALU_PG_SUPERUSER")).toUtf8();
    const QByteArray pass = be.setting(QStringLiteral("COBALU_PG_SUPERPASS")).toUtf8();
    const QByteArray db = base.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                            pass.constData(), "cobalu_tests", nullptr};
    Conexion c(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error("no se pudo conectar a " + base.toStdString() + ": " + PQerrorMessage(c.get()));
    return c;
}

// The rows of a one-column query, with an optional text parameter.
QStringList columna(PGconn* c, const char* sql, const QString& param = QString()) {
    const QByteArray p = param.toUtf8();
    const char* values[] = {p.constData()};
    std::unique_ptr<PGresult, decltype(&PQclear)> res(
        PQexecParams(c, sql, param.isNull() ? 0 : 1, nullptr, values, nullptr, nullptr, 0), &PQclear);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("consulta fallida: ") + PQresultErrorMessage(res.get()));
    QStringList out;
    for (int i = 0; i < PQntuples(res.get()); ++i) out << QString::fromUtf8(PQgetvalue(res.get(), i, 0));
    return out;
}

class DurabilidadCluster : public ::testing::TestWithParam<const char*> {};

// The maintenance database carries no settings of its own: what it shows is the
// cluster's default, which every database without an override inherits.
TEST_P(DurabilidadCluster, ElValorDelClusterEsElSeguro) {
    const Conexion c = conectar(QStringLiteral("postgres"));
    const QStringList v =
        columna(c.get(), "select setting || ' (' || source || ')' from pg_settings where name = $1", GetParam());
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(v.first().startsWith(u"on (")) << GetParam() << " = " << v.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ajustes, DurabilidadCluster,
                         ::testing::Values("fsync", "full_page_writes", "synchronous_commit"),
    testing_support::nombresDeCasos([](const char* v) { return v; }));

// Per-database or per-role settings could still switch durability off for the kept
// database; only the test database may do so.
TEST(DurabilidadCluster, SoloLaBaseDePruebasRelajaLaEscritura) {
    const Conexion c = conectar(QStringLiteral("postgres"));
    const QStringList relajados = columna(c.get(), R"(
        select coalesce(d.datname, '*') || '/' || coalesce(r.rolname, '*') || ': ' || ajuste
        from pg_db_role_setting s
        left join pg_database d on d.oid = s.setdatabase
        left join pg_roles r on r.oid = s.setrole
        cross join unnest(s.setconfig) as ajuste
        where lower(split_part(ajuste, '=', 1)) in ('fsync', 'full_page_writes', 'synchronous_commit')
          and lower(split_part(ajuste, '=', 2)) not in ('on', 'true', 'yes', '1', 'local', 'remote_write', 'remote_apply')
          and not (s.setrole = 0 and d.datname = $1))",
                                                BackendFixture::instance().database());
    EXPECT_TRUE(relajados.isEmpty()) << relajados.join(u", ").toStdString();
}

// When the program's own database exists here, a session in it commits durably.
TEST(DurabilidadCluster, LaBaseGuardadaEsperaSusCommits) {
    const Conexion c = conectar(QStringLiteral("postgres"));
    if (columna(c.get(), "select datname from pg_database where datname = $1", QString::fromLatin1(kBaseGuardada))
            .isEmpty())
        return;
    const Conexion guardada = conectar(QString::fromLatin1(kBaseGuardada));
    EXPECT_EQ(columna(guardada.get(), "show synchronous_commit"), QStringList{QStringLiteral("on")});
    EXPECT_EQ(columna(guardada.get(), "show fsync"), QStringList{QStringLiteral("on")});
    EXPECT_EQ(columna(guardada.get(), "show full_page_writes"), QStringList{QStringLiteral("on")});
}

}  // namespace
