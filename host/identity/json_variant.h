#pragma once
// Values between the channels' codec (QVariant) and the kit (JSON).

#include <QJsonValue>
#include <QVariant>

class JsonVariant {
public:
    static QJsonValue toJson(const QVariant& value);
    static QVariant toVariant(const QJsonValue& value);
};
