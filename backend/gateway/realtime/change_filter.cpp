/*
 * Parses a filter such as "price=gte.10" and tests JSON records against it. parse throws
 * std::invalid_argument on bad text, so matches can rely on a known operator; blank text leaves
 * the column empty, which lets each record through.
 */
#include "backend/gateway/realtime/change_filter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <stdexcept>

namespace gateway {

ChangeFilter ChangeFilter::parse(const QString& text) {
    ChangeFilter f;
    if (text.trimmed().isEmpty()) return f;
    const qsizetype eq = text.indexOf(u'=');
    // The first dot after the equals sign ends the operator, so later dots stay in the value:
    // "price=lt.9.5" compares with "9.5".
    const qsizetype dot = text.indexOf(u'.', eq + 1);
    if (eq <= 0 || dot < 0) throw std::invalid_argument("filtro inválido");
    f.column_ = text.left(eq).trimmed();
    f.op_ = text.mid(eq + 1, dot - eq - 1);
    const QString value = text.mid(dot + 1);
    static const QStringList ops = {QStringLiteral("eq"), QStringLiteral("neq"), QStringLiteral("lt"),
                                    QStringLiteral("lte"), QStringLiteral("gt"), QStringLiteral("gte"),
                                    QStringLiteral("in")};
    if (!ops.contains(f.op_)) throw std::invalid_argument("operador de filtro no admitido");
    if (f.op_ == u"in") {
        QString body = value.trimmed();
        // The list (a,"b") becomes the values a and b.
        if (body.startsWith(u'(') && body.endsWith(u')')) body = body.mid(1, body.size() - 2);
        for (QString v : body.split(u',')) {
            v = v.trimmed();
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
            f.values_ << v;
        }
    } else {
        f.values_ << value;
    }
    return f;
}

namespace {
QString textOf(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // A JSON document needs an array or object at its root, so the number is wrapped and the
        // brackets are cut off: [5] becomes "5".
        const QByteArray s = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(s.mid(1, s.size() - 2));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QString();
    default: return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    }
}
}  // namespace

bool ChangeFilter::matches(const QJsonObject& record) const {
    if (column_.isEmpty()) return true;
    const QJsonValue v = record.value(column_);
    if (v.isUndefined()) return false;
    // A null satisfies only neq, and not when the filter value is itself "null".
    if (v.isNull()) return op_ == u"neq" && values_.value(0) != u"null";
    const QString have = textOf(v);
    if (op_ == u"eq") return have == values_.value(0);
    if (op_ == u"neq") return have != values_.value(0);
    if (op_ == u"in") return values_.contains(have);
    bool okA = false, okB = false;
    const double a = have.toDouble(&okA), b = values_.value(0).toDouble(&okB);
    int cmp;
    // Numbers compare by value, so 9 is below 10; if either side is not numeric, both compare as
    // text.
    if (okA && okB) cmp = a < b ? -1 : (a > b ? 1 : 0);
    else cmp = have.compare(values_.value(0));
    if (op_ == u"lt") return cmp < 0;
    if (op_ == u"lte") return cmp <= 0;
    if (op_ == u"gt") return cmp > 0;
    return cmp >= 0;
}

}  // namespace gateway
