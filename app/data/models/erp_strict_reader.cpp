/*
 * Reads typed columns from one finance row, naming the table and column in the error when a value
 * has the wrong kind. Strict reads check the JSON kind first and throw through fail; lenient ones
 * convert to text and answer none when nothing usable is there. Absent and null are treated alike
 * throughout. The reader keeps a reference to the row, not a copy, so the row must outlive it.
 */
#include "data/models/erp_strict_reader.h"

#include "data/models/erp_transaccion_model.h"
#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

#include <cmath>

using namespace Qt::StringLiterals;

void ErpStrictReader::fail(const QString& key, const QString& expected) const {
    // Declared noreturn, which lets callers use the value right after their check without an else
    // branch.
    throw FormatException(u"%1: \"%2\" debe ser %3"_s.arg(table_, key, expected));
}

QJsonValue ErpStrictReader::value(const QString& key) const { return row_.value(key); }

QString ErpStrictReader::text(const QString& key, const QString& fallback) const { return optText(key).value_or(fallback); }

std::optional<QString> ErpStrictReader::optText(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    // Numbers are not converted here: 5 in a text column throws, whereas textForm would accept it.
    if (!v.isString()) fail(key, u"un texto"_s);
    return v.toString();
}

bool ErpStrictReader::boolean(const QString& key, bool fallback) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return fallback;
    if (!v.isBool()) fail(key, u"verdadero o falso"_s);
    return v.toBool();
}

double ErpStrictReader::real(const QString& key, double fallback) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return fallback;
    if (!v.isDouble()) fail(key, u"un número"_s);
    return v.toDouble();
}

int ErpStrictReader::integer(const QString& key, int fallback) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return fallback;
    if (!v.isDouble()) fail(key, u"un número"_s);
    // Truncation is towards zero: 2.9 gives 2 and -2.9 gives -2. Use wholeNumber where a fraction
    // must be refused.
    return static_cast<int>(std::trunc(v.toDouble()));
}

std::optional<QJsonObject> ErpStrictReader::optObject(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isObject()) fail(key, u"un objeto"_s);
    return v.toObject();
}

std::optional<QDateTime> ErpStrictReader::optDateTime(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) fail(key, u"un texto"_s);
    // Only the kind is strict: a number throws, but a text that is not a date passes silently as
    // none. strictDateTime differs at exactly this point.
    return ErpTransaccionModel::parseFecha(v);
}

std::optional<QDateTime> ErpStrictReader::strictDateTime(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) fail(key, u"un texto"_s);
    const auto dt = ErpTransaccionModel::parseFecha(v);
    if (!dt) fail(key, u"una fecha ISO-8601"_s);
    return dt;
}

std::optional<QString> ErpStrictReader::textForm(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return RowReader::textOf(v);
}

std::optional<QDateTime> ErpStrictReader::lenientDateTime(const QString& key) const {
    const auto text = textForm(key);
    if (!text) return std::nullopt;
    // parseFecha accepts only JSON strings, so the text form is wrapped again before parsing.
    return ErpTransaccionModel::parseFecha(QJsonValue(*text));
}

std::optional<QString> ErpStrictReader::embedded(const QString& embed, const QString& member) const {
    const QJsonValue e = value(embed);
    // A relation that is null or arrives as a list counts as not embedded.
    if (!e.isObject()) return std::nullopt;
    const QJsonValue v = e.toObject().value(member);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return RowReader::textOf(v);
}

QString ErpStrictReader::requiredText(const QString& key) const {
    const auto t = optText(key);
    if (!t) fail(key, u"un texto"_s);
    // Reached only with a value, since fail does not return.
    return *t;
}

std::optional<double> ErpStrictReader::optReal(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    // real repeats the lookup and does the kind check; its fallback cannot apply, as null was
    // handled above.
    return real(key);
}

int ErpStrictReader::wholeNumber(const QString& key, int fallback) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return fallback;
    const double d = real(key);
    // Compares by value, not notation: 3.0 passes as 3, while 3.5 throws.
    if (d != std::trunc(d)) fail(key, u"un número entero"_s);
    return static_cast<int>(d);
}
