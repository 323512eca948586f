#include "presentation/providers/pedidos/pedidos_tab.h"

#include "domain/entities/venta.h"

using namespace Qt::StringLiterals;

namespace PedidosTabX {

namespace {
// Absent and empty text count the same, so an id held as "" does not give an order a table.
bool lleno(const std::optional<QString>& s) { return s && !s->isEmpty(); }
QString sub(const Venta& v) { return v.subTipoEntrega.value_or(QString()); }
}  // namespace

bool tieneMesa(const Venta& v) { return lleno(v.idMesa) || lleno(v.nombreMesa); }

bool tieneVehiculo(const Venta& v) { return v.vehiculoSnapshot.has_value() || lleno(v.idVehiculoCliente); }

bool abierto(const Venta& v) {
    return v.estadoPedido != EstadoPedido::entregado && v.estadoPedido != EstadoPedido::cancelado;
}

bool esEnvio(const Venta& v) {
    if (v.tipoEntrega == TipoEntrega::domicilio) return true;
    if (v.tipoEntrega != TipoEntrega::llevar) return false;
    if (sub(v) == u"domicilio"_s) return true;
    // A llevar order without subtype and with costoEnvio 25 is a delivery; marked "pasa", it is
    // not, whatever its fee or address.
    return sub(v) != u"pasa"_s && (lleno(v.idDireccion) || v.costoEnvio > 0);
}

bool matches(PedidosTab tab, const Venta& v) {
    switch (tab) {
    case PedidosTab::todos: return true;
    case PedidosTab::mesas: return tieneMesa(v);
    case PedidosTab::envios: return esEnvio(v);
    case PedidosTab::paraLlevar:
        return v.tipoEntrega == TipoEntrega::llevar &&
               (sub(v) == u"pasa"_s || (sub(v) != u"domicilio"_s && !lleno(v.idDireccion) && !(v.costoEnvio > 0)));
    case PedidosTab::mostrador: return v.tipoEntrega == TipoEntrega::local && !tieneMesa(v);
    case PedidosTab::pendientes: return abierto(v);
    case PedidosTab::porCobrar: return v.estadoVenta == EstadoVenta::pendientePago;
    case PedidosTab::completados: return v.estadoPedido == EstadoPedido::entregado;
    }
    // Without a default label the compiler can warn about a tab that has no case.
    return false;
}

QString label(PedidosTab tab) {
    switch (tab) {
    case PedidosTab::todos: return u"Todos"_s;
    case PedidosTab::mesas: return u"Mesas"_s;
    case PedidosTab::envios: return u"Repartidor / Envíos"_s;
    case PedidosTab::paraLlevar: return u"Pasa a recoger"_s;
    case PedidosTab::mostrador: return u"Mostrador"_s;
    case PedidosTab::pendientes: return u"Pendientes"_s;
    case PedidosTab::porCobrar: return u"Por cobrar"_s;
    case PedidosTab::completados: return u"Completados"_s;
    }
    return {};
}

QString label(FiltroTipoServicio tipo) {
    switch (tipo) {
    case FiltroTipoServicio::todos: return u"Todos"_s;
    case FiltroTipoServicio::productos: return u"Productos"_s;
    case FiltroTipoServicio::autolavado: return u"Autolavado"_s;
    case FiltroTipoServicio::barberia: return u"Barbería"_s;
    }
    return {};
}

}  // namespace PedidosTabX
