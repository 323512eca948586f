/*
 * Converts an order's progress to its declared name and to its stored text, and reads the stored
 * text back. The two texts differ for some states, so name() output must not be passed to fromDb:
 * "enPreparacion" is refused while "en preparación" is read.
 */
#include "domain/enums/estado_pedido.h"

#include "domain/errors/argument_exception.h"

QString EstadoPedido::name() const {
    switch (v_) {
    case recibido: return QStringLiteral("recibido");
    case enPreparacion: return QStringLiteral("enPreparacion");
    case preparado: return QStringLiteral("preparado");
    case enCamino: return QStringLiteral("enCamino");
    case repartidorEnPuerta: return QStringLiteral("repartidorEnPuerta");
    case entregado: return QStringLiteral("entregado");
    case cancelado: return QStringLiteral("cancelado");
    }
    return {};
}

QString EstadoPedido::toString() const { return QStringLiteral("EstadoPedido.") + name(); }

QString EstadoPedido::toDb() const {
    switch (v_) {
    case recibido: return QStringLiteral("recibido");
    // Contains a space and an accent; it must match the comparison in fromDb letter for letter, or
    // text written here can no longer be read.
    case enPreparacion: return QStringLiteral("en preparación");
    case preparado: return QStringLiteral("preparado");
    case enCamino: return QStringLiteral("en camino");
    case repartidorEnPuerta: return QStringLiteral("repartidor_en_puerta");
    case entregado: return QStringLiteral("entregado");
    case cancelado: return QStringLiteral("cancelado");
    }
    return {};
}

EstadoPedido EstadoPedido::fromDb(const QString& text) {
    if (text == QStringLiteral("recibido")) return recibido;
    if (text == QStringLiteral("en preparación")) return enPreparacion;
    if (text == QStringLiteral("preparado")) return preparado;
    if (text == QStringLiteral("en camino")) return enCamino;
    if (text == QStringLiteral("repartidor_en_puerta")) return repartidorEnPuerta;
    if (text == QStringLiteral("entregado")) return entregado;
    if (text == QStringLiteral("cancelado")) return cancelado;
    // Reading folds "rechazado" into cancelado, so toDb then gives "cancelado" and the original
    // text is not restored.
    if (text == QStringLiteral("rechazado")) return cancelado;
    throw ArgumentException(QStringLiteral("EstadoPedido desconocido: ") + text);
}
