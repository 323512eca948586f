#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>

class QPrinter;

// Renders every page of a PDF document onto a printer, scaled to fit the
// page. Returns an empty text on success, else the reason in Spanish.
class PdfPrinter {
public:
    static QString print(const QByteArray& pdf, QPrinter& printer);
};
