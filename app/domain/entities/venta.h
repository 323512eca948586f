/*
 * Holds the state of a sale as plain data and offers a few readings derived from it. A change goes
 * through copyWith, which copies the sale and overwrites the fields its Patch carries, so the
 * original stays as it was. The derived readings work from the fields at each call: the balance
 * from total and montoPagado, the vehicle line and photo from vehiculoSnapshot. Nothing here
 * recomputes the stored amounts, so whoever changes one must also supply those that depend on it.
 */
#pragma once
// A sale or order: one ventas row with its lines and the rows it points to.
// An immutable value; holders replace it with copyWith.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "domain/entities/detalle_venta.h"
#include "domain/enums/estado_pedido.h"
#include "domain/enums/estado_venta.h"
#include "domain/enums/metodo_pago.h"
#include "domain/enums/tipo_entrega.h"

struct Venta {
    QString idVenta{};
    QString folio{};
    QString idNegocio{};
    std::optional<QString> idUsuario{};
    TipoEntrega tipoEntrega = TipoEntrega::local;
    EstadoVenta estadoVenta = EstadoVenta::pendientePago;
    EstadoPedido estadoPedido = EstadoPedido::recibido;
    double subtotal = 0;
    double costoEnvio = 0;
    // Stored, not derived here from subtotal, costoEnvio, descuento or propina; saldoPendiente
    // takes it as it stands.
    double total = 0;
    std::optional<MetodoPago> metodoPago{};
    // Absent is distinct from 0, and copyWith can set a value but not make it absent again.
    std::optional<double> montoRecibido{};
    double redondeo = 0;
    std::optional<double> cambio{};
    std::optional<double> totalPos{};
    double gananciaMarkup = 0;
    double montoPagado = 0;
    std::optional<QString> idCorte{};
    std::optional<QString> idCliente{};
    std::optional<QString> idDireccion{};
    std::optional<QString> direccionEntregaSnapshot{};
    std::optional<QString> idMesa{};
    std::optional<QString> idCupon{};
    double descuento = 0;
    int puntosGanados = 0;
    int puntosCanjeados = 0;
    double descuentoPuntos = 0;
    bool esRedondeoConPuntos = false;
    double cargoExtra = 0;
    double cargoExtraPorcentaje = 0;
    std::optional<QString> cargoExtraConcepto{};
    double propina = 0;
    std::optional<QString> nombreMesa{};  // from the mesas join
    int personas = 1;
    std::optional<QString> nombreClienteMostrador{};
    std::optional<QString> telefonoCliente{};
    std::optional<QString> nombreDestinatario{};
    std::optional<QString> telefonoDestinatario{};
    std::optional<QString> origenVenta{};  // "pos", "b2c", "mandado"
    std::optional<QString> reporteRepartidor{};
    std::optional<QString> idRepartidor{};
    QDateTime creadoEn{};
    std::optional<QDateTime> agendadoPara{};
    std::optional<QString> subTipoEntrega{};
    bool esCuentaDividida = false;
    double montoOperacion = 0;
    std::optional<QString> linkOrigen{};
    std::optional<QString> linkDestino{};
    std::optional<QString> nombreOrigen{};
    std::optional<QString> nombreDestino{};
    std::optional<QString> instruccionesMandado{};
    QStringList itemsMandado{};
    std::optional<QString> idFlotilla{};
    std::optional<QString> idOperador{};
    // Patch can replace this name but not idRepartidor or telefonoRepartidor, which carry over
    // from the old sale.
    std::optional<QString> nombreRepartidor{};
    std::optional<QString> telefonoRepartidor{};
    std::optional<QString> nombreOperador{};
    std::optional<double> latitudEntrega{};
    std::optional<double> longitudEntrega{};
    std::optional<QString> idVehiculoCliente{};
    // Free-form JSON; the vehicle methods read its keys marca_modelo, color, tipo_tamano, placa
    // and foto_url, and a missing key just leaves its part out.
    std::optional<QJsonObject> vehiculoSnapshot{};
    int numeroTapetes = 4;
    std::optional<QString> observacionesRecepcion{};
    std::optional<QDateTime> inicioLavadoEn{};
    std::optional<QDateTime> finLavadoEn{};
    std::optional<QDateTime> entregadoEn{};
    QList<DetalleVenta> detalles{};

    // The fields copyWith may replace; a value left empty keeps the old one.
    struct Patch {
        // Designated initialisers must follow declaration order, so callers name these fields in
        // this alphabetical order, and moving one breaks calls that name it with others.
        std::optional<double> cambio{};
        std::optional<double> costoEnvio{};
        std::optional<double> descuento{};
        std::optional<double> descuentoPuntos{};
        // Replaces the whole list: an empty QList removes every line, while an empty optional
        // keeps the old ones.
        std::optional<QList<DetalleVenta>> detalles{};
        std::optional<bool> esRedondeoConPuntos{};
        std::optional<EstadoPedido> estadoPedido{};
        std::optional<EstadoVenta> estadoVenta{};
        std::optional<QString> idCorte{};
        std::optional<QString> idCupon{};
        std::optional<MetodoPago> metodoPago{};
        std::optional<double> montoPagado{};
        std::optional<double> montoRecibido{};
        std::optional<QString> nombreRepartidor{};
        std::optional<int> puntosCanjeados{};
        std::optional<int> puntosGanados{};
        std::optional<double> redondeo{};
        std::optional<double> subtotal{};
        std::optional<double> total{};
    };
    // venta.copyWith({.estadoPedido = EstadoPedido::enCamino})
    Venta copyWith(const Patch& patch) const;

    // total - montoPagado, never below 0.
    double saldoPendiente() const;
    // "Nissan Versa Gris · (Sedán) · Placa: ABC123", or none.
    std::optional<QString> vehiculoDescripcion() const;
    // The trimmed foto_url of the snapshot; none when there is no snapshot or the text is blank.
    std::optional<QString> vehiculoFotoUrl() const;
};
