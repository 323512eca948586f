#pragma once
// What the charge reaches of features that are wired elsewhere: kitchen
// printing, customer identification and the refreshes of the orders list, the
// dashboard and the credit portfolio. Each starts as a no-op (identification
// empty: the charge screens then open the identification dialog) and is replaced
// by the wiring of its feature.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "presentation/providers/cobro/cobro_state.h"

class AppContainer;
class QWidget;

class CobroSeams {
public:
    using ImprimirComandas = std::function<void(QWidget* pantalla, const Venta& venta)>;
    using IdentificarCliente = std::function<QCoro::Task<std::optional<ClienteCobro>>(QWidget* pantalla)>;

    static ImprimirComandas& imprimirComandas();
    static IdentificarCliente& identificarCliente();
    static std::function<void()>& refrescarPedidos();
    static std::function<void()>& refrescarTablero();
    static std::function<void(const QString& idNegocio)>& recargarCartera();

    // The services of one front end: the receipt on the cashier printers of the
    // container, the rest through the functions above.
    static ServiciosCobro servicios(AppContainer& container, QWidget* pantalla);
};
