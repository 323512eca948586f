/*
 * Maps the module switches and settings of a business to and from JSON. Reading yields a complete
 * configuration by filling absent keys with defaults. Writing has two forms: the whole
 * configuration with every key, or a patch holding just the changed ones. The key names are
 * repeated in all three functions and have to agree, so a new setting needs a line in each.
 */
#include "data/models/configuracion_modulos_model.h"

#include "data/models/row_reader.h"

ConfiguracionModulos ConfiguracionModulosModel::fromJson(const QJsonObject& map) {
    const RowReader r(map, QStringLiteral("ConfiguracionModulos"));
    ConfiguracionModulos c;
    // The switches default to on, so an empty map gives a business with every module enabled.
    c.impresoras = r.boolean(QStringLiteral("impresoras"), true);
    c.mesas = r.boolean(QStringLiteral("mesas"), true);
    c.ventaAGranel = r.boolean(QStringLiteral("venta_a_granel"), true);
    c.controlInventario = r.boolean(QStringLiteral("control_inventario"), true);
    c.codigoBarras = r.boolean(QStringLiteral("codigo_barras"), true);
    c.modificadores = r.boolean(QStringLiteral("modificadores"), true);
    c.serviciosAgenda = r.boolean(QStringLiteral("servicios_agenda"), true);
    // An empty map also yields 30 minutes between reservations, one at a time, "digital" and
    // "dia".
    c.intervaloReservaMinutos = r.integer(QStringLiteral("intervalo_reserva_minutos"), 30);
    c.capacidadSimultaneaReserva = r.integer(QStringLiteral("capacidad_simultanea_reserva"), 1);
    c.modoKds = r.string(QStringLiteral("modo_kds"), QStringLiteral("digital"));
    c.periodoPromedioLavado = r.string(QStringLiteral("periodo_promedio_lavado"), QStringLiteral("dia"));
    return c;
}

QJsonObject ConfiguracionModulosModel::toJson(const ConfiguracionModulos& c) {
    QJsonObject o;
    o.insert(QStringLiteral("impresoras"), c.impresoras);
    o.insert(QStringLiteral("mesas"), c.mesas);
    o.insert(QStringLiteral("venta_a_granel"), c.ventaAGranel);
    o.insert(QStringLiteral("control_inventario"), c.controlInventario);
    o.insert(QStringLiteral("codigo_barras"), c.codigoBarras);
    o.insert(QStringLiteral("modificadores"), c.modificadores);
    o.insert(QStringLiteral("servicios_agenda"), c.serviciosAgenda);
    o.insert(QStringLiteral("intervalo_reserva_minutos"), c.intervaloReservaMinutos);
    o.insert(QStringLiteral("capacidad_simultanea_reserva"), c.capacidadSimultaneaReserva);
    o.insert(QStringLiteral("modo_kds"), c.modoKds);
    o.insert(QStringLiteral("periodo_promedio_lavado"), c.periodoPromedioLavado);
    return o;
}

// An empty patch gives an empty object, so nothing is overwritten by a default.
QJsonObject ConfiguracionModulosModel::toJson(const ConfiguracionModulos::Patch& p) {
    QJsonObject o;
    // The test asks whether the field is set, not whether its value is true: mesas set to false
    // still gives {"mesas": false}. The auto parameter lets one lambda serve switches, integers
    // and texts.
    const auto poner = [&o](const char* clave, const auto& valor) {
        if (valor) o.insert(QLatin1String(clave), *valor);
    };
    poner("impresoras", p.impresoras);
    poner("mesas", p.mesas);
    poner("venta_a_granel", p.ventaAGranel);
    poner("control_inventario", p.controlInventario);
    poner("codigo_barras", p.codigoBarras);
    poner("modificadores", p.modificadores);
    poner("servicios_agenda", p.serviciosAgenda);
    poner("intervalo_reserva_minutos", p.intervaloReservaMinutos);
    poner("capacidad_simultanea_reserva", p.capacidadSimultaneaReserva);
    poner("modo_kds", p.modoKds);
    poner("periodo_promedio_lavado", p.periodoPromedioLavado);
    return o;
}
