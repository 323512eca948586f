/*
 * Asks Gemini to turn a menu photo or PDF into categories and products, and converts the reply
 * into a menu entity. procesarMenuArchivo drives the flow: it obtains the destination, refuses
 * oversized files, posts the body made by cuerpoSolicitud and hands the response to leerRespuesta.
 * The expected structure is described twice, in prose by instruccionSistema and formally by
 * esquema, so a change to a field name has to be made in both. Nothing is kept between calls
 * except the transport.
 */
#include "data/services/menu_ai_service.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

#include "core/utils/textos_de_error.h"
#include "data/models/menu_ai_extraido_model.h"
#include "data/models/ordered_json.h"
#include "domain/errors/app_exception.h"
#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"

namespace {

// Schema node with a type and nothing else, for leaf fields that need no description or children.
OrderedJson tipo(const char* t) { return OrderedJson::object({{"type", t}}); }

// Assembles the answer schema from the inside out, since each level embeds the constant built
// before it: options go into groups, groups and variants into products, products into categories.
OrderedJson esquema() {
    const OrderedJson opcion = OrderedJson::object({
        {"type", "OBJECT"},
        {"properties", OrderedJson::object({{"nombre", tipo("STRING")}, {"precio_extra", tipo("NUMBER")}})},
        {"required", OrderedJson::array({"nombre", "precio_extra"})},
    });
    // All five fields are required, so a group states its limits even when choosing is optional;
    // an optional group carries min_selecciones 0 and es_requerido false.
    const OrderedJson grupo = OrderedJson::object({
        {"type", "OBJECT"},
        {"properties", OrderedJson::object({
                           {"nombre_grupo", tipo("STRING")},
                           {"min_selecciones", tipo("INTEGER")},
                           {"max_selecciones", tipo("INTEGER")},
                           {"es_requerido", tipo("BOOLEAN")},
                           {"opciones", OrderedJson::object({{"type", "ARRAY"}, {"items", opcion}})},
                       })},
        {"required", OrderedJson::array({"nombre_grupo", "min_selecciones", "max_selecciones", "es_requerido", "opciones"})},
    });
    const OrderedJson variante = OrderedJson::object({
        {"type", "OBJECT"},
        {"properties", OrderedJson::object({{"nombre", tipo("STRING")}, {"precio", tipo("NUMBER")}})},
        {"required", OrderedJson::array({"nombre", "precio"})},
    });
    // variantes and modificadores stay out of the required list although the instructions ask for
    // empty arrays, so a product may arrive with either field absent or empty.
    const OrderedJson producto = OrderedJson::object({
        {"type", "OBJECT"},
        {"properties", OrderedJson::object({
                           {"nombre", tipo("STRING")},
                           {"descripcion", tipo("STRING")},
                           {"precio_base", tipo("NUMBER")},
                           {"variantes", OrderedJson::object({{"type", "ARRAY"}, {"items", variante}})},
                           {"modificadores", OrderedJson::object({{"type", "ARRAY"}, {"items", grupo}})},
                       })},
        {"required", OrderedJson::array({"nombre", "precio_base"})},
    });
    const OrderedJson categoria = OrderedJson::object({
        {"type", "OBJECT"},
        {"properties", OrderedJson::object({
                           {"nombre", OrderedJson::object({{"type", "STRING"},
                                                           {"description", "Nombre de la categoría (ej. Entradas, Postres, etc.)."}})},
                           {"productos", OrderedJson::object({{"type", "ARRAY"},
                                                              {"description", "Productos de esta categoría."},
                                                              {"items", producto}})},
                       })},
        {"required", OrderedJson::array({"nombre", "productos"})},
    });
    // The root is an object with a single list, the same shape leerRespuesta builds when the reply
    // is a bare list.
    return OrderedJson::object({
        {"type", "OBJECT"},
        {"properties", OrderedJson::object({{"categorias", OrderedJson::object({{"type", "ARRAY"},
                                                                                {"description", "Categorías lógicas del menú."},
                                                                                {"items", categoria}})}})},
        {"required", OrderedJson::array({"categorias"})},
    });
}

}  // namespace

// Fixed system prompt, one rule per line. The field names in backticks have to match the
// properties in esquema. Rule 2 ties the base price to the cheapest variant: with sizes at 100,
// 120 and 140, precio_base is 100 and all three sizes are still listed.
QString MenuAiService::instruccionSistema() {
    return QStringList{
        QStringLiteral("Eres un sistema de Inteligencia Artificial experto en OCR y extracción de menús de restaurantes para sistemas POS comerciales."),
        QStringLiteral("Tu tarea es leer detalladamente la imagen o PDF del menú proporcionado, identificar todos los productos ofertados, clasificarlos en categorías lógicas (ej. Entradas, Platos fuertes, Postres, Bebidas, etc.) y estructurar el menú en formato JSON siguiendo exactamente la estructura solicitada."),
        QString(),
        QStringLiteral("REGLAS IMPORTANTES DE NEGOCIO:"),
        QStringLiteral("1. Extrae el nombre, descripción corta (si viene detallada) y precio."),
        QStringLiteral("2. Identifica variantes o tamaños de un producto (ej. Pizzas Chica $100, Mediana $120, Grande $140; o Hamburguesa Sencilla $80 vs Doble $110). Si un producto tiene variantes con precios diferentes:"),
        QStringLiteral("   - El `precio_base` del producto principal DEBE ser el precio de la variante más barata."),
        QStringLiteral("   - Debes enlistar TODAS las variantes con su nombre correspondiente y precio real en el array `variantes`."),
        QStringLiteral("3. Identifica grupos de modificadores o personalizaciones (ej. \"Extras para tu hamburguesa: Queso +$15, Tocino +$25\"; o \"Elegir salsa (1 obligatoria): Roja, Verde, Habanero +$10\")."),
        QStringLiteral("   - Cada grupo de modificadores debe tener un `nombre_grupo` descriptivo."),
        QStringLiteral("   - `min_selecciones`: 1 si es obligatorio elegir al menos uno (ej. término de carne, tipo de pan), 0 si es opcional."),
        QStringLiteral("   - `max_selecciones`: la cantidad máxima de opciones que el cliente puede elegir."),
        QStringLiteral("   - `es_requerido`: true si `min_selecciones` >= 1."),
        QStringLiteral("   - Las opciones de modificador deben tener `nombre` y `precio_extra` (0.0 si no cuesta más)."),
        QStringLiteral("4. Si no hay variantes ni modificadores, deja los arreglos correspondientes vacíos."),
        QStringLiteral("5. Responde EXCLUSIVAMENTE con el formato JSON solicitado. No agregues explicaciones, saludos ni bloques de código markdown ```json."),
    }.join(u'\n');
}

// Depends on nothing but its two arguments and the fixed prompt and schema; the API key is not
// part of the body.
QByteArray MenuAiService::cuerpoSolicitud(const QString& base64, const QString& mimeType) {
    // The file travels inside the JSON as Base64 text, so it takes a third more room than on disk:
    // 15 MB become about 20 MB.
    const OrderedJson partes = OrderedJson::array({
        OrderedJson::object({{"text", "Lee detalladamente este menú y estructúralo de acuerdo a las instrucciones del sistema."}}),
        OrderedJson::object({{"inlineData", OrderedJson::object({{"mimeType", mimeType}, {"data", base64}})}}),
    });
    // The low temperature keeps answers close to repeatable, which suits transcription. The MIME
    // type and the schema constrain the form of the answer, while the system instruction explains
    // its meaning.
    return OrderedJson::object({
                                   {"contents", OrderedJson::array({OrderedJson::object({{"parts", partes}})})},
                                   {"systemInstruction", OrderedJson::object({{"parts", OrderedJson::array({OrderedJson::object(
                                                                                            {{"text", instruccionSistema()}})})}})},
                                   {"generationConfig", OrderedJson::object({{"responseMimeType", "application/json"},
                                                                             {"temperature", 0.1},
                                                                             {"responseSchema", esquema()}})},
                               })
        .text();
}

// The size is estimated from the text without decoding it: 20971520 characters give 5242880 * 3 =
// 15728640 bytes, exactly the limit and accepted, while four more characters are refused. Padding
// counts as data, so the estimate can exceed the real size by up to two bytes. The arguments are
// taken by value because they must outlive the suspension.
QCoro::Task<MenuAiExtraido> MenuAiService::procesarMenuArchivo(QString base64, QString mimeType) {
    // This and the size check stand outside the try, so their failures reach the caller without a
    // log entry.
    const GeminiTransport::Destino destino =
        transport_.destino(QStringLiteral("Falta configurar la GEMINI_API_KEY en el archivo .env."));
    // Base64 carries three bytes in four characters.
    if (qint64(base64.size()) / 4 * 3 > kLimiteBytes) throw AppException(mensajeArchivoGrande());
    try {
        const backendkit::HttpResponse response =
            co_await transport_.postWithRetry(destino, cuerpoSolicitud(base64, mimeType));
        // Reading the reply inside the try means that a bad status or malformed text is logged
        // like a failed request.
        co_return leerRespuesta(response, destino.key);
    } catch (const std::exception& e) {
        // The error text may quote the request or the reply, so the key is masked before it
        // reaches the log.
        transport_.log(QStringLiteral("Error en MenuAiService.procesarMenuArchivo: ") +
                       GeminiTransport::mask(errorText(e), destino.key));
        // A bare throw passes on the original exception, so callers can still tell AppException
        // from FormatException.
        throw;
    }
}

// Goes through status, envelope, text, JSON value and entity in that order, and throws at the
// first stage that fails. Any status other than 200 is an error, other 2xx codes included.
MenuAiExtraido MenuAiService::leerRespuesta(const backendkit::HttpResponse& response, const QString& key) const {
    if (response.status != 200)
        throw AppException(QStringLiteral("Error al comunicarse con Gemini API: %1 - %2")
                               .arg(response.status)
                               .arg(GeminiTransport::mask(QString::fromUtf8(response.body), key)));
    // The answer is JSON within JSON: the body is an envelope whose parts carry text, and that
    // text is the menu document. A Markdown code fence is stripped first, because the model may
    // add one despite rule 5.
    const QJsonArray partes = GeminiTransport::partesDeRespuesta(GeminiTransport::cuerpoJson(response));
    const QString texto = GeminiTransport::sinBloqueDeCodigo(GeminiTransport::textoDeRespuesta(partes));
    // Wrapped in a list so that a lone number or text parses too.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + texto.toUtf8() + ']', &error);
    // Exactly one value has to remain. The text {},{} parses inside the brackets as a list of two
    // and is refused; empty text gives a list of none and is refused too.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw FormatException(QStringLiteral("FormatException: el texto de la IA no es JSON (%1)")
                                  .arg(error.error != QJsonParseError::NoError ? TextosDeError::json(error)
                                                                                : QStringLiteral("varios valores")));
    const QJsonValue valor = doc.array().first();
    // Both accepted shapes end up as one object: a bare list [a, b] becomes the value of
    // categorias, and an object is kept as it is. A number, string, boolean or null throws.
    QJsonObject raiz;
    if (valor.isArray()) raiz.insert(QStringLiteral("categorias"), valor);
    else if (valor.isObject()) raiz = valor.toObject();
    else throw AppException(QStringLiteral("El formato de respuesta de la IA no es un JSON válido (debe ser Map o List)."));
    // Works on the raw text instead of the parsed value, and comes first so that an exception here
    // prevents the conversion.
    MenuAiExtraidoModel::exigirLimitesEnteros(texto);
    return MenuAiExtraidoModel::fromJson(raiz);
}
