// The hosted service's own realtime client (its JavaScript package, run with
// node) reads the gateway's change messages: subscribe, then a REST insert,
// update and delete arrive as the client's payloads with typed values. Skipped
// where node or the package is missing.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

// The environment variable wins over the path compiled in through the macro of the same name, so
// another install can be used without rebuilding.
QString clientDir() {
    const QString fromEnv = qEnvironmentVariable("COBALU_JS_CLIENT_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(COBALU_JS_CLIENT_DIR) : fromEnv;
}

// The parameter is the protocol version as text, handed to the script through COBALU_VSN. Each
// case gets its own table.
class JsClient : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        node_ = QStandardPaths::findExecutable(u"node"_s);
        // Both skips come before table_ is set, so TearDown finds an empty name and has nothing to
        // drop.
        if (node_.isEmpty()) GTEST_SKIP() << "sin node";
        if (!QFileInfo::exists(clientDir() + u"/node_modules/@supabase/realtime-js/package.json"_s))
            GTEST_SKIP() << "sin el cliente de tiempo real en " << clientDir().toStdString()
                         << " (scripts/js_client_install.sh)";
        auto& be = BackendFixture::instance();
        // A new name for each case keeps runs against the same database from meeting each other's
        // table or changes.
        table_ = u"jsc_"_s + BackendFixture::newUuid().left(8);
        // Each %1 takes the same table name. The policy ties rows to the business in the caller's
        // token, for reads and for writes, and the last statement turns on change messages once
        // the table, policy and grants exist.
        be.exec(QStringLiteral(R"(
create table public.%1 (id bigserial primary key, nombre text not null, id_negocio uuid, n int,
  activo boolean, etiquetas text[], datos jsonb, creado_en timestamptz default now());
alter table public.%1 enable row level security;
create policy negocio on public.%1 using (id_negocio = auth.id_negocio()) with check (id_negocio = auth.id_negocio());
grant select, insert, update, delete on public.%1 to authenticated;
grant usage on sequence public.%1_id_seq to authenticated;
select realtime.enable('public.%1');
)").arg(table_));
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped or failed SetUp too. The empty check covers the
        // first case, and "if exists" covers a table that could not be created.
        if (!table_.isEmpty()) BackendFixture::instance().exec(u"drop table if exists public.%1"_s.arg(table_));
    }
    QString node_, table_;
};

TEST_P(JsClient, LeeLosCambiosDelGateway) {
    auto& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    QProcess p;
    // Starts from the inherited environment, so node keeps its usual variables, and adds the
    // script's inputs on top.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"COBALU_BASE_URL"_s, be.baseUrl());
    env.insert(u"COBALU_ANON_KEY"_s, be.anonKey());
    // The token carries the same business id that goes into COBALU_NEGOCIO. With a different one,
    // the policy would refuse rows inserted for that business.
    env.insert(u"COBALU_TOKEN"_s, be.mintToken(u"uid-js"_s, u"authenticated"_s, negocio));
    env.insert(u"COBALU_TABLE"_s, table_);
    env.insert(u"COBALU_NEGOCIO"_s, negocio);
    env.insert(u"COBALU_VSN"_s, QString::fromLatin1(GetParam()));
    env.insert(u"COBALU_JS_CLIENT_DIR"_s, clientDir());
    p.setProcessEnvironment(env);
    p.start(node_, {QStringLiteral(COBALU_JS_SCRIPT)});
    ASSERT_TRUE(p.waitForStarted());
    // Gives the script twenty seconds. If the assertion fails, p goes out of scope and its
    // destructor kills the process.
    ASSERT_TRUE(testing_support::waitUntil([&] { return p.state() == QProcess::NotRunning; },
                                           std::chrono::seconds(20)));
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    ASSERT_EQ(p.exitCode(), 0) << out.constData() << err.constData();
    // The result is the last line of output, so earlier lines may hold other text. Trimming first
    // removes the final newline, which would otherwise leave an empty last element. Text that
    // isn't JSON gives an empty object, and the size check below then fails.
    const QJsonObject result = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
    const qint64 id = qint64(result.value(u"id"_s).toDouble());
    const QJsonArray received = result.value(u"received"_s).toArray();
    ASSERT_EQ(received.size(), 3) << out.constData();

    const QJsonObject insert = received[0].toObject();
    EXPECT_EQ(insert.value(u"eventType"_s).toString(), u"INSERT"_s);
    EXPECT_EQ(insert.value(u"schema"_s).toString(), u"public"_s);
    EXPECT_EQ(insert.value(u"table"_s).toString(), table_);
    EXPECT_FALSE(insert.value(u"commit_timestamp"_s).toString().isEmpty());
    const QJsonObject row = insert.value(u"new"_s).toObject();
    // Comparing whole QJsonValue objects checks the type too: a 7 that arrived as the text "7"
    // would not be equal. The same goes for the boolean further down.
    EXPECT_EQ(row.value(u"id"_s), QJsonValue(double(id)));
    EXPECT_EQ(row.value(u"nombre"_s).toString(), u"desde js"_s);
    EXPECT_EQ(row.value(u"n"_s), QJsonValue(7));
    EXPECT_EQ(row.value(u"activo"_s), QJsonValue(true));
    // The text[] column must arrive as a JSON list and the jsonb column as an object, not as their
    // text form.
    EXPECT_EQ(row.value(u"etiquetas"_s).toArray(), (QJsonArray{u"a"_s, u"b"_s}));
    EXPECT_EQ(row.value(u"datos"_s).toObject(), (QJsonObject{{u"k"_s, 1}}));
    EXPECT_TRUE(insert.value(u"old"_s).toObject().isEmpty());

    const QJsonObject update = received[1].toObject();
    EXPECT_EQ(update.value(u"eventType"_s).toString(), u"UPDATE"_s);
    EXPECT_EQ(update.value(u"new"_s).toObject().value(u"n"_s), QJsonValue(8));
    // The old row of an update holds just the id. The earlier n of 7 is not in it, so a client
    // can't learn previous values from this message.
    EXPECT_EQ(update.value(u"old"_s).toObject(), (QJsonObject{{u"id"_s, double(id)}}));

    const QJsonObject deletion = received[2].toObject();
    EXPECT_EQ(deletion.value(u"eventType"_s).toString(), u"DELETE"_s);
    EXPECT_TRUE(deletion.value(u"new"_s).toObject().isEmpty());
    // For a deletion the id is again the one field sent, enough to find the row to remove.
    EXPECT_EQ(deletion.value(u"old"_s).toObject(), (QJsonObject{{u"id"_s, double(id)}}));
}

// Runs the same expectations under both protocol versions, so the payloads must not depend on
// which one the client speaks.
INSTANTIATE_TEST_SUITE_P(Versiones, JsClient, ::testing::Values("1.0.0", "2.0.0"),
    testing_support::nombresDeCasos([](const char* v) { return testing_support::juntar("protocolo", v); }));

}  // namespace
