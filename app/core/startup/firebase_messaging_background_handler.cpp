/*
 * Waits for the identity platform's initialisation before reading anything from the message, so a
 * failure there leaves no line written. What follows runs without suspending and passes each line
 * through one local writer.
 */
#include "core/startup/firebase_messaging_background_handler.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "core/platform/identity/identity_core.h"

// The message and the sink are taken by value, so the coroutine frame owns them across the await
// below.
QCoro::Task<> firebaseMessagingBackgroundHandler(BinaryMessenger* messenger, QVariantMap message,
                                                 std::function<void(const QString&)> log) {
    co_await IdentityCore(messenger).initializeApp();
    auto write = [&log](const QString& line) {
        if (log) log(line);
        else qDebug().noquote() << line;
    };
    write(QStringLiteral("--- NOTIFICACIÓN EN SEGUNDO PLANO RECIBIDA ---"));
    write(QStringLiteral("Message ID: ") + message.value(QStringLiteral("messageId")).toString());
    // A message without a notification entry skips the title and body lines rather than writing
    // them empty.
    if (message.contains(QStringLiteral("notification"))) {
        const QVariantMap notification = message.value(QStringLiteral("notification")).toMap();
        write(QStringLiteral("Title: ") + notification.value(QStringLiteral("title")).toString());
        write(QStringLiteral("Body: ") + notification.value(QStringLiteral("body")).toString());
    }
    // A missing data entry converts to an empty map, and the line then reads "Data: {}".
    const QJsonObject data = QJsonObject::fromVariantMap(message.value(QStringLiteral("data")).toMap());
    write(QStringLiteral("Data: ") + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
}
