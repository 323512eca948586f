#pragma once
// The snapshot of a cart that creates or edits an order or waits offline.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/enums/tipo_entrega.h"

struct VentaDraft {
    QString idNegocio{};
    QString idUsuario{};
    TipoEntrega tipoEntrega = TipoEntrega::local;
    double subtotal = 0;
    double costoEnvio = 0;
    double total = 0;
    double descuento = 0;
    std::optional<QString> idCupon{};
    std::optional<QString> idCliente{};
    std::optional<QString> idDireccion{};
    std::optional<QString> direccionEntregaSnapshot{};
    std::optional<QString> telefonoCliente{};
    std::optional<QString> idMesa{};
    int personas = 1;
    std::optional<QString> nombreClienteMostrador{};
    QString origenVenta = QStringLiteral("pos");
    std::optional<QDateTime> agendadoPara{};  // local
    std::optional<QString> subTipoEntrega{};
    int puntosCanjeados = 0;
    double descuentoPuntos = 0;
    bool esRedondeoConPuntos = false;
    double cargoExtra = 0;
    double cargoExtraPorcentaje = 0;
    std::optional<QString> cargoExtraConcepto{};
    double propina = 0;
    std::optional<QString> idVehiculoCliente{};
    std::optional<QJsonObject> vehiculoSnapshot{};
    int numeroTapetes = 4;
    std::optional<QString> observacionesRecepcion{};
    QList<DetalleVentaDraft> detalles{};
    // An edit's activity-log data (p_auditoria): the back end writes the entry with the edit.
    std::optional<QJsonObject> auditoria{};

    // Camel-case JSON; agendadoPara as local ISO-8601 without zone.
    QJsonObject toJson() const;
};
