#pragma once
// A customer's vehicle for car-wash sales (`cliente_vehiculos`); a sale keeps
// it as a snapshot map ("vehiculo_snapshot").

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include "core/utils/clock.h"

struct ClienteVehiculo {
    QString id;         // "" for a vehicle not stored
    QString idCliente;  // may be ""
    QString marcaModelo;
    QString color;
    std::optional<QString> placa;
    QString tipoTamano = QStringLiteral("sedan");  // size class, see tamanoLegible
    int numeroTapetesDefault = 4;
    std::optional<QString> notas;
    std::optional<QString> fotoUrl;
    QDateTime creadoEn = Clock::now();
    QDateTime actualizadoEn = Clock::now();

    struct Patch {
        std::optional<QDateTime> actualizadoEn{};
        std::optional<QString> color{};
        std::optional<QString> fotoUrl{};
        std::optional<QString> marcaModelo{};
        std::optional<QString> notas{};
        std::optional<int> numeroTapetesDefault{};
        std::optional<QString> placa{};
        std::optional<QString> tipoTamano{};
    };
    ClienteVehiculo copyWith(const Patch& patch) const;

    // The map stored with a sale; `numeroTapetes` is this sale's mats count.
    QJsonObject toSnapshot(int numeroTapetes) const;
    // Never fails on missing keys; a "numero_tapetes" that is not a number throws FormatException.
    static ClienteVehiculo fromSnapshot(const QJsonObject& snapshot, const QString& idCliente = QString());

    QString tamanoLegible() const { return tamanoLegibleDe(tipoTamano); }
    // "Sedán" for "sedan", …; an unknown size class unchanged.
    static QString tamanoLegibleDe(const QString& tipoTamano);
    // Make and model, colour and, with a plate, " · " and the plate in capitals.
    QString nombreDescriptivo() const;

    bool operator==(const ClienteVehiculo&) const = default;
};
