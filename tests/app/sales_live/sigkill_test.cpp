// The program killed (SIGKILL) at every step of create → charge → replay, at
// several moments inside each step, loses no sale and no charge it reported
// and never creates or charges one twice.

#include "sales_world.h"

#include "backend_fixture.h"
#include "data/datasources/local/store_queries.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <signal.h>

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

// Runs a separate sales program as a child process, kills it at chosen delays and compares what it
// reported with the local store and the server's tables. Each run returns the whole lines the
// child printed and whether it ended by itself with code 0. The runs share one directory and one
// business, so each step works on what the earlier kills left behind. Unkilled runs then finish
// the pending work before the comparison, because store and server have to agree only after that.
struct Corrida {
    QStringList lineas;
    bool terminada = false;
};

class SigkillTest : public ::testing::Test {
protected:
    // A new business for each test keeps the server query at the end, which filters by business,
    // down to this test's own sales.
    void SetUp() override {
        auto& be = BackendFixture::instance();
        uid_ = u"fallo-"_s + BackendFixture::newUuid().left(12);
        negocio_ = BackendFixture::newUuid();
        be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio fallas', $2)"_s,
                {negocio_, uid_});
        be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
                {uid_, negocio_});
        producto_ = BackendFixture::newUuid();
        be.exec(u"insert into productos (id, id_negocio, nombre, precio_base) values ($1::uuid, $2::uuid, 'Taco', 20)"_s,
                {producto_, negocio_});
        // A full charge names an open register.
        corte_ = BackendFixture::newUuid();
        be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
                "values ($1::uuid, $2::uuid, $3, 0, 'abierta')"_s,
                {corte_, negocio_, uid_});
        token_ = be.mintToken(uid_, u"authenticated"_s, negocio_, 7200);
    }

    // Runs one step; with killAfterMs >= 0 kills it that long after it is ready.
    Corrida correr(const QString& paso, int killAfterMs, int n = 6) {
        auto& be = BackendFixture::instance();
        QProcess child;
        child.setProgram(QString::fromUtf8(SALES_FAULT_CHILD));
        child.setArguments({dirs_.path(), paso, be.baseUrl(), be.anonKey(), token_, negocio_, uid_, producto_,
                            corte_, QString::number(n)});
        child.start();
        EXPECT_TRUE(child.waitForStarted(10000));
        // Taken once: after the child ends processId() is 0, and kill(0) would hit this whole process group.
        const pid_t pid = static_cast<pid_t>(child.processId());
        Corrida c;
        QByteArray pendiente;
        auto leer = [&] {
            // A read can stop in the middle of a line. With "creada a\ncre" one line is taken and
            // "cre" waits for the next read.
            pendiente += child.readAllStandardOutput();
            while (pendiente.contains('\n')) {
                const qsizetype nl = pendiente.indexOf('\n');
                c.lineas << QString::fromUtf8(pendiente.left(nl));
                pendiente.remove(0, nl + 1);
            }
        };
        QElapsedTimer reloj;
        bool listo = false;
        while (child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(5);
            leer();
            // The delay counts from the child's own ready line, so its start-up time does not eat
            // into it.
            if (!listo && c.lineas.contains(u"listo"_s)) {
                listo = true;
                reloj.start();
            }
            // With -1 the loop runs until the child ends. The 5 ms read wait above sets the
            // precision, so a kill can land a little later than asked, and a child that finishes
            // earlier is not killed at all.
            if (killAfterMs >= 0 && listo && reloj.elapsed() >= killAfterMs) {
                if (pid > 0) ::kill(pid, SIGKILL);
                break;
            }
        }
        child.waitForFinished(30000);
        leer();  // only whole lines count: they were printed after the work was done
        // A process ended by SIGKILL reports a crash exit, so it never counts as finished,
        // whatever its exit code.
        c.terminada = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        if (killAfterMs < 0) {
            EXPECT_TRUE(c.terminada) << child.readAllStandardError().toStdString();
        }
        return c;
    }

    // The prefix includes its trailing space, so "creada 12" yields "12". Being a set, it keeps an
    // id printed twice once.
    static QSet<QString> con(const QStringList& lineas, const QString& prefijo) {
        QSet<QString> out;
        for (const QString& l : lineas) {
            if (l.startsWith(prefijo)) out.insert(l.mid(prefijo.size()));
        }
        return out;
    }

    // Handed to each child and opened directly at the end, so the store outlives the killed
    // processes.
    testing_support::TempAppDirs dirs_;
    QString uid_, negocio_, producto_, token_, corte_;
};

TEST_F(SigkillTest, KilledAtEveryStepLosesAndDoublesNothing) {
    QSet<QString> creadas, cobradas;
    const QList<int> momentos{0, 3, 10, 30, 80, 200};
    for (int ms : momentos) {
        // The ids add up over the rounds. A sale whose line was cut off by the kill is missing
        // here, but the check over the store's rows still covers it if it was saved.
        creadas += con(correr(u"crear"_s, ms).lineas, u"creada "_s);
        cobradas += con(correr(u"cobrar"_s, ms).lineas, u"cobrada "_s);
        correr(u"replay"_s, ms);
    }
    // Recovery: the unkilled program charges what is left and replays everything.
    cobradas += con(correr(u"cobrar"_s, -1).lineas, u"cobrada "_s);
    const Corrida fin = correr(u"replay"_s, -1);
    ASSERT_TRUE(fin.lineas.contains(u"replay-fin pendientes=0"_s)) << fin.lineas.join(u'|').toStdString();
    correr(u"replay"_s, -1);  // a second replay changes nothing
    // If no sale had ever been reported, the loops over the reported ids would pass without
    // checking anything.
    ASSERT_FALSE(creadas.isEmpty());

    auto& be = BackendFixture::instance();
    const QJsonArray rows = be.query(
        u"select v.id_venta::text as id, v.estado_venta, v.monto_pagado::float8 as pagado, v.total::float8 as total, "
        "v.id_corte::text as corte, (select count(*) from public.cobros c where c.id_venta = v.id_venta) as cobros "
        "from ventas v where v.id_negocio = $1::uuid"_s,
        {negocio_});
    QHash<QString, QJsonObject> servidor;
    for (const QJsonValue& r : rows) servidor.insert(r.toObject().value(u"id"_s).toString(), r.toObject());

    auto store = LocalStore::open(dirs_.path());
    EXPECT_EQ(store->ventaCaches().filter().isSyncedEqualTo(false).count(), 0);
    // Every sale the store knows is on the server, once.
    for (const VentaCache& row : store->ventaCaches().filter().findAll()) {
        ASSERT_TRUE(servidor.contains(row.idVenta)) << "venta perdida: " << row.idVenta.toStdString();
    }
    for (const QString& id : creadas) ASSERT_TRUE(servidor.contains(id)) << "venta perdida: " << id.toStdString();
    for (const QString& id : cobradas) {
        // An id missing on the server gives an empty object, whose status is not "Pagada", so it
        // fails here too.
        const QJsonObject s = servidor.value(id);
        EXPECT_EQ(s.value(u"estado_venta"_s).toString(), u"Pagada"_s) << "cobro perdido: " << id.toStdString();
    }
    // Goes over the server's sales and not just the reported charges: a charge that went through
    // just before the kill, unreported, must also be single, complete and on the open register.
    for (const QJsonObject& s : servidor) {
        EXPECT_LE(s.value(u"cobros"_s).toInt(), 1) << "cobro doble";
        if (s.value(u"estado_venta"_s).toString() == u"Pagada"_s) {
            EXPECT_DOUBLE_EQ(s.value(u"pagado"_s).toDouble(), s.value(u"total"_s).toDouble());
            EXPECT_EQ(s.value(u"corte"_s).toString(), corte_) << "cobro fuera de la caja abierta";
        }
    }
    // The store's rows were all found on the server above; equal counts also rule out a sale
    // created twice there under a second id.
    EXPECT_EQ(servidor.size(), int(store->ventaCaches().filter().findAll().size()));
}

}  // namespace
