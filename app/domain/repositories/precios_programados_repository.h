/*
 * Abstract interface for listing, creating, editing, switching and deleting price rules. A new
 * rule is described by NuevaRegla, which has no id; crearRegla answers a ReglaPrecioProgramado,
 * the type actualizarRegla takes for later edits.
 */
#pragma once
// Scheduled price rules.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include "domain/entities/regla_precio_programado.h"
#include "domain/enums/momento_aplicacion_precio.h"
#include "domain/enums/tipo_ajuste_precio.h"
#include "domain/enums/unidad_calculo_precio.h"

class PreciosProgramadosRepository {
public:
    virtual ~PreciosProgramadosRepository() = default;

    // The settings of a rule not stored yet.
    struct NuevaRegla {
        QString nombre{};
        TipoAjustePrecio tipoAjuste = TipoAjustePrecio::aumento;
        UnidadCalculoPrecio unidadCalculo = UnidadCalculoPrecio::porcentaje;
        double valor = 0;
        // Holds all of 1 to 7, so a rule left at its defaults covers the whole week; shorten the
        // list to restrict the days.
        QList<int> diasSemana = {1, 2, 3, 4, 5, 6, 7};
        // HH:mm text; together with horaFin the defaults span 00:00 to 23:59, the full day at
        // minute precision.
        QString horaInicio = QStringLiteral("00:00");
        QString horaFin = QStringLiteral("23:59");
        MomentoAplicacionPrecio momentoAplicacion = MomentoAplicacionPrecio::alOrdenar;
        bool aplicaPos = true;
        bool aplicaB2c = true;
        QStringList idsCategorias{};
        QStringList idsProductos{};
    };

    // Newest created first.
    virtual QCoro::Task<QList<ReglaPrecioProgramado>> getReglas(QString idNegocio) = 0;
    virtual QCoro::Task<ReglaPrecioProgramado> crearRegla(NuevaRegla regla, QString idNegocio) = 0;
    virtual QCoro::Task<ReglaPrecioProgramado> actualizarRegla(ReglaPrecioProgramado regla) = 0;
    virtual QCoro::Task<> toggleActivo(QString idRegla, bool activo) = 0;
    virtual QCoro::Task<> eliminarRegla(QString idRegla) = 0;
};
