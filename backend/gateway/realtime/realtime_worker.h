#pragma once
// One I/O thread of the realtime sockets: the sockets handed to it are read and
// written on its event loop, so no one thread polls or writes them all. The
// channels and subscriptions stay with their RealtimeConnection on the service's
// thread, which hands over the frames to write.

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <utility>
#include <vector>

namespace gateway {

class WebSocketConnection;

class RealtimeWorker : public QObject {
    Q_OBJECT
public:
    // Messages for sockets of this thread, each written as one text frame, in order.
    using Batch = std::vector<std::pair<QPointer<WebSocketConnection>, QByteArray>>;

    explicit RealtimeWorker(int index, QObject* parent = nullptr);
    ~RealtimeWorker() override;

    int index() const { return index_; }

    // On the worker's thread: the socket is this thread's until it disconnects.
    void adopt(WebSocketConnection* socket);
    void write(const Batch& batch);

private:
    const int index_;
};

}  // namespace gateway
