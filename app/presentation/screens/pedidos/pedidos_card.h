#pragma once
// One order of the orders list, painted by hand: modality, folio, time and the
// printed mark, subtitle, amount and lines; status, payment and badges; the
// car-wash block; the quick actions. Layout, painting and hit-testing share one
// layout so a tap lands on what was drawn.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <optional>
#include <variant>

#include "domain/entities/venta.h"
#include "domain/enums/user_role.h"
#include "presentation/screens/pedidos/pedidos_card_reglas.h"
#include "presentation/screens/pedidos/pedidos_card_vehiculo_section.h"

class QPainter;

class PedidosCard {
public:
    struct Contexto {
        std::optional<UserRole> rol;
        bool mostrarRepartidor = false;
        bool modoSeleccion = false;
        bool seleccionado = false;
        bool impreso = false;
        bool autorizacionPendiente = false;
        // A wash phase change of this order is under way; `giro` turns its spinner (degrees).
        bool avanzando = false;
        int giro = 0;
        std::optional<QString> responsable;
        QDateTime ahora;
        // Quick actions this device cannot run yet, left out of the row.
        QList<PedidosCardReglas::Accion> ocultas;
    };
    // One item of the status row: the status pill, the payment text and the badges.
    struct Insignia {
        enum class Tipo { estado, pago, propina, autorizacion, repartidor };
        Tipo tipo;
        QString texto;
        QRectF rect;
    };
    struct ChipRect {
        PedidosCardReglas::Chip chip;
        QRectF rect;
    };
    struct Layout {
        QRectF card;
        QRectF checkbox;  // empty outside selection mode
        QRectF marcaImpreso;  // the receipt mark after the folio and the time
        // The status row, wrapped onto more lines where its badges do not fit beside "Detalle".
        QList<Insignia> insignias;
        int lineasEstado = 1;
        QList<ChipRect> chips;
        std::optional<PedidosCardVehiculoSection::Layout> vehiculo;
        double altura = 0;
    };
    // What a tap hits: a quick action, a wash phase, the checkbox or the card.
    struct Checkbox {};
    struct Tarjeta {};
    using Toque = std::variant<PedidosCardReglas::Accion, PedidosCardVehiculoSection::Accion, Checkbox, Tarjeta>;

    static Layout layout(const Venta& v, const Contexto& ctx, const QRectF& area, const QFont& font);
    static void paint(QPainter* p, const Layout& l, const Venta& v, const Contexto& ctx, const QFont& font);
    static std::optional<Toque> toqueEn(const Layout& l, const Venta& v, const Contexto& ctx, const QPointF& punto);
    // The tip of what lies under `punto`: the printed mark tells whether the sale's ticket printed.
    static std::optional<QString> tooltipEn(const Layout& l, const Contexto& ctx, const QPointF& punto);
    // "$1,250" and "$99.50".
    static QString money(double amount);
};
