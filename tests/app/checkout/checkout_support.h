#pragma once
// The program against the local back end with the cashier of the process's own
// business signed in and her register open, plus the rows the charge tests make and read.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

class AppContainer;

class AuthGuard;

namespace checkout {

// This process's own business, shaped as the demo one, and its copies of the demo catalogue.
inline const ui_test::NegocioPropio& negocio() { return ui_test::negocioDelProceso(); }
inline QString taco() { return negocio().delDemo(QStringLiteral("d0000000-0000-4000-8000-000000000301")); }
inline QString gringa() { return negocio().delDemo(QStringLiteral("d0000000-0000-4000-8000-000000000302")); }
inline QString refresco() { return negocio().delDemo(QStringLiteral("d0000000-0000-4000-8000-000000000304")); }
inline QString bebidas() { return negocio().delDemo(QStringLiteral("d0000000-0000-4000-8000-000000000202")); }

class Programa {
public:
    Programa();
    ~Programa();
    // Signs the cashier in, opens her register and loads catalogue and rules.
    bool entrarConCajaAbierta();
    // Hand-over on this device: the acting employee leaves and the one with `pin` enters.
    bool relevo(const QString& pin);
    AppContainer& container() { return app.container(); }
    QString idCorte() const { return idCorte_; }

    ui_test::LiveApp app;
    std::unique_ptr<CobaluMerkandoApp> root;

private:
    AuthGuard* guard() const;
    bool teclearPin(const QString& pin);
    QString idCorte_;
};

// Every open session of the business closed; no failed PIN attempts held.
void limpiar();
// A draft of the business: `n` of the product at `precio`, with `marca` as counter name.
VentaDraft borrador(const QString& idProducto, const QString& nombre, int n, double precio, const QString& marca);
// "concepto|tipo|monto" of the sale's movements in writing order.
QStringList movimientos(const QString& idVenta);
QJsonObject fila(const QString& idVenta);
// The business's sales with `marca` as counter name.
int ventasConMarca(const QString& marca);

}  // namespace checkout
