#pragma once
// The options of the restock report sheet and the rows they give from the
// catalogue: which products, in which order, how many, and whether each
// active price variant gets a row of its own.

#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"
#include "domain/entities/stock_report_item.h"

enum class CriterioOrdenStock { menorAMayor, alfabetico, mayorAMenor };
QString etiqueta(CriterioOrdenStock criterio);

struct InformeStockOpciones {
    int topN = 30;  // 0 keeps every row
    CriterioOrdenStock criterio = CriterioOrdenStock::menorAMayor;
    bool soloControlStock = true;
    bool soloBajosOAgotados = false;
    bool desglosarVariantes = true;

    static const QList<int>& opcionesTopN();  // 15, 30, 50, 100, 0

    QList<StockReportItem> filtrarYOrdenar(const QList<Producto>& productos, const QList<Categoria>& categorias) const;
};
