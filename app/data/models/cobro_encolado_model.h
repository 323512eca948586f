#pragma once
// The charge queued on a sale's local row (its cobroJson text), and back.
// idCobro is the confirmation's own id, sent again by the replay so the back
// end applies it once.

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QString>

#include <optional>

#include "domain/enums/metodo_pago.h"

struct CobroEncolado {
    MetodoPago metodoPago = MetodoPago::efectivo;
    double montoRecibido = 0;
    double redondeo = 0;
    double cambio = 0;
    std::optional<QString> idCorte{};
    std::optional<QString> idCupon{};
    double descuento = 0;
    std::optional<double> total{};
    std::optional<QString> idCobro{};
    QHash<QString, double> precios{};
    QStringList idsVentasAdicionales{};
};

class CobroEncoladoModel {
public:
    static QJsonObject toJson(const CobroEncolado& cobro);
    // A required key missing or of the wrong kind: FormatException.
    static CobroEncolado fromJson(const QJsonObject& map);
    static QString toText(const CobroEncolado& cobro);
    static CobroEncolado fromText(const QString& text);
};
