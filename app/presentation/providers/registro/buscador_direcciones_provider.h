#pragma once
// Address search: predictions of the place search for what is typed (one search
// 380 ms after typing stops, three characters or more) and the coordinates of the
// chosen place.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <QCoro/QCoroTask>

#include <optional>

class GeocodingService;

struct BuscadorDireccionesState {
    QString query;
    QList<QJsonObject> predictions;
    bool loading = false;
};

class BuscadorDireccionesProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 380;

    explicit BuscadorDireccionesProvider(GeocodingService& geocoding, QObject* parent = nullptr);

    const BuscadorDireccionesState& state() const { return state_; }

    void onChanged(const QString& text);
    // The result map ("lat", "lng", "name", "formatted_address",
    // "address_components"), or none when the place cannot be resolved.
    QCoro::Task<std::optional<QJsonObject>> seleccionarLugar(QJsonObject prediction);

    // Title and subtitle of a prediction's card.
    static QString titulo(const QJsonObject& prediction);
    static QString subtitulo(const QJsonObject& prediction);

signals:
    void changed();

private:
    QCoro::Task<> buscar(QString texto, quint64 generation);
    void setState(BuscadorDireccionesState s);

    GeocodingService& geocoding_;
    BuscadorDireccionesState state_;
    QTimer debounce_;
    QString pendiente_;
    quint64 generation_ = 0;
};
