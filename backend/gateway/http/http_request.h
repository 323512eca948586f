#pragma once
// One parsed HTTP/1.1 request. Header names compare case-insensitively; query
// items keep their order and are percent-decoded ('+' is a space).

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace gateway {

struct HttpRequest {
    QByteArray method;                          // "GET", "POST", …
    QString path;                               // decoded path, without the query
    QByteArray rawQuery;                        // as received
    QList<QPair<QString, QString>> query;       // decoded items in order
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString peer;                               // remote address

    QByteArray header(const QByteArray& name) const;  // first value, empty when absent
    bool hasHeader(const QByteArray& name) const;
    QString queryValue(const QString& key) const;     // first value, null when absent
    bool hasQuery(const QString& key) const;

    static QList<QPair<QString, QString>> parseQuery(const QByteArray& raw);
    static QString percentDecode(const QByteArray& raw, bool plusIsSpace);
};

}  // namespace gateway
