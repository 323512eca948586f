/*
 * Runs one map pick at a time from a state shared by the whole program and returns its answer to
 * the waiting coroutine. pickLocation ends the earlier pick, creates a new one, hands it to the
 * presenter and sleeps until the pick ends by its page, by cancel or by the time limit. configurar
 * has to come first, as without a presenter there is nothing to wait for. A pick can be deleted
 * during a wait, so it is held through QPointer and checked afterwards.
 */
#include "data/services/web_map_picker_service.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <QCoro/QCoroSignal>

#include "core/platform/url_launcher.h"
#include "data/services/web_map_picker_solicitud.h"

namespace {
struct Estado {
    GeocodingService* geocoding = nullptr;
    WebMapPickerService::Presentador presentador;
    QPointer<WebMapPickerSolicitud> actual;
    std::chrono::milliseconds limite{360000};
};
Estado& estado() {
    static Estado e;
    return e;
}
}  // namespace

void WebMapPickerService::configurar(GeocodingService* geocoding, Presentador presentador) {
    // A waiting pick still uses the old geocoder and presenter, so it ends before they are
    // replaced.
    cancel();
    estado().geocoding = geocoding;
    estado().presentador = std::move(presentador);
}

WebMapPickerSolicitud* WebMapPickerService::actual() { return estado().actual.data(); }

// Applies from the next pick on; a timer already started keeps its time.
void WebMapPickerService::setLimite(std::chrono::milliseconds limite) { estado().limite = limite; }

WebMapPickerService::Presentador WebMapPickerService::navegadorExterno(GeocodingService* geocoding,
                                                                     WebMapPickerServidor::Recursos recursos) {
    return [geocoding, recursos](WebMapPickerSolicitud* s) {
        // Has no parent: once listening, the server deletes itself when it closes. If it cannot
        // listen, it is deleted here, before the pick is cancelled.
        auto* servidor = new WebMapPickerServidor(s, geocoding, recursos);
        QString error;
        if (!servidor->escuchar(&error)) {
            qWarning().noquote() << "[WebMapPickerService] Excepción al iniciar picker web: " + error;
            delete servidor;
            s->cancelar();
            return;
        }
        QPointer<WebMapPickerSolicitud> pick(s);
        // The address and the pick are parameters, not captures: the coroutine keeps copies of its
        // parameters, while the lambda object is gone after this statement.
        [](QUrl url, QPointer<WebMapPickerSolicitud> pick) -> QCoro::Task<> {
            bool abierto = false;
            try {
                abierto = co_await UrlLauncher::launch(url);
            } catch (const std::exception&) {
                abierto = false;
            }
            if (abierto) co_return;
            qWarning().noquote() << "[WebMapPickerService] No se pudo lanzar el navegador web.";
            if (pick) pick->cancelar();
        }(servidor->direccion(), pick);
    };
}

void WebMapPickerService::cancel() {
    QPointer<WebMapPickerSolicitud> s = estado().actual;
    // Cleared before cancelar, so that a pickLocation woken by it no longer finds its pick as the
    // current one and leaves the deletion to this method.
    estado().actual.clear();
    if (!s) return;
    s->cancelar();
    s->deleteLater();
}

QCoro::Task<std::optional<WebMapPickerResult>> WebMapPickerService::pickLocation(
    QString negocio, QString cliente, QString telefono, std::optional<double> latInicial, std::optional<double> lngInicial,
    double latNegocio, double lngNegocio) {
    cancel();
    if (!estado().presentador) {
        qWarning().noquote() << "[WebMapPickerService] No se pudo abrir el mapa.";
        co_return std::nullopt;
    }
    WebMapPickerPagina p;
    p.negocio = negocio;
    p.cliente = cliente;
    p.telefono = telefono;
    p.negocioLat = latNegocio;
    p.negocioLng = lngNegocio;
    p.centroLat = latInicial.value_or(latNegocio);
    p.centroLng = lngInicial.value_or(lngNegocio);
    // A pin needs both coordinates. With one alone, the centre combines it with the other
    // coordinate of the business and no pin is set.
    p.pinInicial = latInicial.has_value() && lngInicial.has_value();
    QPointer<WebMapPickerSolicitud> s = new WebMapPickerSolicitud(std::move(p), estado().geocoding);
    estado().actual = s;
    // No answer in time: the pick ends with none.
    QTimer::singleShot(estado().limite, s.data(), [s] {
        if (s) s->cancelar();
    });
    estado().presentador(s.data());
    // The presenter may have ended the pick already, for example when the server could not start;
    // waiting then would miss the signal.
    if (s && s->pendiente()) co_await qCoro(s.data(), &WebMapPickerSolicitud::terminada);
    if (!s) co_return std::nullopt;
    std::optional<WebMapPickerResult> r = s->resultado();
    // False when cancel or a newer pick has taken over; the pick is then already due for deletion.
    if (estado().actual == s) {
        estado().actual.clear();
        s->deleteLater();
    }
    co_return r;
}
