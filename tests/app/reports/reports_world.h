#pragma once
// One business against the local back end for the report tests: an owner, a
// cashier, two categories with products (one sold by the kilo, one by the
// gram) and sales written straight into the tables.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "backendkit/backend_client.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "data/repositories/socios_repository_impl.h"

namespace reports_test {

struct Linea {
    QString idProducto;
    double cantidad = 1;
    double subtotal = 0;
    std::optional<double> pesoGramos;
};

struct Venta {
    QDateTime creadoEn;
    QString estado = QStringLiteral("Pagada");
    QList<Linea> lineas;
    double total = -1;  // -1: the sum of the lines
    double costoEnvio = 0;
    QString origen = QStringLiteral("pos");
    std::optional<double> totalPos;
    std::optional<QString> idCorte;
    double montoPagado = 0;
};

std::unique_ptr<backendkit::BackendClient> clienteCon(const QString& token);

class ReportsWorld {
public:
    ReportsWorld();
    ~ReportsWorld();

    QString venta(const Venta& v, const QString& idNegocio = QString());
    QString corte(const QString& idUsuario);

    QString negocio, otroNegocio, uid, cajero;
    QString bebidas, comida;                        // categories
    QString refresco, agua, tacos, queso, cafe;     // queso by the kilo, cafe by the gram
    QString tokenDueno, tokenCajero;
    std::unique_ptr<backendkit::BackendClient> dueno, cajeroCliente;
    std::unique_ptr<DashboardRepositoryImpl> repo, repoCajero;
    std::unique_ptr<SociosRepositoryImpl> socios, sociosCajero;
};

}  // namespace reports_test
