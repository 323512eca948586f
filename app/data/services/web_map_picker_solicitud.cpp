/*
 * Brings a map pick to its single ending. confirmar and cancelar both lead to terminar, which
 * stores the result and emits terminada, and pendiente_ bars a second ending. confirmar may
 * suspend on the geocoder, so a cancel or the destruction of the object can fall in between; both
 * are checked after the wait.
 */
#include "data/services/web_map_picker_solicitud.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>

#include "data/services/geocoding_service.h"

using namespace Qt::StringLiterals;

QString WebMapPickerPagina::insignia() const {
    QStringList partes;
    if (!telefono.isEmpty()) partes << u"Tel: "_s + telefono;
    if (!cliente.isEmpty()) partes << cliente;
    return partes.join(u" • "_s);
}

WebMapPickerSolicitud::WebMapPickerSolicitud(WebMapPickerPagina pagina, GeocodingService* geocoding, QObject* parent)
    : QObject(parent), pagina_(std::move(pagina)), geocoding_(geocoding) {}

QCoro::Task<> WebMapPickerSolicitud::confirmar(double lat, double lng, QString calle, QString colonia) {
    if (!pendiente_ || confirmando_) co_return;
    confirmando_ = true;
    // The awaited lookup can outlast this object, so members are touched after it only once self
    // is seen to be non-null.
    QPointer<WebMapPickerSolicitud> self(this);
    calle = calle.trimmed();
    colonia = colonia.trimmed();
    if ((calle.isEmpty() || colonia.isEmpty()) && geocoding_) {
        try {
            const std::optional<DireccionGeocodificada> d = co_await geocoding_->reverseGeocode(lat, lng);
            if (!self) co_return;
            if (d) {
                if (colonia.isEmpty() && !d->colonia.isEmpty()) colonia = d->colonia.trimmed();
                const QString cn = d->calleNumero();
                // This fixed text counts as no street, so calle then stays empty.
                if (calle.isEmpty() && !cn.isEmpty() && cn != u"Ubicación seleccionada"_s) calle = cn.trimmed();
            }
        } catch (const std::exception& e) {
            if (!self) co_return;
            qWarning().noquote() << "[WebMapPickerService] Error geocodificando en fallback /confirmar:" << e.what();
        }
    }
    confirmando_ = false;
    // Cancelled meanwhile: the pick already ended with none.
    if (!pendiente_) co_return;
    terminar(WebMapPickerResult{lat, lng, calle, colonia});
}

void WebMapPickerSolicitud::cancelar() {
    if (pendiente_) terminar(std::nullopt);
}

void WebMapPickerSolicitud::terminar(std::optional<WebMapPickerResult> r) {
    // State is set before the signal, so a slot that reads pendiente() or resultado() sees the
    // finished pick.
    pendiente_ = false;
    resultado_ = std::move(r);
    emit terminada();
}
