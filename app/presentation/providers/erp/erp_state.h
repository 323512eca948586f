#pragma once
// What the finance console holds for one business: its groups, its category
// tree, its movements, the group context and the period window.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"
#include "presentation/providers/erp/erp_periodo_filtro.h"

enum class ErpStatus { initial, loading, loaded, error };

struct ErpState {
    ErpStatus status = ErpStatus::initial;
    QString idNegocio{};  // empty: no business loaded
    QList<GrupoNegocio> grupos{};
    QList<ErpCategoria> categorias{};  // principal and sub-categories together
    QList<ErpTransaccion> transacciones{};  // those recorded here since the last load first
    // Period window.
    ErpPeriodoFiltro filtroPeriodo = ErpPeriodoFiltro::mes;
    QDateTime fechaReferencia{};
    bool filtroTodos = false;
    std::optional<QDateTime> fechaInicio{};
    std::optional<QDateTime> fechaFin{};
    // Group context; none: the consolidated view, "Total".
    std::optional<QString> idGrupoSeleccionado{};
};
