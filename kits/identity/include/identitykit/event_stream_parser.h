#pragma once
// Incremental parser of a text/event-stream body.

#include <QByteArray>
#include <QString>

#include <functional>

namespace identitykit {

class EventStreamParser {
public:
    using Handler = std::function<void(const QString& event, const QByteArray& data)>;
    explicit EventStreamParser(Handler handler) : handler_(std::move(handler)) {}
    // Feed bytes as they arrive; complete events reach the handler.
    void feed(const QByteArray& bytes);
    void reset();
private:
    void line(QByteArray line);
    Handler handler_;
    QByteArray buffer_;
    QString event_;
    QByteArray data_;
    bool hasData_ = false;
};

}  // namespace identitykit
