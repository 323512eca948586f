#pragma once
// The realtime database's JSON tree held in memory: paths, normalised values
// (no nulls, no empty objects, lists stored as index-keyed objects), reads,
// replacement of a subtree and flattening to leaves for storage.

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QStringList>
#include <optional>

namespace identity {

using RtdbPath = QStringList;

// Deepest leaf a stored path may reach (segments of the path plus nesting of the value).
constexpr int kMaxRtdbDepth = 32;

// Nesting of a value (0 for a scalar); stops counting past limit.
int rtdbValueDepth(const QJsonValue& value, int limit = kMaxRtdbDepth);

// Segments of a slash-separated path; nothing when a segment holds a
// character that keys cannot hold (. $ # [ ] or a control character).
std::optional<RtdbPath> parseRtdbPath(const QString& path);
QString joinRtdbPath(const RtdbPath& path);
bool isValidRtdbKey(const QString& key);

bool isPrefixPath(const RtdbPath& prefix, const RtdbPath& path);  // prefix at or above path

// Value prepared for storing: nulls and empty objects dropped, lists turned
// into objects keyed by index, {".sv":"timestamp"} replaced by nowMs.
// Nothing when a key is invalid or a placeholder is unknown.
std::optional<QJsonValue> normaliseRtdbValue(const QJsonValue& value, qint64 nowMs);

// A text of the value (a key or a string) holds U+0000, which the store cannot keep.
bool rtdbHoldsNul(const QJsonValue& value);

// Value as served: objects whose keys are mostly consecutive indexes become lists.
QJsonValue rtdbOutputValue(const QJsonValue& value);

class JsonTree {
public:
    QJsonValue get(const RtdbPath& path) const;
    // Replaces the value at path (already normalised; null removes it).
    void set(const RtdbPath& path, const QJsonValue& value);
    const QJsonValue& root() const { return root_; }
    void setRoot(const QJsonValue& root) { root_ = root; }

private:
    QJsonValue root_;
};

// Leaves of a value under a path: full path → string/number/boolean.
void flattenRtdbValue(const QJsonValue& value, const QString& path, QJsonObject& out);
// Builds the tree back from stored leaves; leaves deeper than kMaxRtdbDepth are left out.
QJsonValue unflattenRtdbLeaves(const QList<QPair<QString, QJsonValue>>& leaves);

}  // namespace identity
