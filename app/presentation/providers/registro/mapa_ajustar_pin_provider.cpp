/*
 * Tracks the map's centre while the camera moves and looks up its address once it rests. A move
 * start stops the timer, moves update the centre silently, and idle starts the timer whose timeout
 * runs the reverse lookup. The resulting centre and address are handed over by resultado.
 */
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"

#include <QtCore/QPointer>

#include "data/services/geocoding_service.h"

using namespace Qt::StringLiterals;

MapaAjustarPinProvider::MapaAjustarPinProvider(GeocodingService& geocoding, MapPoint inicio, QObject* parent)
    : QObject(parent), geocoding_(geocoding) {
    state_.currentCenter = inicio.normalized();
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    // The centre is read at the timeout, not when the camera stopped, so a setCenter made in
    // between is the point looked up.
    connect(&debounce_, &QTimer::timeout, this, [this] { ejecutarGeocodificacionInversa(state_.currentCenter); });
}

void MapaAjustarPinProvider::setState(MapaAjustarPinState s) {
    state_ = std::move(s);
    emit changed();
}

void MapaAjustarPinProvider::onCameraMoveStarted() {
    // Stopped before the early return, so a repeated move start still cancels a pending lookup.
    debounce_.stop();
    if (state_.moving) return;
    MapaAjustarPinState s = state_;
    s.moving = true;
    setState(std::move(s));
}

void MapaAjustarPinProvider::onCameraMove(MapPoint target) { state_.currentCenter = target.normalized(); }

void MapaAjustarPinProvider::onCameraIdle() {
    if (state_.moving) {
        MapaAjustarPinState s = state_;
        s.moving = false;
        setState(std::move(s));
    }
    // Runs even when no move start came first, so an idle report alone is enough to get an
    // address.
    debounce_.stop();
    debounce_.start();
}

// Neither emits changed nor starts a lookup; the address keeps its earlier value until a lookup
// answers.
void MapaAjustarPinProvider::setCenter(MapPoint punto) { state_.currentCenter = punto.normalized(); }

void MapaAjustarPinProvider::setLocating(bool locating) {
    // An unchanged value emits nothing, which spares the listeners a needless update.
    if (locating == state_.locating) return;
    MapaAjustarPinState s = state_;
    s.locating = locating;
    setState(std::move(s));
}

QCoro::Task<> MapaAjustarPinProvider::ejecutarGeocodificacionInversa(MapPoint punto) {
    QPointer<MapaAjustarPinProvider> self(this);
    {
        MapaAjustarPinState s = state_;
        s.geocoding = true;
        setState(std::move(s));
    }
    // Counted before the wait, so lookups that find nothing are included.
    ++consultas_;
    const auto d = co_await geocoding_.reverseGeocode(punto.lat, punto.lng);
    if (!self) co_return;
    // Answers are taken in the order they arrive.
    MapaAjustarPinState s = state_;
    // This copy was taken after the wait. Reusing the one from before it would put back the old
    // centre if the camera had moved meanwhile.
    s.geocoding = false;
    if (d) s.address = d;
    setState(std::move(s));
}

QJsonObject MapaAjustarPinProvider::resultado() const {
    const auto& a = state_.address;
    // Gives JSON null while there is no address, so the keys are present in the result either way.
    // SolicitudRegistroProvider::aplicarResultadoMapa reads keys with these names, so rename them
    // together.
    auto texto = [&](auto f) { return a ? QJsonValue(f(*a)) : QJsonValue(); };
    return QJsonObject{
        {u"latLng"_s, QJsonObject{{u"lat"_s, state_.currentCenter.lat}, {u"lng"_s, state_.currentCenter.lng}}},
        {u"direccionGeocodificada"_s, a ? QJsonValue(a->direccionFormateada) : QJsonValue()},
        {u"calleNumero"_s, texto([](const DireccionGeocodificada& d) { return d.calleNumero(); })},
        {u"colonia"_s, texto([](const DireccionGeocodificada& d) { return d.colonia; })},
        {u"calle"_s, texto([](const DireccionGeocodificada& d) { return d.calle; })},
        {u"numero"_s, texto([](const DireccionGeocodificada& d) { return d.numero; })},
        {u"address"_s, texto([](const DireccionGeocodificada& d) { return d.direccionFormateada; })},
        {u"direccionFormulario"_s, texto([](const DireccionGeocodificada& d) { return d.direccionFormulario(); })},
    };
}
