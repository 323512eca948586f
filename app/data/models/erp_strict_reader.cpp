#include "data/models/erp_strict_reader.h"

#include "data/models/erp_transaccion_model.h"
#include "domain/errors/format_exception.h"

#include <cmath>

using namespace Qt::StringLiterals;

void ErpStrictReader::fail(const QString& key, const QString& expected) const {
    throw FormatException(u"%1: \"%2\" debe ser %3"_s.arg(table_, key, expected));
}

QJsonValue ErpStrictReader::value(const QString& key) const { return row_.value(key); }

QString ErpStrictReader::text(const QString& key, const QString& fallback) const { return optText(key).value_or(fallback); }

std::optional<QString> ErpStrictReader::optText(const QString& key) const {
    const QJsonValue v = value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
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
    return ErpTransaccionModel::parseFecha(v);
}
