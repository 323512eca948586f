#pragma once
// An income or expense category of the finance console (principal or sub-category).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct ErpCategoria {
    QString idCategoriaErp;  // empty: not stored yet
    QString idNegocio;
    std::optional<QString> idCategoriaPadre;  // set and not empty: a sub-category
    std::optional<QString> idProveedor;
    std::optional<QString> idEmpleado;
    bool esSistema = false;
    std::optional<QString> idGrupo;  // none: valid for every group
    QString nombre;
    QString tipo = QStringLiteral("gasto");  // "ingreso" or "gasto"
    QString icono = QStringLiteral("tag");
    QString color = QStringLiteral("#10B981");
    double presupuestoMensual = 0;
    int orden = 0;
    bool activo = true;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;

    bool esIngreso() const { return tipo == QLatin1String("ingreso"); }
    bool esGasto() const { return tipo == QLatin1String("gasto"); }
    bool esSubcategoria() const { return idCategoriaPadre && !idCategoriaPadre->isEmpty(); }
    bool esPrincipal() const { return !esSubcategoria(); }

    // Only the named fields change; an optional field given as an empty
    // optional inside the patch becomes absent.
    struct Patch {
        std::optional<QString> idCategoriaErp;
        std::optional<QString> idNegocio;
        std::optional<std::optional<QString>> idCategoriaPadre;
        std::optional<std::optional<QString>> idProveedor;
        std::optional<std::optional<QString>> idEmpleado;
        std::optional<bool> esSistema;
        std::optional<std::optional<QString>> idGrupo;
        std::optional<QString> nombre;
        std::optional<QString> tipo;
        std::optional<QString> icono;
        std::optional<QString> color;
        std::optional<double> presupuestoMensual;
        std::optional<int> orden;
        std::optional<bool> activo;
    };
    ErpCategoria copyWith(const Patch& patch) const;

    bool operator==(const ErpCategoria&) const = default;
};
