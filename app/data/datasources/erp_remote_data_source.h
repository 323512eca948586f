#pragma once
// The finance ledger on the back end; so far the business's active groups.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/grupo_negocio.h"

namespace backendkit {
class BackendClient;
}

class ErpRemoteDataSource {
public:
    explicit ErpRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // Active groups, ascending `orden`.
    QCoro::Task<QList<GrupoNegocio>> getGrupos(QString idNegocio);

private:
    backendkit::BackendClient& client_;
};
