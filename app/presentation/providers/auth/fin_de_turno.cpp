#include "presentation/providers/auth/fin_de_turno.h"

#include <QtCore/QDebug>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include "backendkit/backend_client.h"

using namespace Qt::StringLiterals;

namespace fin_de_turno {

namespace {

int pendientes = 0;

// Fired when the last pending shift end is over.
QTimer& aviso() {
    static QTimer* t = [] {
        auto* timer = new QTimer;  // lives as long as the program
        timer->setSingleShot(true);
        return timer;
    }();
    return *t;
}

struct Pendiente {
    Pendiente() { ++pendientes; }
    ~Pendiente() {
        if (--pendientes == 0) aviso().start(0);
    }
};

}  // namespace

// The grant still ends with its shift or after 12 hours when every attempt fails, and
// the token drops it meanwhile. A retry goes with the device's own token: the call
// ends every grant of the signed-in identity in the business.
QCoro::Task<> avisar(QPointer<QObject> dueno, backendkit::BackendClient* client, QString funcion, QJsonObject args) {
    const Pendiente pendiente;
    for (int intento = 1; intento <= kIntentos; ++intento) {
        QString error;
        try {
            co_await client->rpc(funcion, args).timeout(kPlazoPorIntento);
            co_return;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        qDebug().noquote() << u"[ActiveEmpleadoProvider] No se pudo cerrar el turno en el servidor (intento %1 de %2): "_s
                                      .arg(intento)
                                      .arg(kIntentos) +
                                  error;
        if (!dueno || intento == kIntentos) co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(500) * intento);
        if (!dueno) co_return;
    }
}

QCoro::Task<> esperarPendientes(std::chrono::milliseconds limite) {
    const QDeadlineTimer plazo(limite);
    while (pendientes > 0 && !plazo.hasExpired())
        co_await qCoro(&aviso(), &QTimer::timeout, std::chrono::milliseconds(plazo.remainingTime()));
}

}  // namespace fin_de_turno
