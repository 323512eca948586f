#pragma once
// The business sign-up form's data and its submission in its three modes: a new
// business requested for approval, a new branch, or a business created at once by a
// platform administrator. The back end makes the caller the administrator of a
// requested business; this holder only names what is asked for.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/utils/map_tiles.h"

class GeocodingService;
class IdentityAuth;
class ProfileProvider;
class SupabaseAuthBridge;

namespace backendkit {
class BackendClient;
}

struct TipoNegocio {
    QString id;
    QString nombre;
};

struct SolicitudRegistroState {
    QList<TipoNegocio> tipos;
    bool tiposLoading = false;
    MapPoint location{22.0543, -98.1822};
    bool locationSet = false;
    QString addressText;
    bool locating = false;
    bool sending = false;
};

class SolicitudRegistroProvider : public QObject {
    Q_OBJECT
public:
    enum class Modo { solicitud, sucursal, altaDirecta };

    struct Envio {
        QString telefono;  // the typed phone (used when no phone is known)
        QString nombre;
        QString idTipoNegocio;
    };
    struct Resultado {
        enum class Tipo { sinUbicacion, error, pendienteNegocio, pendienteSucursal, creado } tipo = Tipo::error;
        QString mensaje;
        std::optional<QString> idNegocio;
    };

    SolicitudRegistroProvider(backendkit::BackendClient& client, IdentityAuth* identity, SupabaseAuthBridge& bridge,
                              ProfileProvider& profile, GeocodingService& geocoding, QObject* parent = nullptr);

    const SolicitudRegistroState& state() const { return state_; }

    // The signed-in identity's phone, else the profile's; empty when none.
    QString telefonoConocido() const;
    static QString normalizarTelefono(const QString& telefono);

    QCoro::Task<> fetchCategorias();
    // Empty when the position was taken; otherwise the message to show.
    QCoro::Task<QString> usarUbicacionActual();
    // The result of the map screen.
    void aplicarResultadoMapa(const QJsonObject& resultado);
    QCoro::Task<Resultado> enviarSolicitud(Modo modo, Envio envio);

signals:
    void changed();

private:
    void setState(SolicitudRegistroState s);
    std::optional<QString> uidActual() const;

    backendkit::BackendClient& client_;
    QPointer<IdentityAuth> identity_;
    SupabaseAuthBridge& bridge_;
    ProfileProvider& profile_;
    GeocodingService& geocoding_;
    SolicitudRegistroState state_;
};
