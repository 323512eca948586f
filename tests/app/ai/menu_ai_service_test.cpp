/*
 * Tests MenuAiService, which sends a menu file to Gemini in one request and reads a MenuAiExtraido
 * from the answer. Replies are queued on a Guion, procesar runs the service over it, and the tests
 * then inspect the requests, waits and log lines the Guion recorded. Two parameterised suites
 * cover the retry rules and the shapes of answer text. The rest check the request itself, the
 * refusals made before anything is sent, and a service built without a loaded configuration.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "ai_fake_support.h"
#include "data/services/menu_ai_service.h"
#include "domain/errors/app_exception.h"
#include "domain/errors/error_text.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using ai_test::Guion;
using testing_support::await;

namespace {

// The smallest useful menu, with one category and one product. The success checks rely on its name
// "Tacos" and its price of 22.
const char* kMenu = R"({"categorias":[{"nombre":"Tacos","productos":[{"nombre":"Pastor","precio_base":22}]}]})";

// procesar sets either menu or error, so an empty error means that a menu was read.
struct Resultado {
    std::optional<MenuAiExtraido> menu;
    QString error;
};

// Without env the fake transport's own settings apply; otherwise env is the configuration text to
// use. The MIME type is fixed at image/png.
Resultado procesar(const std::shared_ptr<Guion>& guion, std::optional<QString> env = std::nullopt,
                   QString base64 = u"iVBORw0KGgo="_s) {
    MenuAiService service(env ? ai_test::transporte(guion, *env) : ai_test::transporte(guion));
    try {
        return {await(service.procesarMenuArchivo(base64, u"image/png"_s)), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, errorText(e)};
    }
}

}  // namespace

TEST(MenuAiService, SendsOneRequestWithTheSchemaToTheConfiguredAddress) {
    auto guion = std::make_shared<Guion>();
    guion->responderTexto(QString::fromUtf8(kMenu));
    const Resultado r = procesar(guion);
    ASSERT_TRUE(r.menu) << r.error.toStdString();
    ASSERT_EQ(guion->solicitudes.size(), 1);
    const backendkit::HttpRequest& q = guion->solicitudes[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.url.toString(), u"https://ia.example/v1beta/models/gemini-2.5-flash:generateContent?key="_s + ai_test::kClave);
    // The comparison is exact, so adding any other header fails here. The key travels in the
    // address.
    EXPECT_EQ(q.headers, (backendkit::HttpHeaders{{"Content-Type", "application/json"}}));
    EXPECT_FALSE(q.followRedirects);
    EXPECT_EQ(q.timeout, std::chrono::seconds(60));
    // Keys in the order they are written.
    EXPECT_TRUE(q.body.startsWith(R"({"contents":[{"parts":[{"text":"Lee detalladamente este menú)"));
    // The order is checked on the raw bytes because QJsonObject sorts its keys, so the parsed body
    // could not show it.
    EXPECT_LT(q.body.indexOf("\"systemInstruction\""), q.body.indexOf("\"generationConfig\""));
    EXPECT_LT(q.body.indexOf("\"nombre_grupo\""), q.body.indexOf("\"min_selecciones\":{\"type\":\"INTEGER\"}"));
    const QJsonObject body = guion->cuerpo(0);
    const QJsonArray parts = body[u"contents"_s][0][u"parts"_s].toArray();
    // Part 0 is the prompt and part 1 the file, whose base64 text is passed on unchanged.
    EXPECT_EQ(parts[1][u"inlineData"_s].toObject(),
              (QJsonObject{{u"mimeType"_s, u"image/png"_s}, {u"data"_s, u"iVBORw0KGgo="_s}}));
    const QString instruccion = body[u"systemInstruction"_s][u"parts"_s][0][u"text"_s].toString();
    // Pins the instruction's line count: adding or removing a line in the service means changing
    // this number.
    EXPECT_EQ(instruccion.split(u'\n').size(), 16);
    EXPECT_TRUE(instruccion.endsWith(u"bloques de código markdown ```json."_s));
    const QJsonObject config = body[u"generationConfig"_s].toObject();
    EXPECT_EQ(config[u"responseMimeType"_s].toString(), u"application/json"_s);
    EXPECT_DOUBLE_EQ(config[u"temperature"_s].toDouble(), 0.1);
    const QJsonObject producto =
        config[u"responseSchema"_s][u"properties"_s][u"categorias"_s][u"items"_s][u"properties"_s][u"productos"_s][u"items"_s].toObject();
    // The schema demands precio_base, yet the reader does not depend on it: the "lista" answer
    // further down omits it and still reads.
    EXPECT_EQ(producto[u"required"_s].toArray(), (QJsonArray{u"nombre"_s, u"precio_base"_s}));
    EXPECT_EQ(r.menu->categorias[0].productos[0].precioBase, 22.0);
}

// estados is the script, one reply per expected request. esperasMs holds one entry fewer than
// solicitudes, since a wait comes only between attempts.
struct Estados {
    const char* nombre;
    QList<int> estados;  // 0: a dropped connection
    int solicitudes;
    QList<int> esperasMs;
    const char* error;  // empty: the menu is read
};

// GoogleTest finds this by argument lookup and prints the row's name; without it the struct would
// be dumped as raw bytes.
void PrintTo(const Estados& c, std::ostream* os) { *os << c.nombre; }

class MenuAiReintentos : public ::testing::TestWithParam<Estados> {};

// For {0, 502, 200} the dropped connection costs a 1000 ms wait, the 502 one of 2000 ms, and the
// third request is read.
TEST_P(MenuAiReintentos, RetriesOnlyTransientFailuresTwice) {
    const Estados& c = GetParam();
    auto guion = std::make_shared<Guion>();
    for (int s : c.estados) {
        // 0 is no HTTP status, so it is free to mark a dropped connection. Other failures carry a
        // body such as "cuerpo 429", which the expected error quotes.
        if (s == 0) guion->cortar();
        else if (s == 200) guion->responderTexto(QString::fromUtf8(kMenu));
        else guion->responder(s, "cuerpo " + QByteArray::number(s));
    }
    const Resultado r = procesar(guion);
    EXPECT_EQ(guion->solicitudes.size(), c.solicitudes);
    QList<int> esperas;
    for (auto ms : guion->esperas) esperas << int(ms.count());
    EXPECT_EQ(esperas, c.esperasMs);
    EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    EXPECT_EQ(r.menu.has_value(), QByteArray(c.error).isEmpty());
    // The request address contains the key, so a log line that quotes it has to mask it, as the
    // key=*** in the "cortes" error does.
    for (const QString& l : guion->lineas) EXPECT_FALSE(l.contains(ai_test::kClave)) << l.toStdString();
}

// 429, 502, 503 and dropped connections are retried, but 500 and 400 fail at once. The names
// become part of the test names, so they must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Estados, MenuAiReintentos,
    ::testing::Values(
        Estados{"dos503", {503, 503, 200}, 3, {1000, 2000}, ""},
        Estados{"tres429", {429, 429, 429}, 3, {1000, 2000}, "Exception: Error al comunicarse con Gemini API: 429 - cuerpo 429"},
        Estados{"un500", {500}, 1, {}, "Exception: Error al comunicarse con Gemini API: 500 - cuerpo 500"},
        Estados{"un400", {400}, 1, {}, "Exception: Error al comunicarse con Gemini API: 400 - cuerpo 400"},
        Estados{"cortes", {0, 0, 0}, 3, {1000, 2000},
                "No se pudo conectar con el servidor. Revisa la conexión a internet. (Connection closed: "
                "https://ia.example/v1beta/models/gemini-2.5-flash:generateContent?key=***)"},
        Estados{"corteYLuego200", {0, 502, 200}, 3, {1000, 2000}, ""}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(MenuAiService, RetryLinesSayTheStatusTheWaitAndTheAttempt) {
    auto guion = std::make_shared<Guion>();
    guion->responder(503);
    guion->cortar();
    guion->responderTexto(QString::fromUtf8(kMenu));
    procesar(guion);
    // Two lines for three requests: each failed attempt logs one and the success adds none.
    ASSERT_EQ(guion->lineas.size(), 2);
    EXPECT_EQ(guion->lineas[0], u"Gemini API regresó 503. Reintentando en 1s (Intento 1 de 3)..."_s);
    EXPECT_TRUE(guion->lineas[1].startsWith(u"Error de conexión con Gemini: "_s));
    // Only the ends are compared, leaving the connection error's own wording free. The wait and
    // the attempt number both move on after a 503, so the two kinds of failure share one count.
    EXPECT_TRUE(guion->lineas[1].endsWith(u"key=***). Reintentando en 2s (Intento 2 de 3)..."_s)) << guion->lineas[1].toStdString();
}

// error is matched as a prefix, so a row may give just the start of a long message.
struct Respuesta {
    const char* nombre;
    QByteArray body;
    const char* error;  // empty: reads the one-category menu
};

void PrintTo(const Respuesta& c, std::ostream* os) { *os << c.nombre; }

class MenuAiRespuestas : public ::testing::TestWithParam<Respuesta> {};

// The status is 200 throughout, so a failure comes from the body alone. A failing row must also
// leave the service's own error as the last log line.
TEST_P(MenuAiRespuestas, ReadsTheAnswerTextOrFails) {
    auto guion = std::make_shared<Guion>();
    guion->responder(200, GetParam().body);
    const Resultado r = procesar(guion);
    if (QByteArray(GetParam().error).isEmpty()) {
        ASSERT_TRUE(r.menu) << r.error.toStdString();
        ASSERT_EQ(r.menu->categorias.size(), 1);
        EXPECT_EQ(r.menu->categorias[0].nombre, u"Tacos"_s);
    } else {
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(GetParam().error))) << r.error.toStdString();
        ASSERT_FALSE(guion->lineas.isEmpty());
        EXPECT_TRUE(guion->lineas.last().startsWith(u"Error en MenuAiService.procesarMenuArchivo: "_s));
    }
}

namespace {
// parts is pasted in unescaped, so it must already be a valid JSON array.
QByteArray conPartes(const QByteArray& parts) {
    return R"({"candidates":[{"content":{"parts":)" + parts + "}}]}";
}
// QJsonDocument holds only arrays and objects, so the text is wrapped in an array to be escaped
// and the brackets are cut off: 42 becomes ["42"] and then "42" with its quotes.
QByteArray conTexto(const QByteArray& text) {
    return conPartes("[{\"text\":" + QJsonDocument(QJsonArray{QString::fromUtf8(text)}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "}]");
}
}  // namespace

// A bare list is taken as the categories, and a part without text is passed over for the next.
// Valid JSON that is neither object nor list gets its own error, distinct from text that is not
// JSON; an empty parts list counts as the latter. The limit 2.0 fails although it equals 2.
INSTANTIATE_TEST_SUITE_P(
    Respuestas, MenuAiRespuestas,
    ::testing::Values(
        Respuesta{"cercada", conTexto("```json\n" + QByteArray(kMenu) + "\n```"), ""},
        Respuesta{"lista", conTexto(R"(  [{"nombre":"Tacos","productos":[{"nombre":"Pastor"}]}] )"), ""},
        Respuesta{"segundaParte", conPartes(R"([{"thought":true},{"text":")" +
                                            QByteArray(kMenu).replace("\"", "\\\"") + R"("}])"), ""},
        Respuesta{"numero", conTexto("42"), "Exception: El formato de respuesta de la IA no es un JSON válido (debe ser Map o List)."},
        Respuesta{"cadena", conTexto("\"menu\""), "Exception: El formato de respuesta de la IA no es un JSON válido (debe ser Map o List)."},
        Respuesta{"prosa", conTexto("No pude leer el menú."), "FormatException: el texto de la IA no es JSON"},
        Respuesta{"vacia", conPartes("[]"), "FormatException: el texto de la IA no es JSON"},
        Respuesta{"sinCandidatos", "{}", "Exception: La IA no retornó candidatos de respuesta válidos."},
        Respuesta{"candidatosVacios", R"({"candidates":[]})", "Exception: La IA no retornó candidatos de respuesta válidos."},
        Respuesta{"limiteDecimal", conTexto(R"({"categorias":[{"nombre":"Tacos","productos":[{"nombre":"P","modificadores":[{"max_selecciones":2.0}]}]}]})"),
                  "El campo \"max_selecciones\" del menú no es un número entero."}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(MenuAiService, RefusesBeforeSendingWithoutKeyOverPlainHttpOrWithAHugeFile) {
    struct Caso {
        QString env;
        QString base64;
        QString error;
    };
    const QString png = u"iVBORw0KGgo="_s;
    // A blank key counts as missing. For the size row, four base64 characters carry three bytes:
    // 20 * 1024 * 1024 characters are exactly 15 MiB, and 4 more exceed the limit by one group.
    const QList<Caso> casos{
        {u"GEMINI_API_URL=https://ia.example\nGEMINI_API_KEY=  \n"_s, png,
         u"Exception: Falta configurar la GEMINI_API_KEY en el archivo .env."_s},
        {u"GEMINI_API_URL=https://ia.example\n"_s, png, u"Exception: Falta configurar la GEMINI_API_KEY en el archivo .env."_s},
        {u"GEMINI_API_URL=http://ia.example\nGEMINI_API_KEY=k\n"_s, png,
         u"Exception: La dirección del servicio de IA debe usar https."_s},
        {u"GEMINI_API_URL=ftp://127.0.0.1\nGEMINI_API_KEY=k\n"_s, png,
         u"Exception: La dirección del servicio de IA debe usar https."_s},
        {u"GEMINI_API_URL=https://ia.example\nGEMINI_API_KEY=k\n"_s, QString(20 * 1024 * 1024 + 4, u'A'),
         u"Exception: El archivo es demasiado grande para procesarlo (máximo 15 MB)."_s},
    };
    for (const Caso& c : casos) {
        // A new Guion per row keeps the check for no requests from seeing another row's traffic.
        auto guion = std::make_shared<Guion>();
        const Resultado r = procesar(guion, c.env, c.base64);
        EXPECT_EQ(r.error, c.error) << c.env.toStdString();
        EXPECT_TRUE(guion->solicitudes.isEmpty());
    }
    // Plain http is fine to the loopback address (the local stand-in).
    auto guion = std::make_shared<Guion>();
    guion->responderTexto(QString::fromUtf8(kMenu));
    EXPECT_TRUE(procesar(guion, u"GEMINI_API_URL=http://127.0.0.1:5600\nGEMINI_API_KEY=k\n"_s).menu);
    // The port and the key from the configuration text both reach the address, while the model
    // path stays the same as over https.
    EXPECT_EQ(guion->solicitudes[0].url.toString(), u"http://127.0.0.1:5600/v1beta/models/gemini-2.5-flash:generateContent?key=k"_s);
}

TEST(MenuAiService, WithoutALoadedConfigurationFailsWithTheReadersError) {
    // Clears the shared current configuration, which a service built without a transport depends
    // on.
    EnvConfig::setCurrent(std::nullopt);
    MenuAiService service;
    // The exception's type must come through unwrapped. Construction sits outside the macro, so
    // the missing configuration has to surface in the call and not in the constructor.
    EXPECT_THROW(await(service.procesarMenuArchivo(u"AA=="_s, u"image/png"_s)), EnvNotLoadedError);
}
