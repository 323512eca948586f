#pragma once
// A delivery address of a customer (`direcciones_cliente`).

#include <QtCore/QString>

#include <optional>

struct DireccionCliente {
    QString idDireccion;  // empty before the back end assigns it
    QString idCliente;
    QString tipoDomicilio = QStringLiteral("Casa");  // "Casa", "Trabajo", "Otro"
    QString calleNumero;
    QString colonia;
    std::optional<QString> referencias;
    std::optional<double> latitud;
    std::optional<double> longitud;
    std::optional<QString> linkMaps;
    bool esPredeterminada = false;

    struct Patch {
        std::optional<QString> calleNumero{};
        std::optional<QString> colonia{};
        std::optional<bool> esPredeterminada{};
        std::optional<double> latitud{};
        std::optional<QString> linkMaps{};
        std::optional<double> longitud{};
        std::optional<QString> referencias{};
        std::optional<QString> tipoDomicilio{};
    };
    DireccionCliente copyWith(const Patch& patch) const;

    // Street and neighbourhood that are not blank, joined by ", ".
    QString resumen() const;

    bool operator==(const DireccionCliente&) const = default;
};
