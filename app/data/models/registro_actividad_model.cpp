/*
 * Converts an audit-log entry between its row and the entity. Reading takes each column through
 * one tolerant helper and fills the gaps with defaults, so a damaged entry can still be listed.
 * Writing cleans the optional texts, turns blank ones into null and filters the sale identifier
 * before building the insert map.
 */
#include "data/models/registro_actividad_model.h"

#include "core/utils/clock.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"

namespace {
// Blank counts as absent: "  " becomes null, and " A1 " becomes "A1".
QJsonValue trimmedOrNull(const std::optional<QString>& v) {
    if (!v) return QJsonValue(QJsonValue::Null);
    const QString t = v->trimmed();
    return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
}
}  // namespace

RegistroActividad RegistroActividadModel::fromMap(const QJsonObject& row) {
    // Shared access to the text columns; the optional it returns lets each field choose between a
    // default and staying empty.
    auto opt = [&](const char* k) { return JsonText::opt(row.value(QString::fromLatin1(k))); };
    RegistroActividad e;
    e.idRegistro = opt("id_registro").value_or(QString());
    e.idNegocio = opt("id_negocio").value_or(QString());
    e.tipoEvento = opt("tipo_evento").value_or(QStringLiteral("salida_caja"));
    e.titulo = opt("titulo").value_or(QStringLiteral("Actividad"));
    e.descripcion = opt("descripcion");
    const QJsonValue monto = row.value(QStringLiteral("monto"));
    // Only a JSON number counts. An amount kept as the text "12.5" reads 0 rather than raising an
    // error.
    e.monto = monto.isDouble() ? monto.toDouble() : 0;
    e.folio = opt("folio");
    e.idVenta = opt("id_venta");
    e.idCorte = opt("id_corte");
    e.idUsuarioSolicitante = opt("id_usuario_solicitante");
    e.nombreSolicitante = opt("nombre_solicitante");
    e.rolSolicitante = opt("rol_solicitante");
    e.idAdminAutorizador = opt("id_admin_autorizador");
    e.nombreAdminAutorizador = opt("nombre_admin_autorizador");
    e.metodoAutorizacion = opt("metodo_autorizacion");
    e.estado = opt("estado").value_or(QStringLiteral("aprobado"));
    const QJsonValue detalles = row.value(QStringLiteral("detalles_json"));
    // Anything other than an object is ignored and leaves the entity's initial details in place.
    if (detalles.isObject()) e.detallesJson = detalles.toObject();
    const auto creado = opt("creado_en");
    // A missing date and an unreadable one take the same path and give the current time, so such
    // an entry appears as if just created.
    const auto parsed = creado ? RowReader::parseIsoLocal(*creado) : std::nullopt;
    e.creadoEn = parsed ? *parsed : Clock::now();
    return e;
}

QJsonObject RegistroActividadModel::toMap(const RegistroActividad& e) {
    QJsonValue idVenta(QJsonValue::Null);
    // Identifiers that begin with "salida_" or "cierre_" do not name a sale, so they are sent as
    // null: "salida_17" becomes null, while " 42 " becomes "42". Trimming comes first so that
    // leading spaces cannot hide the prefix.
    if (e.idVenta) {
        const QString t = e.idVenta->trimmed();
        if (!t.isEmpty() && !t.startsWith(QStringLiteral("salida_")) && !t.startsWith(QStringLiteral("cierre_")))
            idVenta = t;
    }
    // The business, event type, title and state are written exactly as held; only the optional
    // texts go through the trimming helper.
    QJsonObject m{
        {QStringLiteral("id_negocio"), e.idNegocio},
        {QStringLiteral("tipo_evento"), e.tipoEvento},
        {QStringLiteral("titulo"), e.titulo},
        {QStringLiteral("descripcion"), trimmedOrNull(e.descripcion)},
        {QStringLiteral("monto"), e.monto},
        {QStringLiteral("folio"), trimmedOrNull(e.folio)},
        {QStringLiteral("id_venta"), idVenta},
        {QStringLiteral("id_corte"), trimmedOrNull(e.idCorte)},
        {QStringLiteral("id_usuario_solicitante"), trimmedOrNull(e.idUsuarioSolicitante)},
        {QStringLiteral("nombre_solicitante"), trimmedOrNull(e.nombreSolicitante)},
        {QStringLiteral("rol_solicitante"), trimmedOrNull(e.rolSolicitante)},
        {QStringLiteral("id_admin_autorizador"), trimmedOrNull(e.idAdminAutorizador)},
        {QStringLiteral("nombre_admin_autorizador"), trimmedOrNull(e.nombreAdminAutorizador)},
        {QStringLiteral("metodo_autorizacion"), trimmedOrNull(e.metodoAutorizacion)},
        {QStringLiteral("estado"), e.estado},
        {QStringLiteral("detalles_json"), e.detallesJson},
        {QStringLiteral("creado_en"), RowReader::toIsoUtc(e.creadoEn)},
    };
    // A blank identifier leaves the key out altogether rather than sending null or an empty text.
    const QString id = e.idRegistro.trimmed();
    if (!id.isEmpty()) m.insert(QStringLiteral("id_registro"), id);
    return m;
}
