/*
 * Holds the sign-up form's business types, location and address, and submits them through back-end
 * functions. The location has to be fixed first, by GPS or by the map's result, because
 * enviarSolicitud refuses without it. Changes go through a copy of state_ and setState, which
 * emits changed; after a wait the copy is taken afresh so that edits made meanwhile survive.
 * Failures in submission come back as a Resultado, not as an exception, and a successful one
 * refreshes the profile's data.
 */
#include "presentation/providers/registro/solicitud_registro_provider.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

#include "backendkit/backend_client.h"
#include "core/platform/geolocation.h"
#include "core/platform/identity/identity_auth.h"
#include "data/services/geocoding_service.h"
#include "data/services/supabase_auth_bridge.h"
#include "domain/errors/app_exception.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/auth/profile_provider.h"

using namespace Qt::StringLiterals;

// identity may be null and is held in a QPointer, so it also reads as null once destroyed. The
// other services are held by reference and must outlive this object.
SolicitudRegistroProvider::SolicitudRegistroProvider(backendkit::BackendClient& client, IdentityAuth* identity,
                                                     SupabaseAuthBridge& bridge, ProfileProvider& profile,
                                                     GeocodingService& geocoding, QObject* parent)
    : QObject(parent), client_(client), identity_(identity), bridge_(bridge), profile_(profile), geocoding_(geocoding) {}

void SolicitudRegistroProvider::setState(SolicitudRegistroState s) {
    state_ = std::move(s);
    emit changed();
}

std::optional<QString> SolicitudRegistroProvider::uidActual() const {
    // No user id without an identity service, before it has started, or with nobody signed in.
    if (!identity_ || !identity_->isStarted() || !identity_->currentUser()) return std::nullopt;
    return identity_->currentUser()->uid;
}

QString SolicitudRegistroProvider::telefonoConocido() const {
    // A signed-in user with an empty phone number falls through to the profile's number.
    if (identity_ && identity_->isStarted() && identity_->currentUser() && !identity_->currentUser()->phoneNumber.isEmpty())
        return identity_->currentUser()->phoneNumber;
    if (profile_.profile() && profile_.profile()->telefono) return *profile_.profile()->telefono;
    return {};
}

// Strips spaces, hyphens and brackets, then adds the prefix to exactly ten digits: "(222)
// 123-4567" becomes "+522221234567". Other input, such as a number already starting with "+52",
// comes back just stripped; nothing is rejected here.
QString SolicitudRegistroProvider::normalizarTelefono(const QString& telefono) {
    static const QRegularExpression quitar(u"[\\s\\-()]"_s);
    QString t = telefono;
    t.remove(quitar);
    static const QRegularExpression diez(u"^[0-9]{10}$"_s);
    if (diez.match(t).hasMatch()) return u"+52"_s + t;
    return t;
}

QCoro::Task<> SolicitudRegistroProvider::fetchCategorias() {
    QPointer<SolicitudRegistroProvider> self(this);
    {
        SolicitudRegistroState s = state_;
        s.tiposLoading = true;
        setState(std::move(s));
    }
    // Declared outside the try because both outcomes fill it from state_ after the wait and share
    // the ending that clears tiposLoading.
    SolicitudRegistroState s;
    try {
        const QJsonArray rows = co_await client_.from(u"tipos_negocio"_s).select(u"id_tipo_negocio, nombre"_s)
                                    .order(u"nombre"_s, false, false);
        if (!self) co_return;
        s = state_;
        // Cleared only once the rows have arrived, so a failed load keeps the earlier list.
        s.tipos.clear();
        for (const QJsonValue& v : rows)
            s.tipos.append({v.toObject().value("id_tipo_negocio"_L1).toString(), v.toObject().value("nombre"_L1).toString()});
    } catch (const std::exception& e) {
        if (!self) co_return;
        qDebug().noquote() << "Error cargando categorias: " + QString::fromUtf8(e.what());
        s = state_;
    }
    s.tiposLoading = false;
    setState(std::move(s));
}

QCoro::Task<QString> SolicitudRegistroProvider::usarUbicacionActual() {
    QPointer<SolicitudRegistroProvider> self(this);
    {
        SolicitudRegistroState s = state_;
        s.locating = true;
        setState(std::move(s));
    }
    QString mensaje;
    try {
        // Starting as refused makes a switched-off location service skip the position step below.
        // A plain refusal leaves mensaje empty too, so an empty return does not by itself prove
        // that a position was taken.
        Geolocation::Permiso permiso = Geolocation::Permiso::denegado;
        if (!co_await Geolocation::isLocationServiceEnabled()) {
            mensaje = u"Activa el GPS para continuar"_s;
        } else {
            permiso = co_await Geolocation::checkPermission();
            // The system prompt is requested just for a plain refusal; a granted or permanent
            // answer is used as it is.
            if (permiso == Geolocation::Permiso::denegado) permiso = co_await Geolocation::requestPermission();
            // A plain refusal ends quietly; a refusal for good points to the settings.
            if (permiso == Geolocation::Permiso::denegadoParaSiempre)
                mensaje = u"Permiso de ubicación denegado permanentemente. Actívalo en los Ajustes de tu teléfono."_s;
        }
        if (permiso == Geolocation::Permiso::concedido) {
            const Geolocation::Position pos = co_await Geolocation::getCurrentPosition();
            const MapPoint punto = MapPoint{pos.latitude, pos.longitude}.normalized();
            const auto d = co_await geocoding_.reverseGeocode(punto.lat, punto.lng);
            // Reached after both waits, so an exception from the address lookup leaves the
            // location unset as well. A lookup that merely finds nothing still sets the point and
            // keeps the earlier address text.
            if (self) {
                SolicitudRegistroState s = state_;
                s.location = punto;
                s.locationSet = true;
                if (d) s.addressText = d->direccionFormulario();
                setState(std::move(s));
            }
        }
    } catch (const std::exception& e) {
        mensaje = u"Error obteniendo ubicación: "_s + QString::fromUtf8(e.what());
    }
    // Success, refusal and error all meet here, so locating is cleared whichever way the attempt
    // ended.
    if (!self) co_return mensaje;
    SolicitudRegistroState s = state_;
    s.locating = false;
    setState(std::move(s));
    co_return mensaje;
}

void SolicitudRegistroProvider::aplicarResultadoMapa(const QJsonObject& r) {
    SolicitudRegistroState s = state_;
    const QJsonObject ll = r.value("latLng"_L1).toObject();
    s.location = MapPoint{ll.value("lat"_L1).toDouble(), ll.value("lng"_L1).toDouble()}.normalized();
    s.locationSet = true;
    const QString formulario = r.value("direccionFormulario"_L1).toString();
    const QString calleNumero = r.value("calleNumero"_L1).toString();
    const QString colonia = r.value("colonia"_L1).toString();
    const QString address = r.value("address"_L1).toString();
    // The first text that is not empty wins: the form address, then street and number, as in
    // "Juárez 10, Col. Centro", then the full address. JSON nulls read as empty, and if all are
    // empty the present address text stays.
    if (!formulario.isEmpty()) s.addressText = formulario;
    else if (!calleNumero.isEmpty()) s.addressText = colonia.isEmpty() ? calleNumero : calleNumero + u", Col. "_s + colonia;
    else if (!address.isEmpty()) s.addressText = address;
    setState(std::move(s));
}

QCoro::Task<SolicitudRegistroProvider::Resultado> SolicitudRegistroProvider::enviarSolicitud(Modo modo, Envio envio) {
    QPointer<SolicitudRegistroProvider> self(this);
    using Tipo = Resultado::Tipo;
    // Checked before sending is set, so this refusal changes no state and emits nothing. An
    // address of spaces alone counts as missing.
    if (!state_.locationSet || state_.addressText.trimmed().isEmpty()) {
        Resultado sinUbicacion;
        sinUbicacion.tipo = Tipo::sinUbicacion;
        sinUbicacion.mensaje = u"Es obligatorio fijar la ubicación en el mapa o usar GPS para registrar tu negocio."_s;
        co_return sinUbicacion;
    }
    {
        SolicitudRegistroState s = state_;
        s.sending = true;
        setState(std::move(s));
    }
    Resultado out;
    // Exceptions thrown in here, including the checks below, become a Resultado of type error, and
    // the common ending clears sending.
    try {
        if (!identity_ || !identity_->isStarted()) throw AppException(u"El registro no está disponible en esta plataforma."_s);
        const std::optional<QString> uid = uidActual();
        if (!uid) throw AppException(u"Usuario no autenticado."_s);
        const QString nombre = envio.nombre.trimmed();
        // Address and coordinates are read before the first wait, so editing the form during the
        // submission does not alter what is sent.
        const QString direccion = state_.addressText.trimmed();

        if (modo == Modo::altaDirecta) {
            const QString tel = normalizarTelefono(envio.telefono.trimmed());
            // Ten digits have become 13 characters by now, with the prefix. "12345" keeps its five
            // and is rejected.
            if (tel.size() < 10) throw AppException(u"Por favor ingresa un número de teléfono válido (10 dígitos)."_s);
            const QJsonObject args{{u"p_nombre"_s, nombre}, {u"p_direccion"_s, direccion}, {u"p_telefono"_s, tel},
                                   {u"p_id_tipo_negocio"_s, envio.idTipoNegocio}, {u"p_latitud"_s, state_.location.lat},
                                   {u"p_longitud"_s, state_.location.lng}};
            const QJsonValue r = co_await client_.rpc(u"fn_superadmin_crear_negocio_directo"_s, args);
            // With the provider gone no member may be touched; the caller gets a default
            // Resultado, of type error with an empty message.
            if (!self) co_return Resultado{};
            co_await profile_.cargarSucursales();
            // A reply without an id still counts as created; the switch to the new business is
            // skipped and the result carries no id.
            const QString id = r.isObject() ? r.toObject().value("id_negocio"_L1).toString() : QString();
            if (!id.isEmpty()) {
                // Caught separately because the business already exists: letting this reach the
                // outer catch would report the whole submission as failed.
                try {
                    co_await profile_.cambiarSucursalActiva(id);
                } catch (const std::exception& e) {
                    qDebug().noquote() << "Error cambiando sucursal activa en Super Admin: " + QString::fromUtf8(e.what());
                }
            }
            out = Resultado{Tipo::creado, u"Negocio \"%1\" creado y activado exitosamente."_s.arg(nombre),
                            id.isEmpty() ? std::nullopt : std::optional<QString>(id)};
        } else {
            // A known phone takes precedence over the typed one, the reverse of direct creation,
            // which uses just the typed one. With neither, the function receives null. The number
            // is not normalised here.
            QString telefono = telefonoConocido();
            if (telefono.isEmpty()) telefono = envio.telefono.trimmed();
            // One function checks the phone, writes the blocked business and, for a
            // new business, makes the caller its administrator.
            const QJsonObject args{{u"p_nombre"_s, nombre}, {u"p_direccion"_s, direccion},
                                   {u"p_telefono"_s, telefono.isEmpty() ? QJsonValue() : QJsonValue(telefono)},
                                   {u"p_id_tipo_negocio"_s, envio.idTipoNegocio}, {u"p_latitud"_s, state_.location.lat},
                                   {u"p_longitud"_s, state_.location.lng},
                                   {u"p_es_sucursal"_s, modo == Modo::sucursal}};
            // Linking the profile is tried for a new business, not for a branch. A failure is
            // logged and the request goes ahead.
            if (modo == Modo::solicitud) {
                try {
                    co_await client_.rpc(u"fn_vincular_perfil"_s);
                } catch (const std::exception& e) {
                    qDebug().noquote() << "Error en fn_vincular_perfil en registro: " + QString::fromUtf8(e.what());
                }
                if (!self) co_return Resultado{};
            }
            const QJsonValue r = co_await client_.rpc(u"fn_solicitar_negocio"_s, args);
            if (!self) co_return Resultado{};
            const QString id = r.toObject().value("id_negocio"_L1).toString();
            if (modo == Modo::sucursal) {
                // The pending branch joins the branch list; the active business stays.
                co_await profile_.cargarSucursales();
                if (!self) co_return Resultado{};
                out = Resultado{Tipo::pendienteSucursal, {}, id};
            } else {
                // Set before the reload, so the new business is already the selected one when
                // loadProfile starts.
                bridge_.setNegocioSeleccionado(id);
                co_await profile_.loadProfile(*uid, true);
                if (!self) co_return Resultado{};
                out = Resultado{Tipo::pendienteNegocio, {}, id};
            }
        }
    } catch (const std::exception& e) {
        if (!self) co_return Resultado{};
        // Covers the back end's refusals as well as the checks above; the reason is put into the
        // message for the form to show.
        out = Resultado{Tipo::error, u"Error al enviar solicitud: "_s + errorText(e), {}};
    }
    // Taken from the current state, because the form may have changed during the submission; only
    // sending is reset.
    SolicitudRegistroState s = state_;
    s.sending = false;
    setState(std::move(s));
    co_return out;
}
