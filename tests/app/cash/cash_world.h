#pragma once
// One business against the local back end for the cash-register tests: an owner,
// a cashier employee, a client to the gateway and one to a port where nothing
// listens, each with its own device preferences.

#include <QtCore/QString>

#include <memory>

#include "backendkit/backend_client.h"
#include "core/storage/device_preferences.h"
#include "data/repositories/cortes_caja_repository_impl.h"
#include "test_support.h"

namespace cash_test {

QUrl backendApagado();

class CashWorld {
public:
    CashWorld();
    ~CashWorld();

    // Superuser inserts.
    QString corte(const QString& idUsuario, double fondo = 0, const QString& estado = QStringLiteral("abierta"));
    QString venta(const QString& idCorte, double total, const QString& metodo, double envio = 0, double billetera = 0,
                  bool dividida = false, const QString& estado = QStringLiteral("Pagada"), double propina = 0,
                  const QString& idUsuario = QString());
    QString movimiento(const QString& idCorte, const QString& tipo, double monto, const QString& metodo,
                       const QString& subtipo = QString(), const QString& idVenta = QString());

    testing_support::TempAppDirs dirs;
    QString negocio, uid, cajero;
    QString token;
    std::unique_ptr<backendkit::BackendClient> online, offline;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<CortesCajaRepositoryImpl> repo, repoOffline;
};

}  // namespace cash_test
