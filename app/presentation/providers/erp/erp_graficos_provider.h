#pragma once
// The charts' figures: the console's movements of its period window (any group),
// with the granularity and group choice copied from it; every value is derived
// from that copy. Transfers count in nothing; a split counts for its own group only.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>
#include <utility>

#include "domain/entities/erp_transaccion.h"
#include "presentation/providers/erp/erp_periodo_filtro.h"
#include "presentation/utils/erp_graficas_geometria.h"

class ErpProvider;

struct ErpRendimientoGrupo {
    double ingresos = 0;
    double gastos = 0;
    bool operator==(const ErpRendimientoGrupo&) const = default;
};

class ErpGraficosProvider : public QObject {
    Q_OBJECT
public:
    explicit ErpGraficosProvider(QObject* parent = nullptr) : QObject(parent) {}

    void actualizarDesdeErp(const ErpProvider& erp);

    const QList<ErpTransaccion>& transacciones() const { return transacciones_; }
    ErpPeriodoFiltro filtroPeriodo() const { return filtro_; }
    const std::optional<QString>& idGrupoSeleccionado() const { return idGrupo_; }

    double totalIngresos() const;
    double totalGastos() const;
    double balanceNeto() const;
    double margenUtilidad() const;
    // In order of first occurrence; an empty method counts as "efectivo".
    QList<std::pair<QString, double>> gastosPorMetodo() const;
    // By group id ("sin_asignar" without one), every group whatever the selection.
    QList<std::pair<QString, ErpRendimientoGrupo>> rendimientoPorGrupo() const;
    QList<ErpPuntoFlujo> puntosFlujo() const;

signals:
    void changed();

private:
    bool delGrupo(const ErpTransaccion& t) const { return !idGrupo_ || t.idGrupo == idGrupo_; }

    QList<ErpTransaccion> transacciones_;
    ErpPeriodoFiltro filtro_ = ErpPeriodoFiltro::mes;
    std::optional<QString> idGrupo_;
};
