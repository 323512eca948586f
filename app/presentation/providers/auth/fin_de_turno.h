#pragma once
// The shift ends that the acting-employee holder sends to the back end: each call is
// sent at once, with the token of the moment, and retried on its own when it fails;
// a sign-out waits for them before the device's token goes.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace backendkit {
class BackendClient;
}

namespace fin_de_turno {

inline constexpr int kIntentos = 3;
inline constexpr std::chrono::milliseconds kPlazoPorIntento{5000};
inline constexpr std::chrono::milliseconds kEsperaAlSalir{8000};

// Calls `funcion` (it ends the identity's grants in the business or fleet); stops
// retrying once `dueno` (whoever owns `client`) is gone.
QCoro::Task<> avisar(QPointer<QObject> dueno, backendkit::BackendClient* client, QString funcion, QJsonObject args);

// Until every shift end started so far reached the server or gave up, `limite` at most.
QCoro::Task<> esperarPendientes(std::chrono::milliseconds limite = kEsperaAlSalir);

}  // namespace fin_de_turno
