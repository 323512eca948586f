/*
 * Describes a category together with when it is available and which kind of service it belongs to.
 * The defaults leave it active, published, open on all seven days and of the "general" kind.
 */
#pragma once
// A catalogue category.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct Categoria {
    QString idCategoria;
    QString idNegocio;
    QString nombre;
    std::optional<QString> imagenUrl;
    bool activo = true;
    bool publicadoB2c = true;
    QList<int> diasDisponible = {1, 2, 3, 4, 5, 6, 7};
    QString horaDisponibleInicio = QStringLiteral("00:00:00");
    QString horaDisponibleFin = QStringLiteral("23:59:59");
    QString modalidadServicio = QStringLiteral("general");  // "general", "autolavado", "barberia"

    // An unset optional means "keep the old value", which lets a patch carry false or an empty
    // list as a real change.
    struct Patch {
        std::optional<QList<int>> diasDisponible{};
        std::optional<QString> horaDisponibleFin{};
        std::optional<QString> horaDisponibleInicio{};
        std::optional<bool> publicadoB2c;
    };
    Categoria copyWith(const Patch& patch) const;

    // Exact, case-sensitive match; "general" or an unknown text makes both tests false.
    bool esAutolavado() const { return modalidadServicio == QLatin1String("autolavado"); }
    bool esBarberia() const { return modalidadServicio == QLatin1String("barberia"); }

    bool operator==(const Categoria&) const = default;
};
