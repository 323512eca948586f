/*
 * Turns one conversation turn into JSON, adding a part for each optional that holds a value; a
 * turn with none set still carries an empty "parts" array.
 */
#include "domain/entities/ai_chat_message.h"

#include <QtCore/QJsonArray>

QJsonObject AIChatMessage::toJson() const {
    QJsonArray parts;
    if (text) parts.append(QJsonObject{{QStringLiteral("text"), *text}});
    if (functionCall) parts.append(QJsonObject{{QStringLiteral("functionCall"), *functionCall}});
    if (functionResponse) parts.append(QJsonObject{{QStringLiteral("functionResponse"), *functionResponse}});
    return {{QStringLiteral("role"), role}, {QStringLiteral("parts"), parts}};
}
