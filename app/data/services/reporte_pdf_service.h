#pragma once
// The product-sales report as a PDF: a plain sales report, or a partner
// settlement (a partner chosen or a commission above 0) with its split card and
// signatures. US Letter, margin 32; header, footer and the table's header row
// repeat on every page. The only request is the business logo (http/https,
// 4 s); a failed logo never fails the document.

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

#include "domain/entities/negocio.h"
#include "domain/entities/reporte_producto_item.h"
#include "domain/entities/socio_negocio.h"

class ReportePdfService {
public:
    static constexpr int kLogoTimeoutMs = 4000;

    static QCoro::Task<QByteArray> generateReportePdfBytes(QDateTime fin, QDateTime inicio,
                                                           QList<ReporteProductoItem> filas,
                                                           std::optional<Negocio> negocio,
                                                           std::optional<SocioNegocio> socio, double porcentaje);
    // Same, with the logo at hand (or a null image) and a fixed moment of generation.
    static QByteArray generarPdf(const QDateTime& fin, const QDateTime& inicio, const QList<ReporteProductoItem>& filas,
                                 const std::optional<Negocio>& negocio, const std::optional<SocioNegocio>& socio,
                                 double porcentaje, const QImage& logo, const QDateTime& generado);

    // The print job "<nombre>.pdf" on this machine's printer.
    static QCoro::Task<> imprimirReportePdf(QString nombre, QByteArray bytes);
    // Written to the downloads folder (else the documents folder) as "<nombre>.pdf"; its path.
    static QString guardarReportePdf(const QString& nombre, const QByteArray& bytes);
    // Written to the temporary folder as "<nombre>.pdf", then handed to the share facility.
    static QCoro::Task<> compartirReportePdf(QString nombre, QByteArray bytes);

    // The caller's base name, with every character a file name cannot hold as "_".
    static QString nombreArchivo(const QString& base);
    static QString dinero(double monto);      // "$1,234.50", "-$3.00"
    static QString cantidad(double valor);    // "3", "2.50"
    static QString fechaHora(const QDateTime& momento);  // "05/03/2025 18:40"
};
