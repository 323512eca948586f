/*
 * Ties each adopted socket's life to this worker until it disconnects, then writes batches to
 * them, passing over entries whose socket has been deleted meanwhile.
 */
#include "backend/gateway/realtime/realtime_worker.h"

#include "backend/gateway/http/websocket_connection.h"

namespace gateway {

RealtimeWorker::RealtimeWorker(int index, QObject* parent) : QObject(parent), index_(index) {}

RealtimeWorker::~RealtimeWorker() = default;

void RealtimeWorker::adopt(WebSocketConnection* socket) {
    // Qt refuses a parent living on another thread, so the socket must already be here.
    socket->setParent(this);
    connect(socket, &WebSocketConnection::disconnected, socket, &QObject::deleteLater);
    // Gone before it got here: its disconnected() went by already.
    if (!socket->isConnected()) socket->deleteLater();
}

void RealtimeWorker::write(const Batch& batch) {
    for (const auto& [socket, text] : batch)
        if (socket) socket->sendTextMessage(text);
}

}  // namespace gateway
