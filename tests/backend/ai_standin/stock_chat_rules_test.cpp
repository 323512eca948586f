// The stock chat's stateless rules: what each request asks first, and how the
// exchange goes on over the program's function responses.

#include "backend/ai_standin/stock_chat_rules.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>
#include "case_names.h"

using ai_standin::StockChatRules;

namespace {

// Wraps one part as a turn of the conversation. The role is "user" for messages and function
// responses and "model" for the function calls being answered.
QJsonObject turn(const QString& role, const QJsonObject& part) {
    return QJsonObject{{"role", role}, {"parts", QJsonArray{part}}};
}
QJsonObject userText(const QString& t) { return turn("user", {{"text", t}}); }

// The catalogue as the program's inventory search gives it.
QJsonObject inventario() {
    // The entries are chosen to collide: "Salsa verde" is also the start of "Salsa verde
    // tatemada", two products share the word "taco", and one option, one product and one size are
    // inactive or out of stock. The expected sentences in ChatFinals quote these names and
    // amounts, so a change here changes them too.
    return QJsonDocument::fromJson(R"({
      "productos_encontrados": [
        {"id_producto": "p-agua", "nombre": "Agua fresca", "precio_base": 25, "descripcion": "", "en_stock": 40,
         "activo": true, "variantes": [{"id_variante": "v-chica", "nombre": "Chica", "precio": 25, "stock": 99},
                                       {"id_variante": "v-grande", "nombre": "Grande", "precio": 35, "stock": 0}]},
        {"id_producto": "p-taco", "nombre": "Taco al pastor", "precio_base": 22, "descripcion": "", "en_stock": 1,
         "activo": true, "variantes": []},
        {"id_producto": "p-taco2", "nombre": "Taco de suadero", "precio_base": 24, "descripcion": "", "en_stock": 1,
         "activo": false, "variantes": []}],
      "modificadores_encontrados": [
        {"id_grupo": "g-salsas", "nombre_grupo": "Salsas", "activo": true, "opciones": [
          {"id_opcion": "o-verde", "nombre_opcion": "Salsa verde", "precio_extra": 0, "activo": true},
          {"id_opcion": "o-verde2", "nombre_opcion": "Salsa verde tatemada", "precio_extra": 5, "activo": true},
          {"id_opcion": "o-roja", "nombre_opcion": "Salsa roja", "precio_extra": 0, "activo": false}]}]
    })").object();
}

// Runs the program's side of the loop: searches answered from inventario(),
// the other tools acknowledged, as the stock service does.
struct Exchange {
    QJsonArray calls;  // every functionCall the rules made, in order
    // Stays empty if no text answer arrives or the text is not a JSON object.
    QJsonObject final;  // the decoded final JSON
    // Counts the request that brings the final text too, so it is one more than the number of
    // calls in a finished exchange.
    int requests = 0;
};

// Plays a whole conversation for one message. The rules keep no state, so each request carries all
// the turns so far. "Se acabó la salsa verde" takes three: the first answer asks for a search, the
// second for the change, and the third is the text that ends the loop.
Exchange run(const QString& message) {
    QJsonArray contents{userText(message)};
    Exchange ex;
    // Three is the longest exchange expected: search, change, final text.
    for (int cycle = 0; cycle < 3; ++cycle) {
        ++ex.requests;
        const QJsonObject part = StockChatRules::answer(QJsonObject{{"contents", contents}})[0].toObject();
        // A part without a function call is taken as the final answer, whose text is itself JSON.
        if (!part.contains("functionCall")) {
            ex.final = QJsonDocument::fromJson(part.value("text").toString().toUtf8()).object();
            return ex;
        }
        const QJsonObject fc = part.value("functionCall").toObject();
        ex.calls.append(fc);
        // The call is put back into the conversation before its response, so the next request
        // shows both what was asked and what came of it.
        contents.append(turn("model", {{"functionCall", fc}}));
        // A search gets the full catalogue whatever its term, so picking the right entry is left
        // to the rules. Other calls are only acknowledged with their own arguments; nothing in the
        // catalogue changes.
        const QJsonObject result = fc.value("name").toString() == "consultar_inventario"
                                       ? inventario()
                                       : QJsonObject{{"status", "success"}, {"details", fc.value("args")}};
        // The response repeats the name of the call it answers and puts the result under
        // "content".
        contents.append(turn("user", {{"functionResponse",
                                       QJsonObject{{"name", fc.value("name")}, {"response", QJsonObject{{"content", result}}}}}}));
    }
    // Records a failure without leaving the function, since the fatal assertions cannot be used
    // where a value is returned. The caller then gets an exchange with an empty final answer.
    ADD_FAILURE() << "sin respuesta final en tres ciclos";
    return ex;
}

// One request that should lead to exactly one change, with what is expected at each stage of the
// exchange.
struct ChangeCase {
    const char* message;
    const char* term;       // what the first call searches
    const char* function;   // the modification call
    const char* argsJson;   // its arguments
    const char* cambioJson; // the one change of the final answer
};

class ChatChanges : public ::testing::TestWithParam<ChangeCase> {};

// Follows the exchange in order: the search term, the modification call with its arguments, then
// the change reported at the end.
TEST_P(ChatChanges, SearchesChangesAndReports) {
    const ChangeCase& c = GetParam();
    const Exchange ex = run(QString::fromUtf8(c.message));
    // Exactly two calls, a search and one change. It must stop here on failure because both are
    // indexed below.
    ASSERT_EQ(ex.calls.size(), 2);
    EXPECT_EQ(ex.requests, 3);
    // Compares the whole call, so an extra argument beside the search term fails too.
    EXPECT_EQ(ex.calls[0].toObject(),
              (QJsonObject{{"name", "consultar_inventario"},
                           {"args", QJsonObject{{"termino_busqueda", QString::fromUtf8(c.term)}}}}));
    EXPECT_EQ(ex.calls[1].toObject().value("name").toString(), c.function);
    // The ids can only come from the catalogue in the search response, so a match shows that the
    // rules read it and chose the right entry.
    EXPECT_EQ(ex.calls[1].toObject().value("args").toObject(), QJsonDocument::fromJson(c.argsJson).object());
    const QJsonArray cambios = ex.final.value("cambios_realizados").toArray();
    ASSERT_EQ(cambios.size(), 1);
    EXPECT_EQ(cambios[0].toObject(), QJsonDocument::fromJson(QByteArray(c.cambioJson)).object());
    // Only the presence of a sentence is checked for changes; ChatFinals checks exact wording.
    EXPECT_FALSE(ex.final.value("respuesta").toString().isEmpty());
}

// For a size, only the product is searched: "Se acabó el tamaño grande de agua fresca" looks for
// "agua fresca" and then finds Grande among its variants. Sizes are switched through their stock,
// 0 for off and 99 for on, while products set en_stock and activo together and options only
// activo. The search term keeps the plural as typed, "salsas verdes", and the match with "Salsa
// verde" is made afterwards.
INSTANTIATE_TEST_SUITE_P(
    Requests, ChatChanges,
    ::testing::Values(
        // An exact name wins over "Salsa verde tatemada".
        ChangeCase{"Se acabó la salsa verde", "salsa verde", "modificar_estado_opcion_modificador",
                   R"({"opcion_id":"o-verde","activo":false})",
                   R"({"tipo":"modificador","id":"o-verde","nombre":"Salsa verde","accion":"desactivado"})"},
        // Accents, case, marks and plurals folded.
        ChangeCase{"¡SE ACABARON LAS SALSAS VERDES!", "salsas verdes", "modificar_estado_opcion_modificador",
                   R"({"opcion_id":"o-verde","activo":false})",
                   R"({"tipo":"modificador","id":"o-verde","nombre":"Salsa verde","accion":"desactivado"})"},
        ChangeCase{"Activa la opción salsa roja", "salsa roja", "modificar_estado_opcion_modificador",
                   R"({"opcion_id":"o-roja","activo":true})",
                   R"({"tipo":"modificador","id":"o-roja","nombre":"Salsa roja","accion":"activado"})"},
        ChangeCase{"desactiva el taco al pastor", "taco al pastor", "modificar_estado_producto",
                   R"({"producto_id":"p-taco","en_stock":false,"activo":false})",
                   R"({"tipo":"producto","id":"p-taco","nombre":"Taco al pastor","accion":"desactivado"})"},
        ChangeCase{"activa taco de suadero", "taco de suadero", "modificar_estado_producto",
                   R"({"producto_id":"p-taco2","en_stock":true,"activo":true})",
                   R"({"tipo":"producto","id":"p-taco2","nombre":"Taco de suadero","accion":"activado"})"},
        ChangeCase{"Se acabó el tamaño grande de agua fresca", "agua fresca", "modificar_estado_variante",
                   R"({"variante_id":"v-grande","stock":0})",
                   R"({"tipo":"variante","id":"v-grande","nombre":"Grande de Agua fresca","accion":"desactivado"})"},
        ChangeCase{"ya no hay tamano chica del agua fresca", "agua fresca", "modificar_estado_variante",
                   R"({"variante_id":"v-chica","stock":0})",
                   R"({"tipo":"variante","id":"v-chica","nombre":"Chica de Agua fresca","accion":"desactivado"})"},
        ChangeCase{"activa el tamaño Grande de agua fresca", "agua fresca", "modificar_estado_variante",
                   R"({"variante_id":"v-grande","stock":99})",
                   R"({"tipo":"variante","id":"v-grande","nombre":"Grande de Agua fresca","accion":"activado"})"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.message; }));

// One message that must change nothing, with the exact answer expected.
struct FinalCase {
    const char* message;
    // 2 when the rules search before answering, 1 when they do not understand the message and
    // answer at once.
    int requests;
    const char* respuesta;
};

class ChatFinals : public ::testing::TestWithParam<FinalCase> {};

// Also covers requests to change something that cannot be carried out, because the target is
// unclear or not found.
TEST_P(ChatFinals, AnswersWithoutChanges) {
    const FinalCase& c = GetParam();
    const Exchange ex = run(QString::fromUtf8(c.message));
    EXPECT_EQ(ex.requests, c.requests);
    // Compared as UTF-8 strings, so accents and the « » marks count, and a failure prints both
    // sentences.
    EXPECT_EQ(ex.final.value("respuesta").toString().toStdString(), c.respuesta);
    EXPECT_TRUE(ex.final.value("cambios_realizados").toArray().isEmpty());
}

// A question may cover several entries, so "tacos" lists both products. A change needs a single
// one: "desactiva taco" finds the same two and asks which. "se acabó la salsa" likewise names all
// three options, the inactive one included, while the full name "salsa verde" in ChatChanges is
// enough to act on. A known product with an unknown size, "mediano", gets its own message, and a
// bare "desactiva" gets the help text without any search.
INSTANTIATE_TEST_SUITE_P(
    Requests, ChatFinals,
    ::testing::Values(
        FinalCase{"¿Cuánto queda de agua fresca?", 2, "Agua fresca: 40 en existencia (Chica: 99, Grande: 0)."},
        FinalCase{"cuanto hay de salsa roja", 2, "Salsa roja (Salsas): agotado."},
        FinalCase{"¿Cuántos quedan de tacos?", 2,
                  "Taco al pastor: 1 en existencia. Taco de suadero: 1 en existencia, inactivo."},
        FinalCase{"se acabó la salsa", 2,
                  "Encontré varias coincidencias para «salsa»: Salsa verde (Salsas), Salsa verde tatemada (Salsas), "
                  "Salsa roja (Salsas). ¿Cuál de ellas?"},
        FinalCase{"desactiva taco", 2,
                  "Encontré varias coincidencias para «taco»: Taco al pastor, Taco de suadero. ¿Cuál de ellas?"},
        FinalCase{"se acabó el mole", 2, "No encontré «mole» en el inventario."},
        FinalCase{"se acabó el tamaño mediano de agua fresca", 2, "No encontré el tamaño «mediano» de Agua fresca."},
        FinalCase{"hola, ¿cómo estás?", 1, "Solo entiendo: ¿cuánto queda de …?, desactiva …, activa …, activa la opción …"},
        FinalCase{"desactiva", 1, "Solo entiendo: ¿cuánto queda de …?, desactiva …, activa …, activa la opción …"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.message; }));

// Guards against picking up an earlier order again when the program sends the whole history.
TEST(ChatRules, ReadsOnlyTheLastMessageOfAConversation) {
    // An earlier exchange, answered, then a new question: the old turns do not count.
    QJsonArray contents{userText("se acabó la salsa verde"),
                        turn("model", {{"text", R"({"respuesta":"Listo","cambios_realizados":[]})"}}),
                        userText("¿cuánto queda de agua fresca?")};
    // Had the first turn counted, the term would be "salsa verde". The old answer is plain text,
    // and the new question must start over with its own search.
    const QJsonObject part = StockChatRules::answer(QJsonObject{{"contents", contents}})[0].toObject();
    EXPECT_EQ(part.value("functionCall").toObject().value("args").toObject().value("termino_busqueda").toString(),
              "agua fresca");
}

}  // namespace
