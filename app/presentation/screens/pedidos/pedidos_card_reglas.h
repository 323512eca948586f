#pragma once
// What an order card shows of an order: its status pill, modality, subtitle,
// money line and the quick actions the acting role is offered.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

#include "domain/entities/venta.h"
#include "domain/enums/user_role.h"

class PedidosCardReglas {
public:
    enum class Accion {
        cobrar,
        precuenta,
        entregarAlCliente,
        notificarPreparado,
        entregarARepartidor,
        entregar,
        whatsapp,
        editar,
        cancelar,
    };
    struct Chip {
        Accion accion;
        QString texto;
        QColor tono;
    };
    struct Pill {
        QString texto;
        QColor tono;
    };

    static Pill estado(const Venta& v);
    static QString modalidad(const Venta& v);  // _toneLabel
    static QColor colorModalidad(const Venta& v);
    // The modality's glyph of the icon font; a pick-up has its own.
    static QString iconoModalidad(const Venta& v);
    static bool esRecoger(const Venta& v);
    static bool cancelado(const Venta& v);
    // "Por cobrar", "Pagado (En Crédito)", "Crédito Liquidado", the method, or none.
    static std::optional<Pill> pago(const Venta& v);
    static QString subtitulo(const Venta& v, const std::optional<QString>& responsable);
    // "01:45 PM" (the cancellation stamp and the detail; the card writes es-MX).
    static QString hora(const QDateTime& t);
    // "3 arts.", "1 art."
    static QString articulos(const Venta& v);
    static QList<Chip> acciones(const Venta& v, const std::optional<UserRole>& rol);
};
