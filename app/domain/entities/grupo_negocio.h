#pragma once
// A finance group (account or cost centre) with its running balance and the
// part of the sales catalogue it receives income from.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct GrupoNegocio {
    QString idGrupo;  // empty: not stored yet
    QString idNegocio;
    QString nombre;
    QString color = QStringLiteral("#F59E0B");
    std::optional<QString> icono;
    int orden = 0;
    double balance = 0;
    bool activo = true;
    // {"todo_el_catalogo": bool, "categorias": [ids], "productos": [ids]}
    std::optional<QJsonObject> filtroCatalogo;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;

    // False only when the filter holds "todo_el_catalogo" as the boolean false.
    bool todoElCatalogo() const;
    QStringList productosAsociados() const;
    // Every group's balance added in whole centavos.
    static double sumaBalances(const QList<GrupoNegocio>& grupos);

    struct Patch {
        std::optional<QString> idGrupo;
        std::optional<QString> idNegocio;
        std::optional<QString> nombre;
        std::optional<QString> color;
        std::optional<std::optional<QString>> icono;
        std::optional<int> orden;
        std::optional<double> balance;
        std::optional<bool> activo;
        std::optional<std::optional<QJsonObject>> filtroCatalogo;
    };
    GrupoNegocio copyWith(const Patch& patch) const;

    bool operator==(const GrupoNegocio&) const = default;
};
