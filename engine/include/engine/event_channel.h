#pragma once
// A stream of events over a named channel. The listening side sends "listen"
// (with arguments) and "cancel"; the serving side sends success envelopes as
// events, error envelopes as stream errors, and an empty message at the end.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

#include "engine/binary_messenger.h"
#include "engine/engine_export.h"

class ENGINE_EXPORT EventSink {
public:
    EventSink(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side);
    void success(const QVariant& event) const;
    void error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
    void endOfStream() const;
private:
    BinaryMessenger* messenger_;
    QString name_;
    BinaryMessenger::Side side_;
};

// What a serving side implements.
struct StreamHandler {
    // Returns an empty text on success or an error message.
    std::function<QString(const QVariant& arguments, std::shared_ptr<EventSink> sink)> onListen;
    std::function<void(const QVariant& arguments)> onCancel;
};

// Subscription on the listening side: events, errors and the end of the
// stream arrive as signals; destroying it (or cancel()) stops the stream.
class ENGINE_EXPORT EventSubscription : public QObject {
    Q_OBJECT
public:
    ~EventSubscription() override;
    void cancel();
Q_SIGNALS:
    void event(const QVariant& value);
    void error(const QString& code, const QString& message, const QVariant& details);
    void done();
private:
    friend class EventChannel;
    EventSubscription(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side);
    QPointer<BinaryMessenger> messenger_;
    QString name_;
    BinaryMessenger::Side side_;
    bool active_ = true;
};

class ENGINE_EXPORT EventChannel {
public:
    EventChannel(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side);
    // Serving side.
    void setStreamHandler(StreamHandler handler) const;
    // Listening side: one active subscription per channel at a time.
    std::unique_ptr<EventSubscription> listen(const QVariant& arguments = {}) const;
private:
    BinaryMessenger* messenger_;
    QString name_;
    BinaryMessenger::Side side_;
};
