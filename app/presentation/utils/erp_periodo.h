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
class ErpIndiceFechas;
class ErpLibroResumido;

struct ErpVentana {
    QDateTime inicio;
    QDateTime fin;
    bool contiene(const QDateTime& t) const { return t >= inicio && t <= fin; }
};

// Sums by principal category, in the order the keys were first met.
using ErpMontosPorCategoria = QList<std::pair<QString, double>>;

// The window's movements are positions into the ledger they were taken from,
// so a year of them is not copied until a screen asks for the list itself.
struct ErpTotalesPeriodo {
    QList<ErpTransaccion> movimientos;  // the ledger the positions index (shared, not copied)
    QList<qsizetype> filtradas;
    QList<qsizetype> ingresos;
    QList<qsizetype> gastos;
    const ErpTransaccion& en(qsizetype posicion) const { return movimientos[posicion]; }
    // The movements at those positions, built on first use.
    const QList<ErpTransaccion>& listaFiltradas() const { return lista(filtradas, listas_[0]); }
    const QList<ErpTransaccion>& listaIngresos() const { return lista(ingresos, listas_[1]); }
    const QList<ErpTransaccion>& listaGastos() const { return lista(gastos, listas_[2]); }

    double totalIngresos = 0;
    double totalGastos = 0;
    double balanceNeto = 0;
    ErpMontosPorCategoria porCategoriaGastos;
    ErpMontosPorCategoria porCategoriaIngresos;

private:
    const QList<ErpTransaccion>& lista(const QList<qsizetype>& posiciones,
                                       std::optional<QList<ErpTransaccion>>& hecha) const;
    mutable std::optional<QList<ErpTransaccion>> listas_[3];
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
// With an index of these very movements the window is found by search; with a
// reduced ledger of these very lists the movements are not read again.
ErpTotalesPeriodo calcularTotalesPeriodo(const QList<ErpTransaccion>& transacciones, const ErpPeriodo& periodo,
                                         const std::optional<QString>& idGrupo, const QList<ErpCategoria>& categorias,
                                         const ErpIndiceFechas* indice = nullptr, const ErpLibroResumido* libro = nullptr);

// The principal category of a category id: "sin_categoria" for none, a sub-category's
// parent, else the id itself (one level up only).
QString resolverCategoriaPrincipal(const std::optional<QString>& idCategoria,
                                   const QHash<QString, QString>& padrePorCategoria);
QHash<QString, QString> padresDeCategorias(const QList<ErpCategoria>& categorias);
