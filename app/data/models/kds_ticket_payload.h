#pragma once
// Codec of the kitchen-ticket node of the realtime database (keyed by the
// sale id under the business's kitchen node).

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/ticket_kds.h"
#include "domain/enums/tipo_entrega.h"

class KdsTicketPayload {
public:
    struct MetaItem {
        bool esAgregado = false;
        bool preparado = false;
    };
    struct Args {
        QString folio{};
        TipoEntrega tipoEntrega = TipoEntrega::local;
        std::optional<QString> mesa{};
        std::optional<QString> nombreCliente{};
        std::optional<QString> idUsuario{};
        QDateTime createdAt{};
        bool prioridad = false;
        std::optional<QString> origenVenta{};  // none: "pos"
        std::optional<QDateTime> agendadoPara{};
        std::optional<QString> subTipoEntrega{};
        // Lines in ticket order, each with its line id.
        QList<QPair<QString, DetalleVentaDraft>> items{};
        std::optional<QHash<QString, MetaItem>> metaItems{};
    };

    // The node map; createdAt in whole epoch milliseconds, agendadoPara in UTC with "Z".
    static QJsonObject fromDraft(const Args& args);
    // Reads a node back. Wrong-typed values, an unknown modality or an
    // out-of-range createdAt: FormatException (ArgumentException for the modality).
    static TicketKds toTicket(const QString& key, const QJsonObject& node);

    // Option names of a line: trimmed, blanks skipped, repeats as "3x Queso".
    static QStringList opcionesTexto(const QList<QJsonObject>& opciones);
};
