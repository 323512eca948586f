#pragma once
// A scheduled price rule: raises or lowers prices on chosen weekdays and hours.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "domain/enums/momento_aplicacion_precio.h"
#include "domain/enums/tipo_ajuste_precio.h"
#include "domain/enums/unidad_calculo_precio.h"

struct ReglaPrecioProgramado {
    QString id{};
    QString idNegocio{};
    QString nombre{};
    bool activo = true;
    TipoAjustePrecio tipoAjuste = TipoAjustePrecio::aumento;
    UnidadCalculoPrecio unidadCalculo = UnidadCalculoPrecio::porcentaje;
    double valor = 0;
    QList<int> diasSemana = {1, 2, 3, 4, 5, 6, 7};  // 1 = Monday … 7 = Sunday
    QString horaInicio = QStringLiteral("00:00");
    QString horaFin = QStringLiteral("23:59");
    MomentoAplicacionPrecio momentoAplicacion = MomentoAplicacionPrecio::alOrdenar;
    bool aplicaPos = true;
    bool aplicaB2c = true;
    QStringList idsCategorias{};
    QStringList idsProductos{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};

    // Uses the moment's own weekday, hour and minute, without conversion.
    bool estaActivaEn(const QDateTime& momento) const;
    // The end time is earlier in the day than the start time.
    bool cruzaMedianoche() const;
    // The rule's price for a base price: a base not above 0 stays; a raise adds
    // the percentage of the base or the fixed amount, a discount subtracts it
    // down to 0. Not rounded.
    double aplicarAjuste(double base) const;
    // "9" → 540, "22:30:15" → 1350, no digits → 0.
    static int minutosDesdeMedianoche(const QString& hora);

    struct Patch {
        std::optional<bool> activo{};
        std::optional<bool> aplicaB2c{};
        std::optional<bool> aplicaPos{};
        std::optional<QList<int>> diasSemana{};
        std::optional<QString> horaFin{};
        std::optional<QString> horaInicio{};
        std::optional<QStringList> idsCategorias{};
        std::optional<QStringList> idsProductos{};
        std::optional<MomentoAplicacionPrecio> momentoAplicacion{};
        std::optional<QString> nombre{};
        std::optional<TipoAjustePrecio> tipoAjuste{};
        std::optional<UnidadCalculoPrecio> unidadCalculo{};
        std::optional<double> valor{};
    };
    // id, idNegocio, createdAt and updatedAt are always kept.
    ReglaPrecioProgramado copyWith(const Patch& patch) const;
};
