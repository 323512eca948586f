#pragma once
// A kitchen ticket as the kitchen display shows it; its id is the sale id.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/item_kds.h"
#include "domain/enums/tipo_entrega.h"

struct TicketKds {
    QString id{};
    QString folio{};
    TipoEntrega tipoEntrega = TipoEntrega::local;
    std::optional<QString> mesa{};
    std::optional<QString> nombreCliente{};
    std::optional<QString> idUsuario{};
    QDateTime createdAt{};  // local
    QList<ItemKds> items{};
    bool prioridad = false;
    bool entregado = false;
    std::optional<QString> origenVenta{};
    std::optional<QDateTime> agendadoPara{};  // local
    std::optional<QString> subTipoEntrega{};

    bool operator==(const TicketKds&) const = default;
};
