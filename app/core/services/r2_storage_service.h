#pragma once
// Uploads images to the object storage and answers their public address. The
// back end hands out a short-lived presigned PUT address for a folder of the
// signed-in business; the program never holds a storage key.

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace backendkit {
class BackendClient;
}
class QNetworkAccessManager;

class R2StorageService {
public:
    // publicBase: the public address of the bucket (R2_PUBLIC_URL); empty to use
    // the one the back end answers.
    explicit R2StorageService(const backendkit::BackendClient& client, QString publicBase = {});
    virtual ~R2StorageService();

    // key: "<carpeta>/<nombre>.<ext>" ("productos/…", "negocios/<id>/logo_…",
    // "vehiculos_clientes/veh_…"); the back end stores it under the folder of the
    // business (or fleet) and the answer names it.
    // Fails with "R2 upload falló [<status>]: <body>" when the storage refuses.
    virtual QCoro::Task<QString> uploadBytes(QByteArray bytes, QString contentType, QString key);

private:
    const backendkit::BackendClient& client_;
    QString publicBase_;
};
