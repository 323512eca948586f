/*
 * Kills a writing process three times over the same store directory and checks after each kill
 * that the store reopens, holds the rows whose ids were printed, and passes SQLite's own integrity
 * check. The child's standard output is the record of what was committed, so it is read to the end
 * before the store is opened.
 */
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "test_support.h"

#include <QtCore/QProcess>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <gtest/gtest.h>

#include <signal.h>
#include "wait_limits.h"

using namespace Qt::StringLiterals;

namespace {

// The child commits one queued sale per transaction and prints its id after
// each commit; it is killed with SIGKILL while it writes.
TEST(LocalStoreCrash, KilledWriterLosesNoCommittedRow) {
    testing_support::TempAppDirs dirs;
    QStringList committed;
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.setProgram(QString::fromUtf8(STORE_QUEUE_WRITER));
        child.setArguments({dirs.path()});
        child.start();
        ASSERT_TRUE(child.waitForStarted(5000));
        QByteArray pending;
        QStringList reported;
        // Waits for at least 40, 77, then 114 ids, so the kill lands at different depths.
        const int target = 40 + 37 * round;
        while (reported.size() < target) {
            ASSERT_TRUE(child.waitForReadyRead(int(testing_support::stretched(std::chrono::seconds(10)).count()))) << "el proceso hijo dejó de escribir";
            pending += child.readAllStandardOutput();
            while (pending.contains('\n')) {
                const qsizetype nl = pending.indexOf('\n');
                reported << QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
            }
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(5000));
        // Ids printed between the last read and the kill count as committed too.
        pending += child.readAllStandardOutput();
        // Only whole lines: a partial last line was not reported yet.
        for (const QByteArray& line : pending.left(pending.lastIndexOf('\n') + 1).split('\n')) {
            if (!line.isEmpty()) reported << QString::fromUtf8(line);
        }
        committed = reported;  // each round rewrites venta-0, venta-1, …

        auto store = LocalStore::open(dirs.path());
        for (const QString& id : committed) {
            const auto row = store->ventaCaches().get(id);
            ASSERT_TRUE(row) << id.toStdString() << " se perdió";
            EXPECT_FALSE(row->isSynced);
            EXPECT_EQ(row->idNegocio, u"negocio-1"_s);
        }
        // At least, not exactly: the child may die after a commit but before printing its id.
        EXPECT_GE(store->ventaCaches().filter().isSyncedEqualTo(false).count(), committed.size());
        {
            // The inner block destroys the query and connection handles before removeDatabase,
            // which expects none in use; the name is then free for the next round.
            QSqlDatabase check = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"integridad"_s);
            check.setDatabaseName(store->filePath());
            ASSERT_TRUE(check.open());
            QSqlQuery q(check);
            ASSERT_TRUE(q.exec(u"PRAGMA integrity_check"_s));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), u"ok"_s);
            q.finish();
            check.close();
        }
        QSqlDatabase::removeDatabase(u"integridad"_s);
    }
}

}  // namespace
