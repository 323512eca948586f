#pragma once
// The finance console's exports: the CSV of the movements in view (UTF-8 with its
// byte-order mark, written to the temporary folder and handed to the share sheet),
// the 32-column ticket of the period's totals and breakdowns, its printer bytes,
// and the clipboard.
//
// CSV fields are written so that no value can shift a column or run as a formula:
// a field holding ";", a double quote or a line break is quoted with its quotes
// doubled, and a text field starting with "=", "+", "-" or "@" gets a "'" first.

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"

using ErpSumas = QList<std::pair<QString, double>>;

struct ErpTicketDatos {
    QList<ErpCategoria> categorias;
    ErpSumas gastosPorCategoria;
    ErpSumas ingresosPorCategoria;
    QString cuenta;
    QString negocio;
    double balanceNeto = 0;
    double totalGastos = 0;
    double totalIngresos = 0;
    QString periodo;
};

class ErpReporteService {
public:
    static ErpReporteService& instance();

    QString generarCsvString(const QList<ErpCategoria>& categorias, const QList<GrupoNegocio>& grupos,
                             const QString& cuenta, const QString& periodo, const QList<ErpTransaccion>& movimientos,
                             const QDateTime& ahora) const;
    // "reporte_erp_<cuenta>_<yyyyMMdd_HHmm>.csv".
    static QString nombreArchivo(const QString& cuenta, const QDateTime& ahora);
    // The file's path, or none when writing or sharing failed (logged).
    QCoro::Task<std::optional<QString>> exportarYCompartirCsv(QList<ErpCategoria> categorias, QList<GrupoNegocio> grupos,
                                                              QString cuenta, QString periodo,
                                                              QList<ErpTransaccion> movimientos);

    QString generarTicketTermicoTexto(const ErpTicketDatos& d, const QDateTime& ahora) const;
    // The ticket for a 58 mm printer, cut at its end.
    static QByteArray ticketEscPos(const QString& ticket);
    QCoro::Task<> copiarResumenAlPortapapeles(QString texto);

private:
    ErpReporteService() = default;
};
