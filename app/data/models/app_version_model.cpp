/*
 * Builds an AppVersionInfo from one release row, reading each column through a RowReader and
 * settling there what an absent value becomes: a fallback, or an optional left unset.
 */
#include "data/models/app_version_model.h"

#include <cmath>

#include "data/models/row_reader.h"

AppVersionInfo AppVersionModel::fromMap(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("versiones_app"));
    AppVersionInfo v;
    v.id = r.textForm(QStringLiteral("id")).value_or(QString());
    v.plataforma = r.textForm(QStringLiteral("plataforma"));
    v.version = r.textForm(QStringLiteral("version")).value_or(QString());
    // Truncates toward zero, so 12.9 gives 12; with no number the entity keeps its own default.
    if (const auto b = r.optJsonNumber(QStringLiteral("build_number"))) v.buildNumber = int(std::trunc(*b));
    v.downloadUrl = r.textForm(QStringLiteral("download_url")).value_or(QString());
    v.notasVersion = r.textForm(QStringLiteral("notas_version"));
    // A release that doesn't say counts as mandatory.
    v.esObligatoria = r.optBool(QStringLiteral("es_obligatoria")).value_or(true);
    if (const auto t = r.optJsonNumber(QStringLiteral("tamano_bytes"))) v.tamanoBytes = qint64(std::trunc(*t));
    v.hashSha256 = r.textForm(QStringLiteral("hash_sha256"));
    v.versionMinimaUpdater = r.textForm(QStringLiteral("version_minima_updater"));
    // Only a string reaches parseIso; a value of another kind counts as no date.
    const std::optional<QDateTime> creado =
        r.has(QStringLiteral("creado_en")) && row.value(QStringLiteral("creado_en")).isString()
            ? RowReader::parseIso(row.value(QStringLiteral("creado_en")).toString())
            : std::nullopt;
    // Without a date the row takes the time of reading, so two reads of it can differ here.
    v.creadoEn = creado.value_or(QDateTime::currentDateTime());
    v.activo = r.optBool(QStringLiteral("activo"));
    return v;
}
