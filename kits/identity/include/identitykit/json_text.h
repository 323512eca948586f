#pragma once
// Any JSON value (also a bare number, text, boolean or null) to and from text.

#include <QByteArray>
#include <QJsonValue>

#include <optional>

namespace identitykit {

class JsonText {
public:
    static QByteArray encode(const QJsonValue& value);
    // nullopt when the text is not JSON.
    static std::optional<QJsonValue> decode(const QByteArray& text);
};

}  // namespace identitykit
