// The notification of a captured change: a statement of one row sends "id payload"
// with the row's stored payload, so the gateway need not read it back; one of many
// rows, or a payload too long for a notification, sends only the last id.
#include "sql_test_support.h"

#include "al_salir.h"
#include "case_names.h"
#include "test_support.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

using namespace sqltest;

namespace {

// Its own connection listening on the gateway's channel.
class Escucha {
public:
    // PostgreSQL delivers a notification just to sessions already listening when the change
    // commits, so the object has to exist before the sentence under test runs. The byte arrays are
    // named locals because `values` holds raw pointers into them until the connection call
    // returns.
    Escucha() {
        auto& be = BackendFixture::instance();
        const QByteArray host = be.setting(QStringLiteral("COBALU_PG_HOST")).toUtf8();
        const QByteArray port = be.setting(QStringLiteral("COBALU_PG_PORT")).toUtf8();
        const QByteArray db = be.database().toUtf8();
        const QByteArray user = be.setting(QStringLiteral("COBALU_PG_SUPERUSER")).toUtf8();
        const QByteArray pass = be.setting(QStringLiteral("COBALU_PG_SUPERPASS")).toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), pass.constData(),
                                nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
        // PQexec returns once the server has answered, so the channel is registered when the
        // constructor ends. A failed connection is left for ok() to report.
        if (PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, "listen cobalu_realtime"));
    }
    ~Escucha() { PQfinish(conn_); }
    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }

    // The payload of the notification for change `id`, once it has come.
    std::optional<QByteArray> avisoDe(qint64 id) {
        // Reads what has arrived without waiting for more, so one call is one poll and the caller
        // repeats it.
        PQconsumeInput(conn_);
        while (PGnotify* n = PQnotifies(conn_)) {
            // PQnotifies hands out each notification once. Keeping a copy lets a later call still
            // find one that arrived while another id was sought.
            avisos_.append(QByteArray(n->extra));
            PQfreemem(n);
        }
        const QByteArray clave = QByteArray::number(id);
        // The space after the id matters: looking for 12 must not accept "123 {...}".
        for (const QByteArray& a : std::as_const(avisos_))
            if (a == clave || a.startsWith(clave + ' ')) return a;
        return std::nullopt;
    }

private:
    PGconn* conn_ = nullptr;
    QByteArrayList avisos_;
};

struct Caso {
    const char* nombre;
    const char* antes;      // run before listening; %1 is the table
    const char* sentencia;  // the change whose notification is read
    bool llevaElCambio;
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class AvisoDeCambio : public ::testing::TestWithParam<Caso> {};

TEST_P(AvisoDeCambio, LlevaElCambioSoloCuandoEsUnaFilaQueCabe) {
    const Caso& c = GetParam();
    auto& be = BackendFixture::instance();
    // The random part keeps the name apart from other runs, so the later search by table name
    // finds the changes of this case alone.
    const QString tabla = QStringLiteral("aviso_") + BackendFixture::newUuid().left(8);
    be.exec(QStringLiteral("create table public.%1 (id uuid primary key default gen_random_uuid(), nombre text);"
                           "select realtime.enable('public.%1');").arg(tabla));
    testing_support::AlSalir borrar([&] { be.exec(QStringLiteral("drop table public.%1").arg(tabla)); });
    // Runs before the listener connects, so the notification of the preparatory rows does not
    // reach it.
    if (*c.antes) be.exec(QString::fromUtf8(c.antes).arg(tabla));

    Escucha escucha;
    ASSERT_TRUE(escucha.ok());
    be.exec(QString::fromUtf8(c.sentencia).arg(tabla));
    // With several rows changed, the highest id is the last one, which is the id the short form
    // must carry. The text cast gives the payload for an exact comparison.
    const QJsonObject guardado = be.queryOne(QStringLiteral("select id::int8 as id, payload::text as p from realtime.changes "
                                                            "where payload->>'table' = $1 order by id desc limit 1"),
                                             {tabla});
    const qint64 id = guardado.value("id").toInteger();
    std::optional<QByteArray> aviso;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (aviso = escucha.avisoDe(id)).has_value(); }))
        << "sin aviso del cambio " << id;
    // For id 41 the long form is "41 " followed by the stored payload, and the short form is just
    // "41".
    if (c.llevaElCambio)
        EXPECT_EQ(aviso->toStdString(), std::to_string(id) + ' ' + guardado.value("p").toString().toStdString());
    else
        EXPECT_EQ(aviso->toStdString(), std::to_string(id));
}

// The 9000 letters of the last case exceed PostgreSQL's limit for a notification payload, just
// under 8000 bytes by default.
INSTANTIATE_TEST_SUITE_P(
    Sentencias, AvisoDeCambio,
    ::testing::Values(
        Caso{"una fila insertada", "", "insert into public.%1(nombre) values ('uno')", true},
        Caso{"una fila cambiada", "insert into public.%1(nombre) values ('uno')",
             "update public.%1 set nombre = 'dos'", true},
        Caso{"una fila borrada", "insert into public.%1(nombre) values ('uno')", "delete from public.%1", true},
        Caso{"varias filas en una sentencia", "",
             "insert into public.%1(nombre) values ('a'), ('b'), ('c')", false},
        Caso{"varias filas cambiadas", "insert into public.%1(nombre) values ('a'), ('b')",
             "update public.%1 set nombre = nombre || '!'", false},
        Caso{"una fila que no cabe en el aviso", "", "insert into public.%1(nombre) values (repeat('x', 9000))",
             false}),
    testing_support::nombresDeCasos([](const Caso& c) { return c.nombre; }));

}  // namespace
