#pragma once
// One turn of the stock assistant's conversation as the model sees it.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

struct AIChatMessage {
    QString role;  // "user" or "model"
    std::optional<QString> text;
    std::optional<QJsonObject> functionCall;      // the model's call, as received
    std::optional<QJsonObject> functionResponse;  // {"name", "response": {"content": …}}

    // {"role", "parts": [{"text"}, {"functionCall"}, {"functionResponse"}]}, each part only when set.
    QJsonObject toJson() const;

    bool operator==(const AIChatMessage&) const = default;
};
