/*
 * Drives AiStockService against a scripted Guion, which hands out replies in the order they were
 * queued and keeps the requests it was sent, so a conversation can be checked from both ends.
 * Apart from the case without a key, messages go through enviar, which builds a service, waits for
 * its result and turns an exception into text. Replies must be queued before enviar is called,
 * because it returns only once the exchange is over. The inventory search is also called directly,
 * as a static function over the same sample catalogue.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "ai_fake_support.h"
#include "data/services/ai_stock_service.h"
#include "domain/errors/error_text.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using ai_test::Guion;
using testing_support::await;

namespace {

// The two products differ so that a match can be traced to one field: only the inactive taco has a
// description, and only agua has variants.
QList<Producto> productos() {
    // activo and descripcion are left at their defaults; the whole-object check in
    // InventorySearchFollowsTheTermRules expects them back as true and an empty string.
    Producto agua;
    agua.id = u"p-agua"_s;
    agua.nombre = u"Agua fresca"_s;
    agua.precioBase = 25;
    agua.enStock = 40;
    // The trailing numbers are price and stock: v-grande comes back as precio 35 and stock 0, so a
    // sold-out variant is still listed.
    agua.variantes = {ProductoVariante{u"v-chica"_s, u"p-agua"_s, u"Chica"_s, 25, 10},
                      ProductoVariante{u"v-grande"_s, u"p-agua"_s, u"Grande"_s, 35, 0}};
    Producto taco;
    taco.id = u"p-taco"_s;
    taco.nombre = u"Taco al pastor"_s;
    taco.descripcion = u"Con piña"_s;
    taco.precioBase = 22;
    taco.activo = false;
    return {agua, taco};
}

// Only Salsas has options. The two groups without any separate a missing term, which lists all
// three groups, from a blank one, which lists Salsas alone.
QList<GrupoPersonalizacion> grupos() {
    GrupoPersonalizacion salsas;
    salsas.id = u"g-salsas"_s;
    salsas.nombre = u"Salsas"_s;
    salsas.opciones = {OpcionPersonalizacion{u"o-verde"_s, u"g-salsas"_s, u"Salsa verde"_s, 0, true},
                       OpcionPersonalizacion{u"o-hab"_s, u"g-salsas"_s, u"Habanero"_s, 10, false}};
    GrupoPersonalizacion termino;
    termino.id = u"g-termino"_s;
    termino.nombre = u"Término"_s;
    GrupoPersonalizacion extras;
    extras.id = u"g-extras"_s;
    extras.nombre = u"Extras"_s;
    return {salsas, termino, extras};
}

QList<AIChatMessage> historial(const QString& texto) { return {AIChatMessage{u"user"_s, texto, {}, {}}}; }

// enviar fills one side: r with an empty error, or no r and the exception's text. Tests assert r
// first and stream error, so a failure shows its cause.
struct Resultado {
    std::optional<AIStockResult> r;
    QString error;
};

// The service is a local, so the await has to finish inside this function, before it is destroyed.
// The catalogue is fixed: the sample lists are rebuilt on each call.
Resultado enviar(const std::shared_ptr<Guion>& guion, const QList<AIChatMessage>& h) {
    AiStockService service(ai_test::transporte(guion));
    try {
        return {await(service.procesarMensajeStock(h, productos(), grupos())), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, errorText(e)};
    }
}

// A missing key reads as an empty string, so it shows up as an empty entry in the comparison
// instead of shortening the list.
QStringList nombres(const QJsonArray& list, const QString& key) {
    QStringList out;
    for (const auto& v : list) out << v[key].toString();
    return out;
}

}  // namespace

TEST(AiStockService, AnswersTheSearchItselfAndAcknowledgesChangesWithoutMakingThem) {
    auto guion = std::make_shared<Guion>();
    guion->responderLlamada(u"consultar_inventario"_s, {{u"termino_busqueda"_s, u"salsa verde"_s}});
    const QJsonObject args{{u"opcion_id"_s, u"o-verde"_s}, {u"activo"_s, false}};
    guion->responderLlamada(u"modificar_estado_opcion_modificador"_s, args);
    guion->responderTexto(uR"({"respuesta":"Listo","cambios_realizados":[{"tipo":"modificador","id":"o-verde","nombre":"Salsa verde","accion":"desactivado"}]})"_s);
    const QList<AIChatMessage> h = historial(u"Se acabó la salsa verde"_s);
    const Resultado r = enviar(guion, h);
    ASSERT_TRUE(r.r) << r.error.toStdString();
    EXPECT_EQ(r.r->respuesta, u"Listo"_s);
    // The change is counted from the final text: FinalAnswersReadFencedBareOrAsProse gets one from
    // a reply that follows no function call.
    EXPECT_EQ(r.r->cambiosRealizados.size(), 1);
    // Has to be fatal, since the bodies of requests 0 to 2 are read below.
    ASSERT_EQ(guion->solicitudes.size(), 3);

    const QJsonObject primero = guion->cuerpo(0);
    EXPECT_EQ(primero[u"contents"_s].toArray(), (QJsonArray{h[0].toJson()}));
    // No generationConfig means the request does not demand JSON output, so a final answer may
    // also arrive as prose.
    EXPECT_FALSE(primero.contains(u"generationConfig"_s));
    const QJsonArray decl = primero[u"tools"_s][0][u"functionDeclarations"_s].toArray();
    EXPECT_EQ(nombres(decl, u"name"_s), (QStringList{u"consultar_inventario"_s, u"modificar_estado_producto"_s,
                                                    u"modificar_estado_variante"_s,
                                                    u"modificar_estado_opcion_modificador"_s}));
    // With no required list the model may leave the search term out, as the empty arguments in
    // ThreeCallsWithoutAFinalAnswerFail do.
    EXPECT_FALSE(decl[0][u"parameters"_s].toObject().contains(u"required"_s));
    EXPECT_EQ(decl[2][u"parameters"_s][u"properties"_s][u"stock"_s][u"type"_s].toString(), u"INTEGER"_s);

    // The second request carries the call and the search's answer.
    const QJsonArray segundo = guion->cuerpo(1)[u"contents"_s].toArray();
    ASSERT_EQ(segundo.size(), 3);
    EXPECT_EQ(segundo[1][u"role"_s].toString(), u"model"_s);
    EXPECT_EQ(segundo[1][u"parts"_s][0][u"functionCall"_s][u"name"_s].toString(), u"consultar_inventario"_s);
    const QJsonObject respuesta = segundo[2][u"parts"_s][0][u"functionResponse"_s].toObject();
    EXPECT_EQ(segundo[2][u"role"_s].toString(), u"user"_s);
    EXPECT_EQ(respuesta[u"name"_s].toString(), u"consultar_inventario"_s);
    const QJsonObject contenido = respuesta[u"response"_s][u"content"_s].toObject();
    EXPECT_TRUE(contenido[u"productos_encontrados"_s].toArray().isEmpty());
    // The group name "Salsas" does not contain "salsa verde", so the group is listed for its
    // matching option only and Habanero is left out.
    EXPECT_EQ(nombres(contenido[u"modificadores_encontrados"_s][0][u"opciones"_s].toArray(), u"nombre_opcion"_s),
              QStringList{u"Salsa verde"_s});
    // Each call adds two entries, the model's functionCall and the user's functionResponse, so
    // contents grows 1, 3, 5 and index 4 holds the reply to the second call.
    const QJsonObject ack = guion->cuerpo(2)[u"contents"_s][4][u"parts"_s][0][u"functionResponse"_s][u"response"_s][u"content"_s].toObject();
    // The acknowledgement echoes the call's arguments under details. Whole objects are compared,
    // so an extra key fails too.
    EXPECT_EQ(ack, (QJsonObject{{u"status"_s, u"success"_s}, {u"details"_s, args}}));
}

TEST(AiStockService, ThreeCallsWithoutAFinalAnswerFail) {
    auto guion = std::make_shared<Guion>();
    for (int i = 0; i < 3; ++i) guion->responderLlamada(u"consultar_inventario"_s, {});
    const Resultado r = enviar(guion, historial(u"hola"_s));
    EXPECT_EQ(r.error, u"Exception: La IA tardó demasiadas iteraciones en retornar una respuesta final."_s);
    EXPECT_EQ(guion->solicitudes.size(), 3);
    // One user message plus two entries for each of the first two calls makes 5. The third call is
    // never answered, because the limit is three requests.
    EXPECT_EQ(guion->cuerpo(2)[u"contents"_s].toArray().size(), 5);
}

TEST(AiStockService, FinalAnswersReadFencedBareOrAsProse) {
    struct Caso {
        QString texto;
        QString respuesta;
        int cambios;
    };
    // An object without respuesta gets the stock sentence, but one whose respuesta is not a
    // string, or a top-level array, is returned as its own text with no changes. Prose is trimmed.
    const QList<Caso> casos{
        {u"```json\n{\"respuesta\":\"Hecho\",\"cambios_realizados\":[{\"id\":\"x\"}]}\n```"_s, u"Hecho"_s, 1},
        {u"{\"cambios_realizados\": []}"_s, u"Inventario actualizado con éxito."_s, 0},
        {u"  No entendí, ¿puedes repetir?  "_s, u"No entendí, ¿puedes repetir?"_s, 0},
        {u"{\"respuesta\": 5}"_s, u"{\"respuesta\": 5}"_s, 0},
        {u"[1,2]"_s, u"[1,2]"_s, 0},
    };
    for (const Caso& c : casos) {
        auto guion = std::make_shared<Guion>();
        guion->responderTexto(c.texto);
        const Resultado r = enviar(guion, historial(u"x"_s));
        ASSERT_TRUE(r.r) << r.error.toStdString();
        EXPECT_EQ(r.r->respuesta, c.respuesta);
        EXPECT_EQ(r.r->cambiosRealizados.size(), c.cambios);
    }
}

TEST(AiStockService, StatusFailuresCarryTheBody) {
    auto tres503 = std::make_shared<Guion>();
    // The bodies are numbered so the error shows which reply it quotes: "ocupado 2", the last one.
    for (int i = 0; i < 3; ++i) tres503->responder(503, "ocupado " + QByteArray::number(i));
    EXPECT_EQ(enviar(tres503, historial(u"x"_s)).error,
              u"Exception: Error al comunicarse con el motor de IA de Gemini: ocupado 2"_s);
    // Two waits for three requests: 1 s, then 2 s, and none after the last failure. The 400 below
    // ends at its first request.
    EXPECT_EQ(tres503->esperas, (QList<std::chrono::milliseconds>{std::chrono::seconds(1), std::chrono::seconds(2)}));
    auto un400 = std::make_shared<Guion>();
    un400->responder(400, "mal");
    EXPECT_EQ(enviar(un400, historial(u"x"_s)).error, u"Exception: Error al comunicarse con el motor de IA de Gemini: mal"_s);
    EXPECT_EQ(un400->solicitudes.size(), 1);
    auto sinClave = std::make_shared<Guion>();
    AiStockService service(ai_test::transporte(sinClave, u"GEMINI_API_URL=https://ia.example\n"_s));
    try {
        await(service.procesarMensajeStock(historial(u"x"_s), {}, {}));
        // Reached only if nothing was thrown; without it a call that succeeds would skip the
        // message check in the handler.
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(errorText(e), u"Exception: Falta configurar la GEMINI_API_KEY en el archivo .env del POS."_s);
    }
    EXPECT_TRUE(sinClave->solicitudes.isEmpty());
}

TEST(AiStockService, InventorySearchFollowsTheTermRules) {
    struct Caso {
        // nullopt and a blank string are separate cases: only nullopt keeps the groups that have
        // no options.
        std::optional<QString> termino;
        QStringList productos;
        QStringList grupos;
        QStringList opcionesPrimerGrupo;
    };
    // "grandes" finds Agua fresca although the catalogue only has a variant called "Grande", so
    // matching is looser than looking for the typed term as it stands.
    const QList<Caso> casos{
        {std::nullopt, {u"Agua fresca"_s, u"Taco al pastor"_s}, {u"Salsas"_s, u"Término"_s, u"Extras"_s}, {u"Salsa verde"_s, u"Habanero"_s}},
        // Blanks filter nothing, and option-less groups are dropped.
        {u"   "_s, {u"Agua fresca"_s, u"Taco al pastor"_s}, {u"Salsas"_s}, {u"Salsa verde"_s, u"Habanero"_s}},
        // A group whose name matches lists every option, whatever the accents.
        {u"SALSÁS"_s, {}, {u"Salsas"_s}, {u"Salsa verde"_s, u"Habanero"_s}},
        {u"habanero"_s, {}, {u"Salsas"_s}, {u"Habanero"_s}},
        // An option-less group: its lower-cased name must contain the term as typed.
        {u"extras"_s, {}, {u"Extras"_s}, {}},
        {u"Extras"_s, {}, {}, {}},
        // Inactive products are searched too; descriptions count.
        {u"piña"_s, {u"Taco al pastor"_s}, {}, {}},
        {u"grandes"_s, {u"Agua fresca"_s}, {}, {}},
    };
    for (const Caso& c : casos) {
        const QJsonObject r = AiStockService::consultarInventario(grupos(), productos(), c.termino);
        const QString t = c.termino.value_or(u"<null>"_s);
        EXPECT_EQ(nombres(r[u"productos_encontrados"_s].toArray(), u"nombre"_s), c.productos) << t.toStdString();
        const QJsonArray gs = r[u"modificadores_encontrados"_s].toArray();
        EXPECT_EQ(nombres(gs, u"nombre_grupo"_s), c.grupos) << t.toStdString();
        // Only the first group's options are compared. "extras" gets here with a group whose
        // option list is empty, while rows that expect no group skip the check.
        if (!gs.isEmpty()) EXPECT_EQ(nombres(gs[0][u"opciones"_s].toArray(), u"nombre_opcion"_s), c.opcionesPrimerGrupo) << t.toStdString();
    }
    const QJsonObject todo = AiStockService::consultarInventario(grupos(), productos(), std::nullopt);
    // en_stock is the product's own 40, not the 10 + 0 of its variants. Comparing the whole object
    // pins the key names as well as the values.
    EXPECT_EQ(todo[u"productos_encontrados"_s][0].toObject(),
              (QJsonObject{{u"id_producto"_s, u"p-agua"_s}, {u"nombre"_s, u"Agua fresca"_s}, {u"precio_base"_s, 25},
                           {u"descripcion"_s, u""_s}, {u"en_stock"_s, 40}, {u"activo"_s, true},
                           {u"variantes"_s, QJsonArray{QJsonObject{{u"id_variante"_s, u"v-chica"_s}, {u"nombre"_s, u"Chica"_s},
                                                                   {u"precio"_s, 25}, {u"stock"_s, 10}},
                                                       QJsonObject{{u"id_variante"_s, u"v-grande"_s}, {u"nombre"_s, u"Grande"_s},
                                                                   {u"precio"_s, 35}, {u"stock"_s, 0}}}}}));
    // The inactive option is still listed, with activo false, so callers can find it and switch it
    // back on.
    EXPECT_EQ(todo[u"modificadores_encontrados"_s][0][u"opciones"_s][1].toObject(),
              (QJsonObject{{u"id_opcion"_s, u"o-hab"_s}, {u"nombre_opcion"_s, u"Habanero"_s}, {u"precio_extra"_s, 10},
                           {u"activo"_s, false}}));
}
