/*
 * Turns the loosely typed JSON of a back-end row into typed values or a FormatException. Each read
 * looks its key up in the row held by the reader. The opt forms check the type and report a
 * missing or null value as none; the forms with a fallback just add value_or to them, so a
 * fallback replaces an absent value but not a wrong one. Errors go through fail, which names the
 * row kind. Dates pass through parseIso, or parseIsoLocal where a text without zone means device
 * time.
 */
#include "data/models/row_reader.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "core/utils/instante_iso.h"
#include "domain/errors/format_exception.h"

bool RowReader::has(const QString& key) const {
    const auto it = row_.constFind(key);
    return it != row_.constEnd() && !it->isNull() && !it->isUndefined();
}

// Builds messages such as "SeccionArea: el campo 'pos_x' debe ser un número". It does not return,
// which is why callers may end on it without a return value.
void RowReader::fail(const QString& key, const QString& expected) const {
    const QString prefix = what_.isEmpty() ? QString() : what_ + QStringLiteral(": ");
    throw FormatException(prefix + QStringLiteral("el campo '%1' debe ser %2").arg(key, expected));
}

QString RowReader::requiredString(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isString() && !v.toString().isEmpty()) return v.toString();
    // A numeric id becomes its whole-number text, 42 giving "42"; requiredText is the form that
    // refuses numbers.
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    fail(key, QStringLiteral("un texto no vacío"));
}

QString RowReader::presentText(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return textOf(v);
    fail(key, QStringLiteral("un texto"));
}

std::optional<QString> RowReader::optString(const QString& key) const {
    const QJsonValue v = row_.value(key);
    // value() yields undefined for an absent key and null for a JSON null; both mean none here.
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    fail(key, QStringLiteral("un texto"));
}

QString RowReader::string(const QString& key, const QString& fallback) const {
    return optString(key).value_or(fallback);
}

std::optional<double> RowReader::optNumber(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        // The text must parse whole after trimming: " 12.50 " gives 12.5, while "" and "12 kg"
        // fall through to fail.
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
    }
    fail(key, QStringLiteral("un número"));
}

double RowReader::number(const QString& key, double fallback) const { return optNumber(key).value_or(fallback); }

std::optional<int> RowReader::optInteger(const QString& key) const {
    const auto d = optNumber(key);
    if (!d) return std::nullopt;
    // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2. optWholeNumber refuses such values
    // instead.
    return int(*d);
}

int RowReader::integer(const QString& key, int fallback) const { return optInteger(key).value_or(fallback); }

std::optional<bool> RowReader::optBoolean(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isBool()) return v.toBool();
    // Only 0 and 1 count as numeric flags; 2 and the text "true" both fail.
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1)) return v.toDouble() == 1;
    fail(key, QStringLiteral("un booleano"));
}

bool RowReader::boolean(const QString& key, bool fallback) const { return optBoolean(key).value_or(fallback); }

// Normalises the text to a form Qt parses, then settles the zone. "2026-12-15 10:00:00+00" becomes
// "2026-12-15T10:00:00+00:00"; on a device at UTC-6 the result is 04:00 local, or 10:00 at offset
// zero with keepZone.
std::optional<QDateTime> RowReader::parseIso(const QString& text, bool keepZone) {
    if (text.isEmpty()) return std::nullopt;
    QString t = text.trimmed();
    // The back end writes "2026-12-15 10:00:00+00" as well as the T form.
    if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    // "+00" → "+00:00"
    static const QRegularExpression shortZone(QStringLiteral("([+-]\\d\\d)$"));
    t.replace(shortZone, QStringLiteral("\\1:00"));
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    const bool hasZone = t.endsWith(QLatin1Char('Z')) || t.contains(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$")));
    // Qt reads a text without zone as local time. setTimeZone keeps the clock reading and changes
    // only the zone, so 10:00 becomes 10:00 UTC instead of being shifted.
    if (!hasZone) dt.setTimeZone(QTimeZone::utc());
    if (keepZone) return dt;
    return dt.toLocalTime();
}

QString RowReader::toIsoUtc(const QDateTime& dateTime) {
    return InstanteIso::escribir(dateTime.toUTC());
}

std::optional<QDateTime> RowReader::optDateTime(const QString& key, bool keepZone) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (!v.isString()) fail(key, QStringLiteral("una fecha ISO-8601"));
    const auto dt = parseIso(v.toString(), keepZone);
    // An empty or unparsable text is an error here, not none, so dateTimeOrNow uses the current
    // time only for a missing or null value.
    if (!dt) fail(key, QStringLiteral("una fecha ISO-8601"));
    return dt;
}

QDateTime RowReader::dateTimeOrNow(const QString& key, bool keepZone) const {
    return optDateTime(key, keepZone).value_or(Clock::now());
}

QJsonArray RowReader::array(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return {};
    if (!v.isArray()) fail(key, QStringLiteral("una lista"));
    return v.toArray();
}

std::optional<QJsonObject> RowReader::optObject(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (!v.isObject()) fail(key, QStringLiteral("un objeto"));
    return v.toObject();
}

QString RowReader::textOf(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole values under 9.0e15 in size print every digit: 1e15 gives "1000000000000000",
        // where the 'g' form below would give "1e+15". 2.50 falls to that form and gives "2.5".
        if (d == double(qint64(d)) && qAbs(d) < 9.0e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default: return QString();
    }
}

std::optional<QString> RowReader::textForm(const QString& key) const {
    // The null test comes first because textOf turns null into "", which would look like a present
    // empty text.
    if (!has(key)) return std::nullopt;
    return textOf(row_.value(key));
}

QStringList RowReader::textList(const QString& key) const {
    QStringList out;
    // Nulls are dropped, so the result can be shorter than the array and positions need not match.
    for (const QJsonValue& v : array(key))
        if (!v.isNull() && !v.isUndefined()) out << textOf(v);
    return out;
}

std::optional<QList<int>> RowReader::optIntList(const QString& key) const {
    // Tells a missing list from an empty one: array would return an empty list for both.
    if (!has(key)) return std::nullopt;
    QList<int> out;
    for (const QJsonValue& v : array(key)) {
        // One element that is not a JSON number, even the text "3", fails the whole list.
        if (v.isDouble()) out << int(v.toDouble());
        else fail(key, QStringLiteral("una lista de números"));
    }
    return out;
}

std::optional<QJsonObject> RowReader::objectIfMap(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isObject()) return v.toObject();
    return std::nullopt;
}

QString RowReader::requiredText(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isString() && !v.toString().isEmpty()) return v.toString();
    fail(key, QStringLiteral("un texto no vacío"));
}

std::optional<QString> RowReader::optText(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isString()) return v.toString();
    fail(key, QStringLiteral("un texto"));
}

std::optional<int> RowReader::optWholeNumber(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // 3.0 passes as 3, while 3.5 and the text "3" reach fail.
        if (d == double(qint64(d))) return int(d);
    }
    fail(key, QStringLiteral("un número entero"));
}

std::optional<bool> RowReader::optBool(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isBool()) return v.toBool();
    fail(key, QStringLiteral("un booleano"));
}

std::optional<double> RowReader::lenientNumber(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

// Like parseIso, but "2026-12-15T10:00:00" stays 10:00 on this device. Bare dates are taken out
// first because the short-zone pattern of parseIso would match the "-15" of "2026-12-15".
std::optional<QDateTime> RowReader::parseIsoLocal(const QString& text, bool keepZone) {
    // A bare date is local midnight.
    if (const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate); day.isValid() && text.trimmed().size() == 10)
        return QDateTime(day, QTime(0, 0));
    // keepZone must be true here: converting to local would shift the clock reading that the
    // rebuild below relies on for texts without zone.
    const auto parsed = parseIso(text, true);
    if (!parsed) return std::nullopt;
    QDateTime dt = *parsed;
    const QString t = text.trimmed();
    const bool hasZone = t.endsWith(QLatin1Char('Z')) || t.endsWith(QLatin1Char('z')) ||
        t.mid(10).contains(QRegularExpression(QStringLiteral("[+-]\\d\\d(:?\\d\\d)?$")));
    if (!hasZone) dt = QDateTime(dt.date(), dt.time());  // wall time of this device
    if (keepZone) return dt;
    return dt.toLocalTime();
}

std::optional<QDateTime> RowReader::optLocalDateTime(const QString& key, bool keepZone) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (!v.isString()) fail(key, QStringLiteral("una fecha ISO-8601"));
    const auto dt = parseIsoLocal(v.toString(), keepZone);
    if (!dt) fail(key, QStringLiteral("una fecha ISO-8601"));
    return dt;
}

std::optional<double> RowReader::optJsonNumber(const QString& key) const {
    const QJsonValue v = row_.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isDouble()) return v.toDouble();
    fail(key, QStringLiteral("un número"));
}
