#pragma once
// The finance console's period window: a day, a Monday-to-Sunday week, a month, a
// year, a custom range or the whole history, with the steps that move it, its label,
// and the movements and sums that fall in it for a group context. A value: the
// console holder keeps one and replaces it; "now" is passed in by the caller.

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"

#include "presentation/providers/erp/erp_periodo_filtro.h"

// Both ends included.
struct ErpVentana {
    QDateTime inicio;
    QDateTime fin;
    bool contiene(const QDateTime& t) const { return t >= inicio && t <= fin; }
};

// Sums by principal category, in the order the keys were first met.
using ErpMontosPorCategoria = QList<std::pair<QString, double>>;

struct ErpTotalesPeriodo {
    QList<ErpTransaccion> filtradas;
    QList<ErpTransaccion> ingresos;
    QList<ErpTransaccion> gastos;
    double totalIngresos = 0;
    double totalGastos = 0;
    double balanceNeto = 0;
    ErpMontosPorCategoria porCategoriaGastos;
    ErpMontosPorCategoria porCategoriaIngresos;
};

class ErpPeriodo {
public:
    explicit ErpPeriodo(QDateTime referencia = {});

    ErpPeriodoFiltro filtro = ErpPeriodoFiltro::mes;
    QDateTime fechaReferencia;
    bool filtroTodos = false;
    std::optional<QDateTime> fechaInicio;
    std::optional<QDateTime> fechaFin;

    void setFiltroPeriodo(ErpPeriodoFiltro f);
    void setFechaReferencia(const QDateTime& fecha, const QDateTime& ahora);
    void setPeriodoPersonalizado(const QDateTime& inicio, QDateTime fin, const QDateTime& ahora);
    void setFiltroTodos() { filtroTodos = true; }
    // False (and nothing moves) when it cannot advance.
    bool avanzar(const QDateTime& ahora);
    void retroceder();

    bool puedeAvanzar(const QDateTime& ahora) const;
    ErpVentana ventana() const;
    QString etiqueta(const QDateTime& ahora) const;

    // The Monday of the date's week; the week number floor((dayOfYear − weekday + 10) / 7).
    static QDateTime lunesDe(const QDateTime& t);
    static int numeroSemana(const QDate& d);
    // "MMMM yyyy" of the Mexican locale with its first letter upper case.
    static QString mesConMayuscula(const QDate& d);

    bool operator==(const ErpPeriodo&) const = default;
};

// The movements of the window (every one while the whole history shows) and of the
// group context (a selected group's own or a split naming it), with their sums in
// centavos. An expense counts its share for a selected group when split; income
// counts in full. Transfers are listed and count in no total.
ErpTotalesPeriodo calcularTotalesPeriodo(const QList<ErpTransaccion>& transacciones, const ErpPeriodo& periodo,
                                         const std::optional<QString>& idGrupo, const QList<ErpCategoria>& categorias);

// The principal category of a category id: "sin_categoria" for none, a sub-category's
// parent, else the id itself (one level up only).
QString resolverCategoriaPrincipal(const std::optional<QString>& idCategoria,
                                   const QHash<QString, QString>& padrePorCategoria);
QHash<QString, QString> padresDeCategorias(const QList<ErpCategoria>& categorias);
