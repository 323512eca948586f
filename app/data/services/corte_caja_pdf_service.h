#pragma once
// The audit report of one cash-register session as a PDF: US Letter, header and
// "Página n de N" footer on every page, the balance of the session, its exits,
// refunds and entries, and the signatures. Fonts come from the program's own
// assets; the only request is the business logo (http/https, at most 2 s, and
// the report is built without it when it fails).

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

#include "domain/entities/negocio.h"
#include "domain/entities/reporte_corte_caja.h"

class CorteCajaPdfService {
public:
    static constexpr int kLogoTimeoutMs = 2000;

    static QCoro::Task<QByteArray> generateCortePdfBytes(ReporteCorteCaja reporte, std::optional<Negocio> negocio);
    // Same, with the logo already at hand (or none) and a fixed issue time.
    static QByteArray generarPdf(const ReporteCorteCaja& reporte, const std::optional<Negocio>& negocio,
                                 const QImage& logo, const QDateTime& emision);
    // The image at a trimmed http/https address, when it answers 200 with a body within the time-out.
    static QCoro::Task<QImage> descargarLogo(QString url, int timeoutMs = kLogoTimeoutMs);

    // The default installed printer (else the first) prints the document under the job name.
    static QCoro::Task<> printReport(QByteArray bytes, QString jobName);
    // Downloads folder, else documents folder; answers the full path.
    static QCoro::Task<QString> savePdfLocally(QByteArray bytes, std::optional<QString> nombreNegocio, QString shiftCode);
    static QCoro::Task<> sharePdf(QByteArray bytes, std::optional<QString> nombreNegocio, QString shiftCode);

    // "T-" and the first five characters of the session id, upper-cased.
    static QString shiftCode(const QString& idCorte);
    // Lower-case a–z/0–9 slug, every other run becomes one "_" (also names the restock report's files).
    static QString formatFilename(const QString& texto);
    static QString nombreArchivoGuardado(const std::optional<QString>& nombreNegocio, const QString& shiftCode,
                                         const QDateTime& ahora);
    // "Reporte de Corte de Turno ABC12 - Tacos Don Pepe"; no " - " part without a name.
    static QString asuntoCompartido(const QString& shiftCode, const std::optional<QString>& nombreNegocio);
    static QString nombreArchivoCompartido(const QString& shiftCode, const QDateTime& ahora);
};
