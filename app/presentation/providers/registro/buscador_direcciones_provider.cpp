/*
 * Turns typed text into place predictions and a chosen prediction into coordinates, both through
 * the geocoding service. Typing restarts a timer, and its timeout starts the search. A generation
 * number, raised on each text change, ties an answer to the text it was asked for. Results reach
 * the screen by copying state_, changing the copy and passing it to setState, which emits changed.
 */
#include "presentation/providers/registro/buscador_direcciones_provider.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>

#include "data/services/geocoding_service.h"

using namespace Qt::StringLiterals;

BuscadorDireccionesProvider::BuscadorDireccionesProvider(GeocodingService& geocoding, QObject* parent)
    : QObject(parent), geocoding_(geocoding) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    // Both members are read when the timer fires. A later text change would have stopped or
    // restarted the timer, so they belong to the latest text.
    connect(&debounce_, &QTimer::timeout, this, [this] { buscar(pendiente_, generation_); });
}

void BuscadorDireccionesProvider::setState(BuscadorDireccionesState s) {
    state_ = std::move(s);
    emit changed();
}

void BuscadorDireccionesProvider::onChanged(const QString& text) {
    debounce_.stop();
    ++generation_;  // an answer for an earlier text is not shown
    BuscadorDireccionesState s = state_;
    s.query = text;
    const QString trimmed = text.trimmed();
    // Counted without outer spaces: "  ab " has two characters and clears the list. From three on,
    // the old predictions stay visible while the new search is pending.
    if (trimmed.size() >= 3) {
        s.loading = true;
        pendiente_ = trimmed;
        debounce_.start();
    } else {
        s.predictions.clear();
        s.loading = false;
    }
    setState(std::move(s));
}

QCoro::Task<> BuscadorDireccionesProvider::buscar(QString texto, quint64 generation) {
    QPointer<BuscadorDireccionesProvider> self(this);
    const QList<QJsonObject> result = co_await geocoding_.buscarLugares(texto);
    // If the text changed from "cent" to "centr" during the wait, the generation no longer matches
    // and the answer for "cent" is dropped; loading is then left to the newer text.
    if (!self || generation != generation_) co_return;
    BuscadorDireccionesState s = state_;
    s.predictions = result;
    s.loading = false;
    setState(std::move(s));
}

QCoro::Task<std::optional<QJsonObject>> BuscadorDireccionesProvider::seleccionarLugar(QJsonObject prediction) {
    QPointer<BuscadorDireccionesProvider> self(this);
    const QString placeId = prediction.value("place_id"_L1).toString();
    if (placeId.isEmpty()) co_return std::nullopt;
    // A search still waiting for its pause is cancelled once a place is chosen.
    debounce_.stop();
    BuscadorDireccionesState s = state_;
    s.loading = true;
    setState(std::move(s));
    const std::optional<QJsonObject> detalle = co_await geocoding_.obtenerDetalleLugar(placeId);
    // Without this test a detail lacking geometry would read as latitude 0, longitude 0, because
    // missing JSON numbers convert to 0.
    if (!self || !detalle || !detalle->contains("geometry"_L1)) co_return std::nullopt;
    const QJsonObject loc = detalle->value("geometry"_L1).toObject().value("location"_L1).toObject();
    QJsonObject resultado;
    resultado.insert(u"lat"_s, loc.value("lat"_L1).toDouble());
    resultado.insert(u"lng"_s, loc.value("lng"_L1).toDouble());
    resultado.insert(u"name"_s, detalle->value("name"_L1));
    resultado.insert(u"formatted_address"_s, detalle->value("formatted_address"_L1));
    resultado.insert(u"address_components"_s, detalle->value("address_components"_L1));
    co_return resultado;
}

// The part before the first comma and space: "Juárez 10, Centro, Puebla" gives "Juárez 10", and a
// description without one is returned whole.
QString BuscadorDireccionesProvider::titulo(const QJsonObject& prediction) {
    const QString d = prediction.value("description"_L1).toString();
    const qsizetype i = d.indexOf(u", "_s);
    return i < 0 ? d : d.left(i);
}

QString BuscadorDireccionesProvider::subtitulo(const QJsonObject& prediction) {
    const QStringList partes = prediction.value("description"_L1).toString().split(u", "_s);
    // The rest after the title, here "Centro, Puebla". A description in one piece falls back to
    // the secondary text, which is empty when absent.
    if (partes.size() > 1) return partes.mid(1).join(u", "_s);
    return prediction.value("structured_formatting"_L1).toObject().value("secondary_text"_L1).toString();
}
