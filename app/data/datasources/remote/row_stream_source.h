#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <utility>

#include "backendkit/row_stream.h"
#include "core/utils/stream.h"
#include "domain/errors/state_exception.h"

// A back-end row stream as a Stream: every row set goes through `map` (a throw
// becomes the stream's error), the row stream's failures are passed on, and
// cancelling deletes it. `abrir` opens the row stream for each listener.
template <typename T, typename Open, typename Map>
Stream<T> streamDeFilas(Open abrir, Map map) {
    return Stream<T>([abrir = std::move(abrir), map = std::move(map)](
                         typename Stream<T>::ListenerPtr l) -> std::function<void()> {
        QPointer<backendkit::RowStream> rs = abrir();
        QObject::connect(rs, &backendkit::RowStream::rowsChanged, rs, [l, map](const QJsonArray& rows) {
            try {
                l->data(map(rows));
            } catch (...) {
                l->error(std::current_exception());
            }
        });
        QObject::connect(rs, &backendkit::RowStream::errorOccurred, rs, [l, rs](const QString& message) {
            if (rs && rs->lastException()) l->error(rs->lastException());
            else l->error(std::make_exception_ptr(StateException(message)));
        });
        return [rs]() {
            if (rs) rs->deleteLater();
        };
    });
}
