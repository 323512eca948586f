#pragma once
// The realtime half of the floor-plan repositories: a row stream of one
// business's table whose every full row set goes to `alRecibir`. Its error
// events and a failure to open it are logged with the caller's texts; the
// stream is not reopened. Deleting the returned stream stops it.

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <exception>
#include <functional>

#include "backendkit/backend_client.h"
#include "backendkit/row_stream.h"
#include "domain/errors/error_text.h"

namespace espejo_realtime {

struct Textos {
    QString errorAlProcesar;  // the handler threw
    QString errorDeStream;    // an error event
    QString errorAlAbrir;     // the stream could not be opened
};

inline void log(const QString& linea) { qWarning().noquote() << linea; }

inline QPointer<backendkit::RowStream> abrir(backendkit::BackendClient& client, const QString& tabla,
                                             const QString& clave, const QString& idNegocio,
                                             std::function<void(const QJsonArray&)> alRecibir, Textos textos) {
    QPointer<backendkit::RowStream> rs;
    try {
        rs = client.from(tabla).stream({clave}).eq(QStringLiteral("id_negocio"), idNegocio).listen();
    } catch (const std::exception& e) {
        log(textos.errorAlAbrir + errorText(e));
        return {};
    }
    if (!rs) return {};
    QObject::connect(rs, &backendkit::RowStream::rowsChanged, rs,
                     [alRecibir, t = textos.errorAlProcesar](const QJsonArray& rows) {
                         try {
                             alRecibir(rows);
                         } catch (const std::exception& e) {
                             log(t + errorText(e));
                         }
                     });
    QObject::connect(rs, &backendkit::RowStream::errorOccurred, rs,
                     [t = textos.errorDeStream](const QString& message) { log(t + message); });
    return rs;
}

}  // namespace espejo_realtime
