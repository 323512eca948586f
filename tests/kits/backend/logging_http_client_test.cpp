// The "[SUPABASE_ERR]" line of the application's logging sender.

#include "recording_http_client.h"
#include "test_support.h"

#include "core/telemetry/logging_http_client.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

struct LogCase {
    const char* name;
    const char* method;
    QString path;
    int status;
    QByteArray body;
    QString line;  // empty: nothing written
};

class LoggingLine : public ::testing::TestWithParam<LogCase> {};

TEST_P(LoggingLine, WritesOneLineForFailedDataCalls) {
    const LogCase& c = GetParam();
    auto inner = std::make_shared<RecordingHttpClient>();
    inner->reply(c.status, c.body);
    QStringList lines;
    LoggingHttpClient client(inner, [&](const QString& l) { lines.append(l); });
    backendkit::HttpRequest request;
    request.method = c.method;
    request.url = QUrl(u"http://127.0.0.1:54321"_s + c.path);
    const backendkit::HttpResponse response = await(client.send(request));

    // The caller still reads the full reply.
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    if (c.line.isEmpty()) {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    } else {
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.at(0), c.line);
    }
}

const QByteArray kLong(500, 'x');

INSTANTIATE_TEST_SUITE_P(
    Replies, LoggingLine,
    ::testing::Values(
        LogCase{"update_rule", "PATCH", u"/rest/v1/ventas?id_venta=eq.1"_s, 400,
                R"({"code":"P0001","message":"Venta 1 ya está cancelada"})",
                u"[SUPABASE_ERR] op=update tabla=ventas http=400 code=P0001 msg=Venta 1 ya está cancelada"_s},
        LogCase{"select_ok", "GET", u"/rest/v1/ventas"_s, 200, "[]", {}},
        LogCase{"sign_in", "POST", u"/auth/v1/token"_s, 400, R"({"message":"bad"})", {}},
        LogCase{"storage", "PUT", u"/storage/v1/object/x"_s, 500, "boom", {}},
        LogCase{"realtime", "GET", u"/realtime/v1/websocket"_s, 500, "boom", {}},
        LogCase{"head_is_query", "HEAD", u"/rest/v1/productos"_s, 404, "",
                u"[SUPABASE_ERR] op=query tabla=productos http=404 code=404 msg="_s},
        LogCase{"insert", "post", u"/rest/v1/citas_agenda"_s, 409, R"({"code":"23505","message":"duplicate key"})",
                u"[SUPABASE_ERR] op=insert tabla=citas_agenda http=409 code=23505 msg=duplicate key"_s},
        LogCase{"delete", "DELETE", u"/rest/v1/mesas"_s, 403, R"({"code":"42501","message":"denied"})",
                u"[SUPABASE_ERR] op=delete tabla=mesas http=403 code=42501 msg=denied"_s},
        LogCase{"rpc", "POST", u"/rest/v1/rpc/fn_cobrar_pedido"_s, 400, R"({"code":"P0001","message":"no existe"})",
                u"[SUPABASE_ERR] op=rpc tabla=rpc/fn_cobrar_pedido http=400 code=P0001 msg=no existe"_s},
        LogCase{"rpc_without_name", "POST", u"/rest/v1/rpc/"_s, 404, R"({"message":"x"})",
                u"[SUPABASE_ERR] op=rpc tabla=desconocida http=404 code=404 msg=x"_s},
        LogCase{"edge_function", "POST", u"/functions/v1/crear-ticket"_s, 500, "fallo",
                u"[SUPABASE_ERR] op=edge_function tabla=functions/crear-ticket http=500 code=500 msg=fallo"_s},
        LogCase{"plain_text_breaks", "GET", u"/rest/v1/t"_s, 502, "linea uno\r\nlinea dos\n",
                u"[SUPABASE_ERR] op=select tabla=t http=502 code=502 msg=linea uno  linea dos"_s},
        LogCase{"cut_to_200", "GET", u"/rest/v1/t"_s, 500, kLong,
                u"[SUPABASE_ERR] op=select tabla=t http=500 code=500 msg="_s + QString(200, u'x')},
        LogCase{"object_without_message", "GET", u"/rest/v1/t"_s, 400, R"({"code":"PGRST100"})",
                uR"([SUPABASE_ERR] op=select tabla=t http=400 code=PGRST100 msg={"code":"PGRST100"})"_s},
        LogCase{"json_not_object", "GET", u"/rest/v1/t"_s, 400, R"(["a"])",
                uR"([SUPABASE_ERR] op=select tabla=t http=400 code=400 msg=["a"])"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoggingHttpClient, NoSecretReachesTheLine) {
    const QString token = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2lnbmF0dXJl"_s;
    auto inner = std::make_shared<RecordingHttpClient>();
    inner->reply(400, (uR"({"code":"PGRST301","message":"JWT invalid: )"_s + token + uR"x( (Bearer abc123)"})x"_s).toUtf8());
    QStringList lines;
    LoggingHttpClient client(inner, [&](const QString& l) { lines.append(l); });
    backendkit::HttpRequest request;
    request.method = "GET";
    request.url = QUrl(u"http://127.0.0.1:54321/rest/v1/ventas?select=*&apikey=public-key-value"_s);
    request.headers = {{"apikey", "public-key-value"}, {"Authorization", "Bearer " + token.toUtf8()}};
    await(client.send(request));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.at(0).contains(token));
    EXPECT_FALSE(lines.at(0).contains(u"abc123"_s));
    EXPECT_FALSE(lines.at(0).contains(u"public-key-value"_s));
    EXPECT_TRUE(lines.at(0).startsWith(u"[SUPABASE_ERR] op=select tabla=ventas http=400 code=PGRST301 msg=JWT invalid"_s));
    // The request went out with its headers untouched.
    EXPECT_EQ(inner->last().header("Authorization"), "Bearer " + token.toUtf8());
}

}  // namespace
