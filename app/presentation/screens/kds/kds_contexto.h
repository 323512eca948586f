#pragma once
// What every kitchen card is given by its screen.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

class AppContainer;
class KdsClock;
class VentasRepository;

struct KdsContexto {
    AppContainer* c = nullptr;
    VentasRepository* ventas = nullptr;
    KdsClock* reloj = nullptr;
    QString idNegocio;
    bool esCocinero = false;
    std::optional<QJsonObject> filtro;  // the cook's, when there is one
    bool esMesero = false;              // read-only cards
};
