#pragma once
// What the order detail's meta card derives from an order: its modality label,
// whether it goes out for delivery, its location link, the long date form and
// the text copied for a courier.

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/empleado.h"
#include "domain/entities/user_profile.h"
#include "domain/entities/venta.h"

class PedidoMetaReglas {
public:
    using Drafts = QMap<QString, DetalleVentaDraft>;

    // Who attended the order: the employee of id_usuario (the list, else the acting
    // employee, else the profile with that id); without id_usuario the fleet operator.
    static std::optional<QString> atendidoPor(const Venta& v, const QList<Empleado>& empleados,
                                              const std::optional<Empleado>& activo,
                                              const std::optional<UserProfile>& perfil);
    static bool esMandado(const Venta& v);
    static bool esAgendado(const Venta& v);
    static bool esEntrega(const Venta& v);
    static QString tipoLabel(const Venta& v);
    // "Cancelado" for a cancelled sale, else the order state's label.
    static QString estadoLabel(const Venta& v);
    // "5 de marzo a las 02:30 PM".
    static QString fechaLarga(const QDateTime& t);
    // The last ten digits of a phone; the chat chip shows only with exactly ten.
    static QString digitosTelefono(const QString& telefono);
    // The maps search link of the delivery's coordinates, else link_destino; none without either.
    static std::optional<QString> enlaceUbicacion(const Venta& v, const QString& mapsBase);
    // Only web addresses are opened; anything else typed into a link is ignored.
    static bool esEnlaceWeb(const QString& texto);
    // The courier's copy of the order (trimmed); telefono is the customer's phone found for it.
    static QString mensajeRepartidor(const Venta& v, const Drafts& drafts, const QString& telefono,
                                     const QString& mapsBase);
    // "EFECTIVO", "TRANSFERENCIA", "TARJETA", "CREDITO".
    static QString metodoMayusculas(MetodoPago m);
};
