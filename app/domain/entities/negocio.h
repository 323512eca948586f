/*
 * Holds the settings of one business as a plain value: identity, location, delivery fees,
 * reservations, bank transfer details and loyalty points. The initialisers give a new object
 * usable defaults, and details that may be absent are optionals. Changes are described by a Patch
 * and handed to copyWith, which is const and returns a new value, so the object it is called on
 * stays as it was.
 */
#pragma once
// The business record (`negocios`).

#include <QtCore/QString>

#include <optional>

struct Negocio {
    QString id;
    QString nombre;
    std::optional<QString> urlLogo;
    std::optional<QString> urlPortada;
    // Two separate optionals, so the type itself permits one coordinate without the other; check
    // both before using the position.
    std::optional<double> latitud;
    std::optional<double> longitud;
    double tarifaEnvioBase = 0;
    double tarifaEnvioLlevar = 0;
    double tarifaKm = 0;
    bool bloqueado = false;
    bool onboardingCompletado = false;
    bool b2cHabilitado = true;
    int intervaloReservaMinutos = 30;
    int capacidadSimultaneaReserva = 1;
    // Kept as text, so the compiler does not catch a misspelt level.
    QString demandaActual = QStringLiteral("baja");  // "baja", "media", "alta"
    bool transferenciaActiva = false;
    std::optional<QString> transferenciaBanco;
    std::optional<QString> transferenciaCuentaClabe;
    std::optional<QString> transferenciaBeneficiario;
    std::optional<QString> transferenciaInstrucciones;
    int porcentajeAnticipoReserva = 50;
    bool anticipoReservaObligatorio = false;
    std::optional<QString> direccion;
    std::optional<QString> telefono;
    bool fidelidadActiva = false;
    double fidelidadPorcentajeAcumulacion = 5;
    double fidelidadValorPunto = 1;
    int fidelidadVencimientoMeses = 12;
    int fidelidadMinimoPuntosCanje = 0;

    // Covers only part of the record: the coordinates, bloqueado, tarifaEnvioBase and tarifaKm,
    // for example, have no field here and cannot be changed through copyWith.
    struct Patch {
        std::optional<bool> anticipoReservaObligatorio{};
        std::optional<QString> demandaActual{};
        std::optional<bool> fidelidadActiva{};
        std::optional<int> fidelidadMinimoPuntosCanje{};
        std::optional<double> fidelidadPorcentajeAcumulacion{};
        std::optional<double> fidelidadValorPunto{};
        std::optional<int> fidelidadVencimientoMeses{};
        std::optional<QString> nombre{};
        std::optional<int> porcentajeAnticipoReserva{};
        std::optional<double> tarifaEnvioLlevar{};
        std::optional<bool> transferenciaActiva{};
        std::optional<QString> transferenciaBanco{};
        std::optional<QString> transferenciaBeneficiario{};
        std::optional<QString> transferenciaCuentaClabe{};
        std::optional<QString> transferenciaInstrucciones{};
        std::optional<QString> urlLogo{};
        std::optional<QString> urlPortada{};
    };
    Negocio copyWith(const Patch& patch) const;

    // Compares member by member, so a field added to the struct joins the comparison without
    // further code.
    bool operator==(const Negocio&) const = default;
};
