/*
 * Reads cancellation requests from a tree of variants. listFromNode walks the children, turns each
 * into a JSON object and hands it to fromJson, which takes the id from the child's key and the
 * rest from its fields. Field errors surface as exceptions, and the loop catches them per child.
 * The surviving requests are then sorted by creation time.
 */
#include "data/models/solicitud_cancelacion_model.h"

#include <algorithm>
#include <cmath>

#include "core/utils/clock.h"
#include <QtCore/QDebug>
#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"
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
    // Only a missing or null time falls back to now, which places such a request among the newest
    // in listFromNode.
    s.creadoEn = epochMs(r, QStringLiteral("creadoEn")).value_or(Clock::now());
    s.tipo = text("tipo", QStringLiteral("total"));
    s.draftJson = r.optText(QStringLiteral("draftJson"));
    s.totalNuevo = r.optJsonNumber(QStringLiteral("totalNuevo")).value_or(0);
    for (const QJsonValue& item : r.array(QStringLiteral("itemsEliminados"))) s.itemsEliminados << JsonText::of(item);
    s.estado = text("estado", QStringLiteral("pendiente"));
    s.autorizadoPor = r.optText(QStringLiteral("autorizadoPor"));
    s.autorizadoPorId = r.optText(QStringLiteral("autorizadoPorId"));
    s.autorizadoMetodo = r.optText(QStringLiteral("autorizadoMetodo"));
    s.autorizadoEn = epochMs(r, QStringLiteral("autorizadoEn"));
    s.motivoRechazo = r.optText(QStringLiteral("motivoRechazo"));
    return s;
}

QList<SolicitudCancelacion> SolicitudCancelacionModel::listFromNode(const QVariant& value) {
    QList<SolicitudCancelacion> out;
    // A value that is not a map converts to an empty one, so the result is an empty list and no
    // error.
    const QVariantMap mapa = value.toMap();
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        // One malformed request must not hide the others.
        try {
            // Checked by hand because toMap would turn a plain value into an empty map, which
            // fromJson would accept as a request made only of defaults.
            if (it.value().typeId() != QMetaType::QVariantMap) throw FormatException(QStringLiteral("no es un mapa"));
            out.append(fromJson(it.key(), QJsonObject::fromVariantMap(it.value().toMap())));
        } catch (const std::exception& e) {
            qWarning().noquote() << (QStringLiteral("[KDS] Error al parsear solicitud ") + it.key() + QStringLiteral(": ") + errorText(e));
        }
    }
    // Stable, so requests with equal times keep the key order in which QVariantMap iterates.
    std::stable_sort(out.begin(), out.end(), [](const SolicitudCancelacion& a, const SolicitudCancelacion& b) {
        return a.creadoEn > b.creadoEn;
    });
    return out;
}
