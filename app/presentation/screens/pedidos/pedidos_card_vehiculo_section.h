#pragma once
// The car-wash block of an order: the vehicle and its mats, the reception
// notes and the wash phases with their chips and times. Painted by hand so the
// list's cards and the order detail draw it the same way.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

#include "domain/entities/venta.h"

class QPainter;
class QFont;

class PedidosCardVehiculoSection {
public:
    enum class Fase { cancelado, sinIniciar, lavando, listo, entregado };
    enum class Accion { iniciarLavado, terminarLavado, autoListo, entregarAuto };
    struct Chip {
        std::optional<Accion> accion;  // none: an informative chip
        QString texto;
        QColor tono;
        QRectF rect;
    };
    struct Layout {
        QRectF caja;
        QString descripcion;
        QString tapetes;
        std::optional<QString> observaciones;
        QStringList observacionesLineas;  // at most two, the second elided
        Fase fase = Fase::sinIniciar;
        std::optional<QString> badge;  // "Servicio Cancelado", "Lavado completado en …"
        QList<Chip> chips;
        double altura = 0;
    };

    static Fase fase(const Venta& v);
    // "< 1 min", "45 seg", "12 min", "2 h", "1 h 5 min".
    static QString formatearDuracion(const QDateTime& desde, const QDateTime& hasta);
    // The phase word the server takes and the message shown once it ran.
    static QString faseServidor(Accion a);
    static QString mensaje(Accion a, const Venta& v);

    static Layout layout(const Venta& v, const QRectF& area, const QFont& font, const QDateTime& ahora);
    // While `avanzando`, a spinner turned by `giro` degrees stands in for the phase chips.
    static void paint(QPainter* p, const Layout& l, const QFont& font, bool avanzando, int giro = 0);
    static std::optional<Accion> accionEn(const Layout& l, const QPointF& punto);
};
