#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

// The installed printers and printing of PDF documents.
class PdfPrinting {
public:
    struct Printer {
        QString name;
        QString model;
        QString location;
        bool isDefault = false;
        bool isAvailable = true;
    };
    static QCoro::Task<QList<Printer>> listPrinters();
    // Throws PlatformException ("printer_not_found", "print_failed").
    static QCoro::Task<> printPdf(QString printerName, QByteArray pdf, QString documentName);
};
