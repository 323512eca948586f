/*
 * Keeps a business's module switches, reservation settings and kitchen mode as one plain value.
 * Changes are made by passing a Patch to copyWith(), which leaves the source record untouched. The
 * two kitchen-mode tests derive their answer from modoKds on each call, so no separate flag has to
 * be kept in step with it.
 */
#pragma once
// Feature switches of a business (the "configuracion_modulos" map of `negocios`).
// A default-built record holds the values of an empty map.

#include <QtCore/QString>

#include <optional>

struct ConfiguracionModulos {
    bool impresoras = true;
    bool mesas = true;
    bool ventaAGranel = true;
    bool controlInventario = true;
    bool codigoBarras = true;
    bool modificadores = true;
    bool serviciosAgenda = true;
    int intervaloReservaMinutos = 30;
    int capacidadSimultaneaReserva = 1;
    QString modoKds = QStringLiteral("digital");  // "digital", "impresora", "mixto"
    QString periodoPromedioLavado = QStringLiteral("dia");

    // Each field is optional to tell "leave as is" from a real false or 0.
    struct Patch {
        std::optional<int> capacidadSimultaneaReserva{};
        std::optional<bool> codigoBarras{};
        std::optional<bool> controlInventario{};
        std::optional<bool> impresoras{};
        std::optional<int> intervaloReservaMinutos{};
        std::optional<bool> mesas{};
        std::optional<bool> modificadores{};
        std::optional<QString> modoKds{};
        std::optional<QString> periodoPromedioLavado{};
        std::optional<bool> serviciosAgenda{};
        std::optional<bool> ventaAGranel{};
    };
    ConfiguracionModulos copyWith(const Patch& patch) const;

    // True for printer-only mode; "mixto" is false here yet still allows printing below, so the
    // two tests are not interchangeable.
    bool esModoKdsImpresora() const { return modoKds == QLatin1String("impresora"); }
    // Kitchen orders are printed.
    bool permiteImprimirComandas() const {
        return modoKds == QLatin1String("impresora") || modoKds == QLatin1String("mixto");
    }

    bool operator==(const ConfiguracionModulos&) const = default;
};
