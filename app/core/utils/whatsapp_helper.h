#pragma once
// An order's status message for its customer, sent through the chat service's
// send-message link, or copied to the clipboard when the link cannot be opened.
// Stateless; what it needs of the screen and the platform comes in a context
// (presentation/utils/whatsapp_contexto.h builds the real one).

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/negocio.h"
#include "domain/entities/venta.h"

class VentasRepository;

struct WhatsAppContexto {
    // The calling screen is still shown (the green message is skipped when not).
    std::function<bool()> visible;
    // Reads an order's lines when no drafts are passed; may be null.
    VentasRepository* ventas = nullptr;
    std::function<QCoro::Task<bool>(QUrl)> puedeAbrir;
    std::function<QCoro::Task<bool>(QUrl)> abrir;
    std::function<void(const QString&)> copiar;
    std::function<void(const QString&, int ms)> aviso;  // orange
    std::function<void(const QString&, int ms)> exito;  // green
    QString chatBase = QStringLiteral("https://wa.me");
    QString mapsBase = QStringLiteral("https://maps.google.com/");
};

class WhatsAppHelper {
public:
    using Drafts = QMap<QString, DetalleVentaDraft>;

    static inline const QString kSinTelefono =
        QStringLiteral("El pedido no cuenta con número de teléfono registrado del cliente.");
    static inline const QString kCopiado = QStringLiteral("Mensaje copiado al portapapeles. Pégalo en WhatsApp.");

    // Handles its own failures (see the messages above); never raises.
    static QCoro::Task<> enviarNotificacionPedido(WhatsAppContexto contexto, bool listo, std::optional<Negocio> negocio,
                                                  Venta venta, std::optional<Drafts> drafts = std::nullopt);

    static QString formatearMensaje(const std::optional<Drafts>& drafts, bool listo,
                                    const std::optional<Negocio>& negocio, const Venta& venta,
                                    const QString& mapsBase = QStringLiteral("https://maps.google.com/"));

    // Phone rules: the digits of a typed phone; a 10-digit number with the
    // country code 52 in front, any other length unchanged.
    static QString digitos(const QString& telefono);
    static QString conLada(const QString& digitos);
    // The errand's rule: the country code 52 always in front, whatever the length.
    static QString siempreConLada(const QString& digitos) { return QStringLiteral("52") + digitos; }
    // The errand's confirmation with its delivery PIN.
    static QString mensajeMandado(const QString& pin);

    // The send-message link: <base>/<digits>?text=<message as a URI component>.
    static QUrl enlaceChat(const QString& base, const QString& digitos, const QString& mensaje);
    // The map service's search link to the business: coordinates when it has
    // both, else its address; none without either.
    static std::optional<QString> enlaceComoLlegar(const QString& mapsBase, const Negocio& negocio);

    // encodeURIComponent: everything but A-Z a-z 0-9 - _ . ! ~ * ' ( ) escaped.
    static QString componenteUri(const QString& texto);
};
