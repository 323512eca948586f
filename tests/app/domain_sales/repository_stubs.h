#pragma once
// Repository stubs whose every operation fails; tests override what they use.

#include <stdexcept>

#include "domain/repositories/ventas_repository.h"
#include "domain/repositories/cortes_caja_repository.h"
#include "domain/repositories/marketing_repository.h"

// Has a body for each pure virtual of VentasRepository; without that, FakeVentas, which replaces
// three methods, could not be instantiated. A pure virtual added to the interface needs a body
// here before derived fakes compile again. The override keyword turns a changed parameter list
// into a compile error rather than a silent overload.
class StubVentasRepository : public VentasRepository {
public:
    // A body that ends in a throw needs no return value, so no Venta has to be made up. An
    // override that uses co_return behaves differently: its exception is kept in the task and
    // appears when the task is awaited.
    QCoro::Task<Venta> crearPedido(VentaDraft draft) override { throw std::logic_error("crearPedido no se usa en esta prueba"); }
    // After the draft come two plain QStrings, idNegocio before idVenta. Swapping them still
    // compiles, so an override that checks ids must keep this order.
    QCoro::Task<EditarPedidoResultado> editarPedido(VentaDraft draft, QString idNegocio, QString idVenta) override { throw std::logic_error("editarPedido no se usa en esta prueba"); }
    QCoro::Task<VentaParaEditar> getVentaParaEditar(QString idVenta) override { throw std::logic_error("getVentaParaEditar no se usa en esta prueba"); }
    // Four doubles follow the payment method in the order cambio, montoRecibido, redondeo,
    // descuento, and the compiler cannot catch a swap among them. Because total is optional, an
    // override can tell an omitted total from a total of 0.
    QCoro::Task<> cobrarPedido(std::optional<QString> idCorte, QString idVenta, MetodoPago metodoPago, double cambio, double montoRecibido, double redondeo, double descuento, std::optional<QString> idCupon, std::optional<double> total, std::optional<CobroPedidoExtra>) override { throw std::logic_error("cobrarPedido no se usa en esta prueba"); }
    // Here cambio leads and idCorte is second, whereas cobrarPedido puts idCorte first and cambio
    // fourth. An override copied from one to the other has to be reordered.
    QCoro::Task<> cobrarSeleccionItems(double cambio, std::optional<QString> idCorte, QString idVenta, QStringList idsDetalle, MetodoPago metodoPago, double montoRecibido, double redondeo, std::optional<CobroPedidoExtra>) override { throw std::logic_error("cobrarSeleccionItems no se usa en esta prueba"); }
    // The two leading bools are interchangeable to the compiler: esAnticipoReserva comes first,
    // esTransferencia second. An empty montoAnticipo is distinct from an advance of 0.
    QCoro::Task<> aceptarPedido(bool esAnticipoReserva, bool esTransferencia, std::optional<QString> idCorte, QString idNegocio, QString idVenta, std::optional<double> montoAnticipo, double total) override { throw std::logic_error("aceptarPedido no se usa en esta prueba"); }
    QCoro::Task<> cancelarPedido(QString idNegocio, QString idVenta, std::optional<QString> motivo) override { throw std::logic_error("cancelarPedido no se usa en esta prueba"); }
    // Five QStrings in a row are left unnamed, so their order has to be taken from the interface
    // before writing an override that reads them.
    QCoro::Task<bool> reclamarDecisionSolicitud(QDateTime, QString, QString, QString, QString, QString, std::optional<QString>) override { throw std::logic_error("reclamarDecisionSolicitud no se usa en esta prueba"); }
    QCoro::Task<> rechazarPedido(QString idNegocio, QString idVenta, std::optional<QString> motivo) override { throw std::logic_error("rechazarPedido no se usa en esta prueba"); }
    QCoro::Task<> marcarEntregado(QString idNegocio, QString idVenta, std::optional<QString> nombreRepartidor) override { throw std::logic_error("marcarEntregado no se usa en esta prueba"); }
    QCoro::Task<> marcarEnCamino(QString idNegocio, QString idVenta) override { throw std::logic_error("marcarEnCamino no se usa en esta prueba"); }
    QCoro::Task<> marcarTicketListo(QString idNegocio, QString idVenta) override { throw std::logic_error("marcarTicketListo no se usa en esta prueba"); }
    QCoro::Task<> marcarItemListo(QString idDetalle, QString idNegocio, QString idVenta) override { throw std::logic_error("marcarItemListo no se usa en esta prueba"); }
    QCoro::Task<> regresarPedidoAKds(QString idVenta) override { throw std::logic_error("regresarPedidoAKds no se usa en esta prueba"); }
    QCoro::Task<> confirmarDevolucionPedido(QString idNegocio, QString idVenta) override { throw std::logic_error("confirmarDevolucionPedido no se usa en esta prueba"); }
    // The payment method arrives as a QString here, while registrarAbonoCreditoVenta takes a
    // MetodoPago. An override that inspects it has to compare text, not enum values.
    QCoro::Task<> registrarAbonoVenta(QString estadoVenta, QString idCorte, QString idVenta, QString metodoPago, double monto, std::optional<CobroPedidoExtra>) override { throw std::logic_error("registrarAbonoVenta no se usa en esta prueba"); }
    QCoro::Task<QList<MovimientoCaja>> getAbonosPorVenta(QString idNegocio, QString idVenta) override { throw std::logic_error("getAbonosPorVenta no se usa en esta prueba"); }
    // Throwing avoids choosing a default bool, which a test could mistake for a real outcome of
    // the payment.
    QCoro::Task<bool> registrarAbonoCreditoVenta(QString idVenta, double monto, MetodoPago metodoPago, QString idCorte, QString idCobro) override { throw std::logic_error("registrarAbonoCreditoVenta no se usa en esta prueba"); }
    QCoro::Task<> guardarFotoVehiculo(QString idVenta, QString fotoUrl) override { throw std::logic_error("guardarFotoVehiculo no se usa en esta prueba"); }
    // idCorte is a required QString here, although cobrarPedido accepts an empty optional for it.
    // An override cannot use a missing value to mean that there is no corte.
    QCoro::Task<Venta> mandarVentaACredito(std::optional<QString> idCliente, QString idCorte, QString idVenta, std::optional<QString> nombre, std::optional<QString> telefono, std::optional<CobroPedidoExtra>) override { throw std::logic_error("mandarVentaACredito no se usa en esta prueba"); }
    QCoro::Task<> mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta) override { throw std::logic_error("mandarVentasPendientesACredito no se usa en esta prueba"); }
    QCoro::Task<QList<Venta>> getVentasPendientesDePago(QString idNegocio) override { throw std::logic_error("getVentasPendientesDePago no se usa en esta prueba"); }
    QCoro::Task<> actualizarMetodoPagoVenta(QString idVenta, MetodoPago metodoPago) override { throw std::logic_error("actualizarMetodoPagoVenta no se usa en esta prueba"); }
    // The tip comes before the new total, and both are doubles, so reversed arguments compile and
    // show up just in the values an override records.
    QCoro::Task<Venta> actualizarPropinaVenta(QString idVenta, double propina, double nuevoTotal, std::optional<QString> idBeneficiario) override { throw std::logic_error("actualizarPropinaVenta no se usa en esta prueba"); }
    QCoro::Task<> actualizarLinksMandado(QString idVenta, std::optional<QString> linkOrigen, std::optional<QString> linkDestino) override { throw std::logic_error("actualizarLinksMandado no se usa en esta prueba"); }
    QCoro::Task<> asignarRepartidorLocal(QString idVenta, QString nombreRepartidor) override { throw std::logic_error("asignarRepartidorLocal no se usa en esta prueba"); }
    QCoro::Task<> avanzarFaseLavado(QString idVenta, QString fase) override { throw std::logic_error("avanzarFaseLavado no se usa en esta prueba"); }
    // A bare QString converts implicitly to std::optional<QString>, so an argument shifted by one
    // position can still compile. The order is client id, table id, sale id, then client name and
    // phone.
    QCoro::Task<> transferirPedidoMesa(std::optional<QString> idCliente, std::optional<QString> idMesa, QString idVenta, std::optional<QString> nombreCliente, std::optional<QString> telefonoCliente) override { throw std::logic_error("transferirPedidoMesa no se usa en esta prueba"); }
    QCoro::Task<> reprogramarCita(QString idNegocio, QString idVenta, QDateTime nuevaFecha) override { throw std::logic_error("reprogramarCita no se usa en esta prueba"); }
    QCoro::Task<QList<Venta>> getHistorialPaginado(QString idNegocio, QDate dia, int pageSize, int offset) override { throw std::logic_error("getHistorialPaginado no se usa en esta prueba"); }
    // The page size precedes the offset and both are ints; an override that slices a list must not
    // read them the other way round.
    QCoro::Task<QList<Venta>> getHistorialPaginadoFlotilla(QString idFlotilla, QDate dia, std::optional<QString> idOperador, int pageSize, int offset) override { throw std::logic_error("getHistorialPaginadoFlotilla no se usa en esta prueba"); }
    QCoro::Task<QList<Venta>> getVentasAgendadas(QString idNegocio, QDate mes) override { throw std::logic_error("getVentasAgendadas no se usa en esta prueba"); }
    QCoro::Task<QList<Venta>> getPedidosEntrantes(QString idNegocio) override { throw std::logic_error("getPedidosEntrantes no se usa en esta prueba"); }
    // No exception marks an unplanned use of this method, unlike the task-returning ones. A test
    // whose subject needs orders to arrive must override it, because forgetting to do so produces
    // no error that names the method.
    Stream<QList<Venta>> streamPedidosEntrantes(QString idNegocio) override { return {}; }
    QCoro::Task<double> obtenerTotalPos(QString idVenta) override { throw std::logic_error("obtenerTotalPos no se usa en esta prueba"); }
    QCoro::Task<EstadisticaTiempoLavado> getEstadisticasTiempoLavado(QString idNegocio) override { throw std::logic_error("getEstadisticasTiempoLavado no se usa en esta prueba"); }
    Stream<QList<TicketKds>> streamKds(QString idNegocio) override { return {}; }
    Stream<QList<SolicitudCancelacion>> streamSolicitudesCancelacion(QString idNegocio) override { return {}; }
    // Six QStrings stand side by side, with the admin's name before the admin's id and the
    // business id before the request id. The response date comes first and the optional rejection
    // reason last.
    QCoro::Task<> actualizarEstadoSolicitudCancelacion(QDateTime fechaRespuesta, QString metodo, QString nombreAdmin, QString idAdmin, QString nuevoEstado, QString idNegocio, QString idSolicitud, std::optional<QString> motivoRechazo) override { throw std::logic_error("actualizarEstadoSolicitudCancelacion no se usa en esta prueba"); }
    QCoro::Task<> eliminarSolicitudCancelacion(QString idNegocio, QString idSolicitud) override { throw std::logic_error("eliminarSolicitudCancelacion no se usa en esta prueba"); }
    QCoro::Task<> emitirAlertaAdminInformativa(QString idAutorizador, QString nombreAutorizador, QString idNegocio, QString motivo, QString tipo, double monto, QString titulo, std::optional<QString> folio, std::optional<QJsonObject> metadata) override { throw std::logic_error("emitirAlertaAdminInformativa no se usa en esta prueba"); }
    // An override can answer with no value, which differs from an empty QString. The stub gives
    // neither, so a PIN check the test did not plan for stops it.
    QCoro::Task<std::optional<QString>> verificarPinAutorizacion(QString idNegocio, QString pin) override { throw std::logic_error("verificarPinAutorizacion no se usa en esta prueba"); }
};

// streamCortesActivos and streamMovimientos do not throw, so a test that relies on the exception
// to detect access to this repository will not notice those two calls.
class StubCortesCajaRepository : public CortesCajaRepository {
public:
    // bool and double convert to each other implicitly, so swapping esSuperAdmin and fondoInicial
    // in an ordinary call compiles.
    QCoro::Task<CorteCaja> abrirCaja(bool esSuperAdmin, double fondoInicial, QString idNegocio, QString idUsuario) override { throw std::logic_error("abrirCaja no se usa en esta prueba"); }
    // The three totals are ordered cash, card, transfer. An override that records them should use
    // distinct amounts in its test, or a swap stays invisible.
    QCoro::Task<CorteCaja> cerrarCaja(QString idCorte, double totalEfectivo, double totalTarjeta, double totalTransferencia, std::optional<QJsonObject>) override { throw std::logic_error("cerrarCaja no se usa en esta prueba"); }
    // An empty optional is a legal result here, so returning one by default would look like a
    // genuine answer. The throw keeps an unplanned call apart from that case.
    QCoro::Task<std::optional<CorteCaja>> getCorteActivo(QString idNegocio, QString idUsuario) override { throw std::logic_error("getCorteActivo no se usa en esta prueba"); }
    QCoro::Task<QList<CorteCaja>> getCortesDelDia(QDate dia, QString idNegocio, std::optional<QString> idUsuario) override { throw std::logic_error("getCortesDelDia no se usa en esta prueba"); }
    // Both date bounds are optional values of the same type, start before end, so reversed bounds
    // compile and an override has to handle either one being empty.
    QCoro::Task<QList<CorteCaja>> getHistorialCortes(std::optional<QDateTime> desde, std::optional<QDateTime> hasta, QString idNegocio, std::optional<QString> idUsuario, int pageSize, int offset) override { throw std::logic_error("getHistorialCortes no se usa en esta prueba"); }
    QCoro::Task<DetalleCorteCompleto> getDetalleCorteCompleto(QString idCorte) override { throw std::logic_error("getDetalleCorteCompleto no se usa en esta prueba"); }
    QCoro::Task<TotalesVentasCorte> getTotalesVentasCorte(QString idCorte) override { throw std::logic_error("getTotalesVentasCorte no se usa en esta prueba"); }
    QCoro::Task<QList<MovimientoCaja>> getMovimientos(QString idCorte) override { throw std::logic_error("getMovimientos no se usa en esta prueba"); }
    QCoro::Task<MovimientoCaja> registrarMovimiento(NuevoMovimiento movimiento) override { throw std::logic_error("registrarMovimiento no se usa en esta prueba"); }
    Stream<QList<CorteCaja>> streamCortesActivos(QString idNegocio) override { return {}; }
    Stream<QList<MovimientoCaja>> streamMovimientos(QString idCorte) override { return {}; }
    // With no arguments and no result, a body that did nothing would hide the call completely; the
    // throw makes it visible.
    QCoro::Task<> sincronizarCortesPendientes() override { throw std::logic_error("sincronizarCortesPendientes no se usa en esta prueba"); }
    QCoro::Task<std::optional<DeudaPropina>> obtenerDeudaPropinasEmpleado(QString idNegocio, QString idUsuario) override { throw std::logic_error("obtenerDeudaPropinasEmpleado no se usa en esta prueba"); }
    QCoro::Task<QList<DeudaPropina>> obtenerDeudasPropinasNegocio(QString idNegocio) override { throw std::logic_error("obtenerDeudasPropinasNegocio no se usa en esta prueba"); }
    QCoro::Task<QList<MovimientoPropinaHistorial>> obtenerHistorialPropinasEmpleado(QString idNegocio, QString idUsuario) override { throw std::logic_error("obtenerHistorialPropinasEmpleado no se usa en esta prueba"); }
};

// None of these methods returns a stream, so any call on the bare stub ends in std::logic_error.
class StubMarketingRepository : public MarketingRepository {
public:
    QCoro::Task<QList<Cupon>> getCupones(QString idNegocio) override { throw std::logic_error("getCupones no se usa en esta prueba"); }
    // The coupon code precedes the business id, and both are QStrings, so an override that looks
    // up by code must read the first one.
    QCoro::Task<std::optional<Cupon>> getCuponPorCodigo(QString codigo, QString idNegocio) override { throw std::logic_error("getCuponPorCodigo no se usa en esta prueba"); }
    // The coupon is passed by value, so an override can move it into a member without depending on
    // the caller's object.
    QCoro::Task<> crearCupon(Cupon cupon) override { throw std::logic_error("crearCupon no se usa en esta prueba"); }
    QCoro::Task<> editarCupon(Cupon cupon) override { throw std::logic_error("editarCupon no se usa en esta prueba"); }
    QCoro::Task<> eliminarCupon(QString idCupon) override { throw std::logic_error("eliminarCupon no se usa en esta prueba"); }
};
