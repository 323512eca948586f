/*
 * Holds a stock conversation with Gemini as a bounded loop of requests and tool calls. Each cycle
 * sends the whole history with the system instruction and the tool declarations; if the reply
 * contains a function call, the call and its result are appended to the history and the next cycle
 * starts. A reply without a call ends the loop and is read as the JSON the instruction asks for.
 * The inventory lookup works only on the product and group lists passed in. Tool names, argument
 * names and JSON keys are repeated as plain text in several places and have to change together.
 */
#include "data/services/ai_stock_service.h"

#include <QtCore/QJsonDocument>

#include "core/utils/search_utils.h"
#include "data/models/ordered_json.h"
#include "domain/errors/app_exception.h"
#include "domain/errors/error_text.h"

namespace {

// Builds one parameter entry of a tool schema, for example {"type": "STRING", "description":
// "..."}. The type is passed through unchecked, so it must be a name Gemini accepts, written in
// capitals as below.
OrderedJson propiedad(const char* tipo, const char* descripcion) {
    return OrderedJson::object({{"type", tipo}, {"description", descripcion}});
}

// The tool names are matched as text: procesarMensajeStock compares against "consultar_inventario"
// and instruccionSistema mentions all four, so a rename here must be made there too. The search
// tool has no "required" list, which is why its term may be missing when the call arrives. The id
// parameters (producto_id) are spelt differently from the keys in the search results
// (id_producto), and the descriptions are what link them for the model.
OrderedJson declaraciones() {
    return OrderedJson::array({
        OrderedJson::object({
            {"name", "consultar_inventario"},
            {"description", "Obtiene y busca productos, variantes y modificadores en el inventario del negocio, filtrando por término de búsqueda."},
            {"parameters", OrderedJson::object({
                               {"type", "OBJECT"},
                               {"properties", OrderedJson::object({{"termino_busqueda", propiedad("STRING", "Término opcional para filtrar por nombre de producto, ingrediente, salsa o modificador.")}})},
                           })},
        }),
        OrderedJson::object({
            {"name", "modificar_estado_producto"},
            {"description", "Activa o desactiva la disponibilidad del producto base en el inventario."},
            {"parameters", OrderedJson::object({
                               {"type", "OBJECT"},
                               {"properties", OrderedJson::object({
                                                  {"producto_id", propiedad("STRING", "ID único del producto.")},
                                                  {"en_stock", propiedad("BOOLEAN", "Si está disponible físicamente en stock.")},
                                                  {"activo", propiedad("BOOLEAN", "Si se muestra en el menú de ventas.")},
                                              })},
                               {"required", OrderedJson::array({"producto_id", "en_stock", "activo"})},
                           })},
        }),
        OrderedJson::object({
            {"name", "modificar_estado_variante"},
            {"description", "Modifica el stock o la disponibilidad de una variante o tamaño específico del producto."},
            {"parameters", OrderedJson::object({
                               {"type", "OBJECT"},
                               {"properties", OrderedJson::object({
                                                  {"variante_id", propiedad("STRING", "ID único de la variante.")},
                                                  {"stock", propiedad("INTEGER", "Cantidad de stock disponible (0 para agotado).")},
                                              })},
                               {"required", OrderedJson::array({"variante_id", "stock"})},
                           })},
        }),
        OrderedJson::object({
            {"name", "modificar_estado_opcion_modificador"},
            {"description", "Modifica el estado activo de una opción de modificador (ej. salsa, ingrediente extra, aderezo)."},
            {"parameters", OrderedJson::object({
                               {"type", "OBJECT"},
                               {"properties", OrderedJson::object({
                                                  {"opcion_id", propiedad("STRING", "ID único de la opción de modificador.")},
                                                  {"activo", propiedad("BOOLEAN", "Si el modificador está activo/disponible para ser seleccionado.")},
                                              })},
                               {"required", OrderedJson::array({"opcion_id", "activo"})},
                           })},
        }),
    });
}

}  // namespace

// respuestaFinal reads the keys "respuesta" and "cambios_realizados" named in this text, so prompt
// and parser must change together. The fields inside each change entry are fixed only by this
// prompt; the parser passes the list on without looking into it.
QString AiStockService::instruccionSistema() {
    return QStringLiteral(
        "Eres el asistente inteligente de control de stock del punto de venta. Tu misión es ayudar al cajero o al "
        "administrador a mantener el inventario actualizado.\n"
        "Cuando el usuario reporte que un ingrediente, aderezo, salsa o producto se acabó (por ejemplo: \"Se acabó la "
        "salsa búfalo\"), debes:\n"
        "1. Usar \"consultar_inventario\" para encontrar el modificador o producto que coincide.\n"
        "2. Llamar a la herramienta de modificación adecuada (\"modificar_estado_opcion_modificador\", "
        "\"modificar_estado_producto\" o \"modificar_estado_variante\") para marcarlo como inactivo o agotado.\n"
        "3. Si el elemento es un ingrediente clave del que dependen otros productos (por ejemplo, el pan de "
        "hamburguesa y la hamburguesa clásica), desactiva también esos productos base o pregunta al usuario, "
        "enlistándolos.\n"
        "CRÍTICO: responde únicamente con JSON estructurado, sin nada fuera de él, con esta forma:\n"
        "{\"respuesta\": \"texto amable que confirma los cambios y nombra los elementos modificados\", "
        "\"cambios_realizados\": [{\"tipo\": \"producto\" | \"variante\" | \"modificador\", \"id\": \"identificador "
        "del elemento\", \"nombre\": \"nombre del elemento\", \"accion\": \"desactivado\" | \"activado\"}]}");
}

// Each request is self-contained: the full history, the instruction and the tools are sent again
// every time, so the model sees earlier tool results only because they were appended to historial.
QByteArray AiStockService::cuerpoSolicitud(const QList<AIChatMessage>& historial) {
    QList<OrderedJson> contents;
    for (const AIChatMessage& m : historial) contents.append(OrderedJson(m.toJson()));
    return OrderedJson::object({
                                   {"contents", OrderedJson::array(contents)},
                                   {"systemInstruction", OrderedJson::object({{"parts", OrderedJson::array({OrderedJson::object(
                                                                                            {{"text", instruccionSistema()}})})}})},
                                   {"tools", OrderedJson::array({OrderedJson::object({{"functionDeclarations", declaraciones()}})})},
                               })
        .text();
}

QJsonObject AiStockService::consultarInventario(const QList<GrupoPersonalizacion>& grupos,
                                                const QList<Producto>& productos,
                                                const std::optional<QString>& terminoDado) {
    const QString termino = terminoDado.value_or(QString());
    // A missing, empty or blank term turns filtering off and the whole inventory is returned. The
    // query words are split once, before the loops, and reused for products and options alike.
    const bool filtra = !termino.trimmed().isEmpty();
    const QStringList palabras = SearchUtils::queryWords(termino);
    QJsonArray productosEncontrados;
    for (const Producto& p : productos) {
        // Only the search decides what is left out. Products that are inactive or out of stock
        // stay in the result with their flags, so the model can find them to switch them back on.
        if (filtra && !SearchUtils::matchesWords(palabras, SearchUtils::productHaystack(p))) continue;
        QJsonArray variantes;
        // A matching product brings all its variants, even if the term matched just one of them,
        // so the model gets the id and stock of each.
        for (const ProductoVariante& v : p.variantes)
            variantes.append(QJsonObject{{QStringLiteral("id_variante"), v.idVariante},
                                         {QStringLiteral("nombre"), v.nombre},
                                         {QStringLiteral("precio"), v.precio},
                                         {QStringLiteral("stock"), v.stock}});
        productosEncontrados.append(QJsonObject{{QStringLiteral("id_producto"), p.id},
                                                {QStringLiteral("nombre"), p.nombre},
                                                {QStringLiteral("precio_base"), p.precioBase},
                                                {QStringLiteral("descripcion"), p.descripcion.value_or(QString())},
                                                {QStringLiteral("en_stock"), p.enStock},
                                                {QStringLiteral("activo"), p.activo},
                                                {QStringLiteral("variantes"), variantes}});
    }
    QJsonArray gruposEncontrados;
    for (const GrupoPersonalizacion& g : grupos) {
        QJsonArray opciones;
        // Normalised once per group, not once per option, and skipped when nothing is filtered.
        const QString nombreGrupo = filtra ? SearchUtils::normalize(g.nombre) : QString();
        for (const OpcionPersonalizacion& o : g.opciones) {
            // SearchUtils::matches over the group's and the option's names, the query read once.
            if (filtra) {
                const QString nombreOpcion = SearchUtils::normalize(o.nombre);
                // Joins both names so that query words may be spread over group and option:
                // "salsas" and "bufalo" give "salsas bufalo". The space is added only when both
                // parts have text, so an empty group name leaves just "bufalo". A word found in
                // the group's name thus counts for each of its options.
                const QString texto = nombreGrupo.isEmpty() ? nombreOpcion
                                      : nombreOpcion.isEmpty() ? nombreGrupo
                                                               : nombreGrupo + u' ' + nombreOpcion;
                // An option with no text at all is dropped before the word check whenever a filter
                // is active.
                if (texto.isEmpty() || !SearchUtils::matchesWords(palabras, texto)) continue;
            }
            opciones.append(QJsonObject{{QStringLiteral("id_opcion"), o.id},
                                        {QStringLiteral("nombre_opcion"), o.nombre},
                                        {QStringLiteral("precio_extra"), o.precioAdicional},
                                        {QStringLiteral("activo"), o.disponible}});
        }
        if (opciones.isEmpty() && !termino.isEmpty() && !g.nombre.toLower().contains(termino)) continue;
        gruposEncontrados.append(QJsonObject{{QStringLiteral("id_grupo"), g.id},
                                             {QStringLiteral("nombre_grupo"), g.nombre},
                                             {QStringLiteral("activo"), g.activo},
                                             {QStringLiteral("opciones"), opciones}});
    }
    return {{QStringLiteral("productos_encontrados"), productosEncontrados},
            {QStringLiteral("modificadores_encontrados"), gruposEncontrados}};
}

// The arguments are copies owned by the coroutine, so they stay valid across each co_await. The
// tool turns added to historial stay in here too: the caller's list is unchanged, and the caller
// receives only the final result.
QCoro::Task<AIStockResult> AiStockService::procesarMensajeStock(QList<AIChatMessage> historial,
                                                                 QList<Producto> productos,
                                                                 QList<GrupoPersonalizacion> grupos) {
    // Obtained once before the loop and reused in each cycle; its key is also needed to mask error
    // texts.
    const GeminiTransport::Destino destino =
        transport_.destino(QStringLiteral("Falta configurar la GEMINI_API_KEY en el archivo .env del POS."));
    // A tool call answered in the last cycle is never sent back to the model, so that run ends in
    // the exception after the loop. A final answer arriving in the last cycle is still returned.
    for (int ciclo = 1; ciclo <= kCiclos; ++ciclo) {
        const backendkit::HttpResponse response =
            co_await transport_.postWithRetry(destino, cuerpoSolicitud(historial));
        // Any status other than 200 left after postWithRetry ends the whole conversation. The
        // response body goes through the mask with the key before it becomes part of the exception
        // text.
        if (response.status != 200)
            throw AppException(QStringLiteral("Error al comunicarse con el motor de IA de Gemini: ") +
                               GeminiTransport::mask(QString::fromUtf8(response.body), destino.key));
        const QJsonArray partes = GeminiTransport::partesDeRespuesta(GeminiTransport::cuerpoJson(response));
        std::optional<QJsonObject> llamada;
        // Takes the first function call and ignores other parts, including further calls in the
        // same reply. Text next to a call is not kept either.
        for (const QJsonValue& parte : partes)
            if (parte.isObject() && parte.toObject().contains(QStringLiteral("functionCall"))) {
                llamada = parte.toObject().value(QStringLiteral("functionCall")).toObject();
                break;
            }
        if (!llamada) co_return respuestaFinal(partes);

        const QString nombre = llamada->value(QStringLiteral("name")).toString();
        const QJsonObject args = llamada->value(QStringLiteral("args")).toObject();
        // The model's turn is rebuilt with just the chosen call and must be appended before its
        // result, so that the history holds exactly one answer per call, in order.
        historial.append(AIChatMessage{QStringLiteral("model"), std::nullopt, *llamada, std::nullopt});
        QJsonObject resultado;
        if (nombre == u"consultar_inventario") {
            const QJsonValue termino = args.value(QStringLiteral("termino_busqueda"));
            // An absent or non-string term, such as the number 5, becomes no term and yields the
            // unfiltered inventory.
            resultado = consultarInventario(grupos, productos,
                                            termino.isString() ? std::optional(termino.toString()) : std::nullopt);
        } else {
            // Every other tool name lands here, an unknown or empty one included. The arguments
            // are echoed back as details, and neither productos nor grupos is changed.
            resultado = {{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("details"), args}};
        }
        // The result goes back under the user role and repeats the name of the call it answers.
        historial.append(AIChatMessage{
            QStringLiteral("user"), std::nullopt, std::nullopt,
            QJsonObject{{QStringLiteral("name"), nombre},
                        {QStringLiteral("response"), QJsonObject{{QStringLiteral("content"), resultado}}}}});
    }
    throw AppException(QStringLiteral("La IA tardó demasiadas iteraciones en retornar una respuesta final."));
}

// Doesn't insist on the requested format: if the JSON is unusable, the text itself becomes the
// answer with an empty change list, so a plain question from the model still reaches the user. An
// empty fallo means that no problem has been found so far.
AIStockResult AiStockService::respuestaFinal(const QJsonArray& partes) const {
    const QString crudo = GeminiTransport::textoDeRespuesta(partes);
    const QString limpio = GeminiTransport::sinBloqueDeCodigo(crudo);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(limpio.toUtf8(), &error);
    QString fallo;
    // Valid JSON is not enough: "[]" parses without error but has no keys to read, so it counts as
    // a failure too.
    if (error.error != QJsonParseError::NoError) fallo = error.errorString();
    else if (!doc.isObject()) fallo = QStringLiteral("la respuesta no es un objeto JSON");
    if (fallo.isEmpty()) {
        const QJsonObject o = doc.object();
        const QJsonValue respuesta = o.value(QStringLiteral("respuesta"));
        const QJsonValue cambios = o.value(QStringLiteral("cambios_realizados"));
        // A missing key and an explicit null are treated alike and replaced by a default; any
        // other wrong type rejects the whole object. {"respuesta": "Listo", "cambios_realizados":
        // null} gives "Listo" and no changes, while {"respuesta": 5} is returned as raw text. An
        // empty "respuesta" is a string and is kept as it is.
        const bool respuestaAusente = respuesta.isUndefined() || respuesta.isNull();
        const bool cambiosAusentes = cambios.isUndefined() || cambios.isNull();
        if (!respuestaAusente && !respuesta.isString()) fallo = QStringLiteral("\"respuesta\" no es un texto");
        else if (!cambiosAusentes && !cambios.isArray()) fallo = QStringLiteral("\"cambios_realizados\" no es una lista");
        else
            return {respuestaAusente ? QStringLiteral("Inventario actualizado con éxito.") : respuesta.toString(),
                    cambiosAusentes ? QJsonArray() : cambios.toArray()};
    }
    // The log gets the text before the code fence is removed, while the caller gets the cleaned
    // one.
    transport_.log(QStringLiteral("Fallo al parsear JSON de stock IA: ") + fallo + QStringLiteral(". Texto crudo: ") + crudo);
    return {limpio, {}};
}
