#pragma once
// Row-change subscriptions of the realtime protocol ("postgres_changes").

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

namespace backendkit {

enum class ChangeEvent { All, Insert, Update, Delete };

QString changeEventText(ChangeEvent event);            // "*", "INSERT", "UPDATE", "DELETE"
ChangeEvent changeEventFromText(const QString& text);  // unknown text: All

struct PostgresChangeFilter {
    ChangeEvent event = ChangeEvent::All;
    QString schema = QStringLiteral("public");
    QString table;
    QString filter;  // "id_negocio=eq.<uuid>"; empty: every row
};

struct PostgresChange {
    ChangeEvent eventType = ChangeEvent::Insert;
    QString schema;
    QString table;
    QString commitTimestamp;
    QJsonObject newRecord;  // INSERT, UPDATE
    QJsonObject oldRecord;  // UPDATE, DELETE (primary key at least)
    QJsonValue errors;
};

enum class SubscribeStatus { Subscribed, TimedOut, Closed, ChannelError };

}  // namespace backendkit
