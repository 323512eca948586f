#pragma once
// A simulated ticket on white paper with fixed sample data, following the
// ticket switches: what a receipt would show, not data of the business.

#include "presentation/widgets/ui/ui_superficie.h"

#include "domain/entities/printer_settings.h"

class QVBoxLayout;

class TicketPreviewWidget : public UiSuperficie {
    Q_OBJECT
public:
    TicketPreviewWidget(PrinterSettings settings, QString nombreNegocio, QString telefono, QString cajero,
                        QWidget* parent = nullptr);

    void setDatos(const PrinterSettings& settings, const QString& nombreNegocio, const QString& telefono,
                  const QString& cajero);
    // The texts shown, top to bottom (one entry per row; row cells joined by " | ").
    QStringList lineas() const { return lineas_; }
    // The logo drawn in grey levels, 60 × 60 at most; null without a chosen file.
    static QImage logoGris(const QString& path);

private:
    void render();
    PrinterSettings settings_;
    QString negocio_, telefono_, cajero_;
    QVBoxLayout* col_ = nullptr;
    QStringList lineas_;
};
