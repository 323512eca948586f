/*
 * Holds a JSON document as a tree addressed by slash-separated paths, and converts values on their
 * way in and out. Input passes through normaliseRtdbValue, which turns arrays into objects with
 * index keys and drops nulls; rtdbOutputValue turns dense index keys back into arrays. Null and
 * absent mean the same throughout, so setting null deletes. flattenRtdbValue and
 * unflattenRtdbLeaves translate between the tree and a flat list of path and leaf pairs.
 */
#include "backend/identity/json_tree.h"

#include <QJsonArray>
#include <algorithm>

namespace identity {

bool isValidRtdbKey(const QString& key) {
    if (key.isEmpty() || key.size() > 768) return false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == '.' || u == '$' || u == '#' || u == '[' || u == ']' || u == '/')
            return false;
    }
    return true;
}

// Empty segments vanish, so "/a//b/" gives [a, b], and "" or "/" gives the empty path, which means
// the root. One invalid segment rejects the whole path.
std::optional<RtdbPath> parseRtdbPath(const QString& path) {
    RtdbPath out;
    for (const QString& seg : path.split(u'/', Qt::SkipEmptyParts)) {
        if (!isValidRtdbKey(seg)) return std::nullopt;
        out.append(seg);
    }
    return out;
}

QString joinRtdbPath(const RtdbPath& path) { return path.join(u'/'); }

// Scalars have depth 0, and an empty container counts as 1. The limit bounds the recursion, so the
// result never exceeds limit + 1: three nested objects with limit 2 give 3, which tells the caller
// that the value is too deep without measuring the rest.
int rtdbValueDepth(const QJsonValue& value, int limit) {
    if (!value.isObject() && !value.isArray()) return 0;
    if (limit <= 0) return 1;
    int deepest = 0;
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) deepest = std::max(deepest, rtdbValueDepth(v, limit - 1));
    } else {
        const QJsonObject o = value.toObject();
        // Once deepest reaches limit the result is already limit + 1 and cannot grow, so the
        // remaining members are skipped.
        for (auto it = o.begin(); it != o.end() && deepest < limit; ++it)
            deepest = std::max(deepest, rtdbValueDepth(it.value(), limit - 1));
    }
    return 1 + deepest;
}

bool isPrefixPath(const RtdbPath& prefix, const RtdbPath& path) {
    if (prefix.size() > path.size()) return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (prefix[i] != path[i]) return false;
    return true;
}

// An empty optional means invalid input, while a JSON null means valid input that stores nothing.
// Arrays take the object route: ["a", null, "b"] becomes {"0":"a","2":"b"}.
std::optional<QJsonValue> normaliseRtdbValue(const QJsonValue& value, qint64 nowMs) {
    if (value.isArray()) {
        const QJsonArray a = value.toArray();
        QJsonObject o;
        for (qsizetype i = 0; i < a.size(); ++i) o.insert(QString::number(i), a[i]);
        return normaliseRtdbValue(o, nowMs);
    }
    if (!value.isObject()) return value.isUndefined() ? QJsonValue() : value;
    const QJsonObject in = value.toObject();
    // Must come before the key check below, which refuses any key with a dot. The marker has to
    // stand alone: {".sv":"timestamp"} becomes nowMs, and a sibling key makes the value invalid.
    if (in.contains(u".sv")) {
        if (in.size() == 1 && in.value(u".sv").toString() == u"timestamp") return QJsonValue(static_cast<double>(nowMs));
        return std::nullopt;
    }
    QJsonObject out;
    for (auto it = in.begin(); it != in.end(); ++it) {
        if (!isValidRtdbKey(it.key())) return std::nullopt;
        auto child = normaliseRtdbValue(it.value(), nowMs);
        if (!child) return std::nullopt;
        if (!child->isNull()) out.insert(it.key(), *child);
    }
    // An object left without children becomes null, so its parent drops it in turn;
    // {"a":{"b":null}} ends as null.
    if (out.isEmpty()) return QJsonValue();
    return out;
}

bool rtdbHoldsNul(const QJsonValue& value) {
    if (value.isString()) return value.toString().contains(QChar(0));
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            if (rtdbHoldsNul(v)) return true;
        return false;
    }
    if (!value.isObject()) return false;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().contains(QChar(0)) || rtdbHoldsNul(it.value())) return true;
    return false;
}

QJsonValue rtdbOutputValue(const QJsonValue& value) {
    if (!value.isObject()) return value;
    const QJsonObject o = value.toObject();
    qint64 maxIndex = -1;
    bool allIndexes = true;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString& k = it.key();
        bool ok = false;
        const qint64 n = k.toLongLong(&ok);
        // "01" and "+1" parse as numbers, but the array loop looks members up as "1" and would
        // lose them, so such keys keep the value an object.
        if (!ok || n < 0 || (k.size() > 1 && k.startsWith(u'0')) || k.startsWith(u'+')) {
            allIndexes = false;
            break;
        }
        maxIndex = std::max(maxIndex, n);
    }
    // An array is used only when more than half of its slots are filled. Keys 0 and 2 give 4 > 3
    // and become an array with a null in the middle; keys 0 and 5 give 4 > 6, which fails, and
    // stay an object. This also keeps one huge index from producing a huge array.
    if (allIndexes && !o.isEmpty() && o.size() * 2 > maxIndex + 1) {
        QJsonArray a;
        for (qint64 i = 0; i <= maxIndex; ++i) a.append(rtdbOutputValue(o.value(QString::number(i))).isUndefined()
                                                             ? QJsonValue()
                                                             : rtdbOutputValue(o.value(QString::number(i))));
        return a;
    }
    QJsonObject out;
    for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key(), rtdbOutputValue(it.value()));
    return out;
}

// A missing member and a path that runs through a scalar both give null; the empty path gives the
// whole tree.
QJsonValue JsonTree::get(const RtdbPath& path) const {
    QJsonValue v = root_;
    for (const QString& seg : path) {
        if (!v.isObject()) return QJsonValue();
        v = v.toObject().value(seg);
        if (v.isUndefined()) return QJsonValue();
    }
    return v;
}

namespace {
// Rebuilds the objects along the path from the bottom up. A scalar in the way is replaced by an
// object: setting a/b to 2 in {"a":1} gives {"a":{"b":2}}. Parents emptied by a removal disappear
// as well. The value itself is stored as given, so it should be normalised beforehand.
QJsonValue setIn(const QJsonValue& node, const RtdbPath& path, qsizetype depth, const QJsonValue& value) {
    if (depth == path.size()) return value;
    QJsonObject o = node.isObject() ? node.toObject() : QJsonObject();
    const QJsonValue child = setIn(o.value(path[depth]), path, depth + 1, value);
    if (child.isNull() || child.isUndefined())
        o.remove(path[depth]);
    else
        o.insert(path[depth], child);
    if (o.isEmpty()) return QJsonValue();
    return o;
}
}  // namespace

void JsonTree::set(const RtdbPath& path, const QJsonValue& value) { root_ = setIn(root_, path, 0, value); }

// {"a":{"b":1,"c":true}} with an empty path yields "a/b": 1 and "a/c": true. Arrays are written
// whole as a leaf, and empty objects leave no entry.
void flattenRtdbValue(const QJsonValue& value, const QString& path, QJsonObject& out) {
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            flattenRtdbValue(it.value(), path.isEmpty() ? it.key() : path + u'/' + it.key(), out);
    } else if (!value.isNull() && !value.isUndefined()) {
        out.insert(path, value);
    }
}

// Leaves are applied in list order, so where two paths overlap the later one wins. Invalid or too
// deep paths are skipped without failing the rest.
QJsonValue unflattenRtdbLeaves(const QList<QPair<QString, QJsonValue>>& leaves) {
    JsonTree tree;
    for (const auto& [path, value] : leaves) {
        // Counting slashes avoids splitting an overlong path; a path of exactly kMaxRtdbDepth
        // segments has one slash fewer and passes. The limit also bounds the recursion in setIn.
        if (path.count(u'/') >= kMaxRtdbDepth) continue;
        const auto segs = parseRtdbPath(path);
        if (segs && segs->size() <= kMaxRtdbDepth) tree.set(*segs, value);
    }
    return tree.root();
}

}  // namespace identity
