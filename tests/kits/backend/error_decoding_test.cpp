// Error replies become BackendRequestError with the server's fields; result
// shapes (single, maybeSingle, rpc values); transport failures become
// BackendUnreachableError.

#include "recording_http_client.h"
#include "test_support.h"

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using backendkit::BackendClient;
using backendkit::BackendRequestError;
using backendkit::BackendUnreachableError;
using testing_support::await;

namespace {

// One row of the table below: the reply to serve (status, body), then the four strings the
// exception must carry, filled by position as message, code, details, hint. A {} in a row gives a
// null QString, which compares equal to an empty one, so a row cannot tell a field that is null
// from one that is empty.
struct ErrorCase {
    const char* name;
    int status;
    QByteArray body;
    QString message, code, details, hint;
};

class ErrorDecoding : public ::testing::TestWithParam<ErrorCase> {};

// FAIL() sits inside the try because it returns from the test: reaching it means execute()
// finished without throwing. An exception of another type is not caught here, and GoogleTest
// reports it as a failure.
TEST_P(ErrorDecoding, CarriesTheServerFields) {
    const ErrorCase& c = GetParam();
    auto http = std::make_shared<RecordingHttpClient>();
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s, http);
    // The reply has to be in place before execute() asks for it; the port in the client's URL
    // needs no listener.
    http->reply(c.status, c.body);
    try {
        await(client.rpc(u"fn_cobrar_pedido"_s).execute());
        FAIL() << "no error";
    } catch (const BackendRequestError& e) {
        EXPECT_EQ(e.status(), c.status);
        EXPECT_EQ(e.message(), c.message);
        // fromStdString decodes UTF-8, so the accented rule case also proves that what() holds
        // UTF-8 bytes equal to message().
        EXPECT_EQ(QString::fromStdString(e.what()), c.message);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.details(), c.details);
        EXPECT_EQ(e.hint(), c.hint);
    }
}

// The rows cover the shapes an error body can take. JSON nulls end up as empty strings, object
// details become compact JSON text ({"a":1}), a non-JSON body becomes the message with its
// trailing newline trimmed, and an empty body gets a Spanish fallback that includes the status.
// The lambda's names must be unique and use only letters, digits and underscores, since GoogleTest
// builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Replies, ErrorDecoding,
    ::testing::Values(
        ErrorCase{"rule", 400,
                  R"({"code":"P0001","message":"Venta v no está en pendiente_pago","details":null,"hint":null})",
                  u"Venta v no está en pendiente_pago"_s, u"P0001"_s, {}, {}},
        ErrorCase{"foreign_key", 409,
                  R"({"code":"23503","details":"Key (id_corte)=(x) is not present in table \"cortes_caja\".","hint":null,)"
                  R"("message":"insert or update on table \"ventas\" violates foreign key constraint \"ventas_id_corte_fkey\""})",
                  uR"(insert or update on table "ventas" violates foreign key constraint "ventas_id_corte_fkey")"_s,
                  u"23503"_s, uR"(Key (id_corte)=(x) is not present in table "cortes_caja".)"_s, {}},
        ErrorCase{"no_row", 406,
                  R"({"code":"PGRST116","details":"The result contains 0 rows","hint":null,"message":"JSON object requested, multiple (or no) rows returned"})",
                  u"JSON object requested, multiple (or no) rows returned"_s, u"PGRST116"_s,
                  u"The result contains 0 rows"_s, {}},
        ErrorCase{"hint_and_object_details", 400, R"({"code":"42703","message":"m","details":{"a":1},"hint":"h"})",
                  u"m"_s, u"42703"_s, uR"({"a":1})"_s, u"h"_s},
        ErrorCase{"message_only", 401, R"({"message":"JWT expired"})", u"JWT expired"_s, {}, {}, {}},
        ErrorCase{"plain_text", 502, "Bad Gateway\n", u"Bad Gateway"_s, {}, {}, {}},
        ErrorCase{"empty", 500, "", u"El servidor rechazó la solicitud (HTTP 500)."_s, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultShapes, SingleNeedsExactlyOneRow) {
    auto http = std::make_shared<RecordingHttpClient>();
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s, http);
    auto single = [&] { return await(client.from(u"t"_s).select().single().execute()); };

    // A bare object is taken as the row itself.
    http->reply(200, R"({"id":1})");
    EXPECT_EQ(single().value(u"id").toInt(), 1);
    // A server that ignores the object media type still gets the rule applied here.
    http->reply(200, R"([{"id":2}])");
    EXPECT_EQ(single().value(u"id").toInt(), 2);
    // Both replies are HTTP 200, so the error is raised on the client from the row count: zero
    // rows and two rows give the same PGRST116 with status 406, although no server sent either
    // value.
    for (const QByteArray& body : {QByteArray("[]"), QByteArray(R"([{"id":1},{"id":2}])")}) {
        http->reply(200, body);
        try {
            single();
            // The streamed body tells which of the two inputs was wrongly accepted.
            FAIL() << body.constData();
        } catch (const BackendRequestError& e) {
            EXPECT_EQ(e.code(), u"PGRST116"_s);
            EXPECT_TRUE(e.isNoRows());
            EXPECT_EQ(e.status(), 406);
        }
    }
}

// For a read, the client asks for a plain list and counts the rows itself: [] gives no value, one
// row gives that row, and two rows throw.
TEST(ResultShapes, MaybeSingleGivesNoneForNoRowAndFailsForSeveral) {
    auto http = std::make_shared<RecordingHttpClient>();
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s, http);
    auto read = [&] { return await(client.from(u"t"_s).select().maybeSingle().execute()); };

    http->reply(200, "[]");
    EXPECT_FALSE(read().has_value());
    EXPECT_EQ(http->last().header("Accept"), "application/json");
    http->reply(200, R"([{"id":3}])");
    EXPECT_EQ(read()->value(u"id").toInt(), 3);
    http->reply(200, R"([{"id":1},{"id":2}])");
    EXPECT_THROW(read(), BackendRequestError);

    // A write asking for one object: the server's 406 for zero rows is "none".
    http->reply(406, R"({"code":"PGRST116","details":"The result contains 0 rows","message":"JSON object requested, multiple (or no) rows returned"})");
    // Adding update() changes the request: it asks for the object media type, so zero rows arrive
    // as a 406 error instead of an empty list, and that error must turn into an empty result
    // rather than an exception.
    EXPECT_FALSE(await(client.from(u"t"_s).update(QJsonObject{{u"a"_s, 1}}).eq(u"id"_s, 1).select().maybeSingle().execute())
                     .has_value());
    EXPECT_EQ(http->last().header("Accept"), "application/vnd.pgrst.object+json");
}

// The result is whatever JSON value the body holds, top-level scalars included. QJsonValue
// conversions return a default on a type mismatch, so the expected values differ from those
// defaults (42.5 rather than 0, true rather than false).
TEST(ResultShapes, RpcAnswersScalarsMapsListsAndNull) {
    auto http = std::make_shared<RecordingHttpClient>();
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s, http);
    auto call = [&] { return await(client.rpc(u"fn"_s).execute()); };
    http->reply(200, "42.5");
    EXPECT_DOUBLE_EQ(call().toDouble(), 42.5);
    http->reply(200, R"("texto")");
    EXPECT_EQ(call().toString(), u"texto"_s);
    http->reply(200, "true");
    EXPECT_TRUE(call().toBool());
    http->reply(200, R"({"id_negocio":"n"})");
    EXPECT_EQ(call().toObject().value(u"id_negocio").toString(), u"n"_s);
    http->reply(200, R"([{"a":1},{"a":2}])");
    EXPECT_EQ(call().toArray().size(), 2);
    // An empty 204 body must read as JSON null, the same as a literal null body; isNull() would be
    // false for an undefined value.
    http->reply(204, "");
    EXPECT_TRUE(call().isNull());
    http->reply(200, "null");
    EXPECT_TRUE(call().isNull());
}

TEST(ResultShapes, EdgeFunctionTextAndJsonReplies) {
    auto http = std::make_shared<RecordingHttpClient>();
    BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s, http);
    // Without quotes this body is not valid JSON, so it can only come back as a string if text
    // replies bypass JSON parsing.
    http->reply(200, "hecho", "text/plain");
    EXPECT_EQ(await(client.functions().invoke(u"f"_s)).toString(), u"hecho"_s);
    // Invoking without a payload must send no body at all.
    EXPECT_TRUE(http->last().body.isEmpty());
    http->reply(200, R"({"ok":true})");
    EXPECT_TRUE(await(client.functions().invoke(u"f"_s)).toObject().value(u"ok").toBool());
    // Here the text sits under "error" instead of "message", and it still has to reach message().
    http->reply(500, R"({"error":"falló el envío"})");
    try {
        await(client.functions().invoke(u"f"_s));
        FAIL();
    } catch (const BackendRequestError& e) {
        EXPECT_EQ(e.message(), u"falló el envío"_s);
        EXPECT_EQ(e.status(), 500);
        EXPECT_TRUE(e.isServerFailure());
    }
}

// The typed unreachable failure, through the plain Qt sender.
TEST(Unreachable, RefusedConnectionIsNoConnection) {
    // Listening without a port lets the system pick a free one. The port is read before close(),
    // because serverPort() returns 0 once the server stops listening; after that, connecting to it
    // is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    BackendClient client(QUrl(u"http://127.0.0.1:%1"_s.arg(port)), u"k"_s, std::make_shared<backendkit::QtHttpClient>());
    try {
        await(client.from(u"t"_s).select().execute());
        FAIL();
    } catch (const BackendRequestError&) {
        FAIL() << "a refused connection is not a server reply";
    } catch (const BackendUnreachableError& e) {
        EXPECT_EQ(e.reason(), backendkit::UnreachableReason::NoConnection);
        EXPECT_FALSE(e.message().isEmpty());
    }
}

// The connection is accepted but nothing is ever written back, so only the request's own timeout
// can end the wait.
TEST(Unreachable, SilentServerTimesOut) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // These pointers do not own the sockets, which are children of the server and are deleted with
    // it.
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.append(silent.nextPendingConnection()); });
    BackendClient client(QUrl(u"http://127.0.0.1:%1"_s.arg(silent.serverPort())), u"k"_s,
                         std::make_shared<backendkit::QtHttpClient>());
    QElapsedTimer timer;
    timer.start();
    try {
        await(client.rpc(u"fn"_s).timeout(std::chrono::milliseconds(300)).execute());
        FAIL();
    } catch (const BackendUnreachableError& e) {
        EXPECT_EQ(e.reason(), backendkit::UnreachableReason::Timeout);
    }
    // The bound is ten times the 300 ms timeout before stretching, loose enough for a slow machine
    // yet able to catch a call that waits far longer than asked.
    EXPECT_LT(timer.elapsed(), testing_support::stretched(std::chrono::milliseconds(3000)).count());
}

TEST(Unreachable, ErrorStatusFromARealServerIsARequestError) {
    // A tiny HTTP responder: the Qt sender hands back non-2xx replies as replies.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Server and client share the test's thread, so these slots run only while await() keeps the
    // event loop turning.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        // The socket pointer is captured by value because the local variable is gone when data
        // arrives; passing the socket as context ties the connection to its lifetime.
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            const QByteArray body = R"({"code":"P0001","message":"Venta x no existe"})";
            // Content-Length counts the bytes of the QByteArray, which is what HTTP requires.
            s->write("HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // disconnectFromHost() lets pending writes finish before closing, so the reply is not
            // cut short.
            s->disconnectFromHost();
        });
    });
    BackendClient client(QUrl(u"http://127.0.0.1:%1"_s.arg(server.serverPort())), u"k"_s,
                         std::make_shared<backendkit::QtHttpClient>());
    try {
        await(client.rpc(u"fn_cobrar_pedido"_s).execute());
        FAIL();
    } catch (const BackendRequestError& e) {
        EXPECT_EQ(e.code(), u"P0001"_s);
        EXPECT_EQ(e.message(), u"Venta x no existe"_s);
        EXPECT_EQ(e.status(), 400);
    }
}

}  // namespace
