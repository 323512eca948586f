#pragma once
// JSON request bodies within limits: Qt's parser would accept nesting that
// later walks (conversion, SQL, echoes) pay for, so depth is checked first.

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QString>

namespace gateway {

constexpr int kMaxJsonDepth = 64;

// Deepest nesting of arrays and objects in a JSON text (strings skipped).
int jsonDepth(const QByteArray& text);

// Parses a request body; throws HttpError 413 above maxBytes and 400 with
// `code` when it is not JSON or nests deeper than maxDepth.
QJsonDocument parseJsonBody(const QByteArray& body, qint64 maxBytes, const QString& code,
                            int maxDepth = kMaxJsonDepth);

}  // namespace gateway
