#include "data/models/solicitud_cancelacion_model.h"

#include <cmath>

#include "core/utils/clock.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"

namespace {
std::optional<QDateTime> epochMs(const RowReader& r, const QString& key) {
    const QJsonValue v = r.row().value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    const double ms = v.toDouble();
    if (!v.isDouble() || ms != std::floor(ms) || std::fabs(ms) > 8.64e15) r.fail(key, QStringLiteral("milisegundos enteros"));
    return QDateTime::fromMSecsSinceEpoch(qint64(ms)).toLocalTime();
}
}  // namespace

SolicitudCancelacion SolicitudCancelacionModel::fromJson(const QString& key, const QJsonObject& node) {
    const RowReader r(node, QStringLiteral("solicitud"));
    auto text = [&](const char* k, const QString& fallback = QString()) {
        return r.optText(QString::fromLatin1(k)).value_or(fallback);
    };
    SolicitudCancelacion s;
    s.id = key;
    s.idNegocio = text("idNegocio");
    s.folio = text("folio");
    s.idMesa = r.optText(QStringLiteral("idMesa"));
    s.nombreMesa = r.optText(QStringLiteral("nombreMesa"));
    s.solicitadoPor = text("solicitadoPor");
    s.solicitadoPorId = text("solicitadoPorId");
    s.motivo = text("motivo");
    s.total = r.optJsonNumber(QStringLiteral("total")).value_or(0);
    s.creadoEn = epochMs(r, QStringLiteral("creadoEn")).value_or(Clock::now());
    s.tipo = text("tipo", QStringLiteral("total"));
    s.draftJson = r.optText(QStringLiteral("draftJson"));
    s.totalNuevo = r.optJsonNumber(QStringLiteral("totalNuevo")).value_or(0);
    for (const QJsonValue& item : r.array(QStringLiteral("itemsEliminados"))) s.itemsEliminados << JsonText::of(item);
    s.estado = text("estado", QStringLiteral("pendiente"));
    s.autorizadoPor = r.optText(QStringLiteral("autorizadoPor"));
    s.autorizadoMetodo = r.optText(QStringLiteral("autorizadoMetodo"));
    s.motivoRechazo = r.optText(QStringLiteral("motivoRechazo"));
    // Checked though not kept.
    r.optText(QStringLiteral("autorizadoPorId"));
    epochMs(r, QStringLiteral("autorizadoEn"));
    return s;
}
