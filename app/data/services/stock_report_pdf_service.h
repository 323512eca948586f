#pragma once
// The restock report as a PDF ("INFORME DE RESURTIDO DE STOCK"): US Letter,
// header and footer on every page, one table row per item. Its fonts come
// from the program's own assets; nothing is fetched.

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/stock_report_item.h"

class StockReportPdfService {
public:
    // Folder of the bundled fonts (Inter Regular/Bold/SemiBold and the mono face).
    static void setFontsDir(const QString& dir);
    static QString fontsDir();

    // Throws when a font cannot be loaded.
    static QCoro::Task<QByteArray> generatePdf(QString ordenLabel, QList<StockReportItem> items, QString nombreNegocio,
                                               QString generadoPor);
    // Same, at a fixed time (tests).
    static QByteArray generatePdfAt(const QString& ordenLabel, const QList<StockReportItem>& items,
                                    const QString& nombreNegocio, const QString& generadoPor, const QDateTime& ahora);
    // The downloads folder, else the documents folder; answers the full path.
    static QCoro::Task<QString> savePdfLocally(QByteArray pdf, QString nombreNegocio);
    static QCoro::Task<> sharePdf(QByteArray pdf, QString nombreNegocio);
    // Opens the document in the desktop's viewer, from which it is printed.
    static QCoro::Task<> printReport(QString ordenLabel, QList<StockReportItem> items, QString nombreNegocio,
                                     QString generadoPor);

    // "Informe_Stock_<negocio reducido>_<yyyyMMdd_HHmm>.pdf"
    static QString fileName(const QString& nombreNegocio, const QDateTime& ahora);
    static QString formatFilename(const QString& texto);
};
