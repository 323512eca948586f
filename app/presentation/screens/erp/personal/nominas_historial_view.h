#pragma once
// The settled payrolls as one painted list (thousands of rows paint only what shows):
// each row the card of one payroll, with its reprint button.

#include <QtWidgets/QListView>

#include "domain/entities/nomina.h"

class NominasProvider;

class NominasHistorialView : public QListView {
    Q_OBJECT
public:
    explicit NominasHistorialView(NominasProvider& nominas, QWidget* parent = nullptr);
    static constexpr int kAltoFila = 150;
    // The reprint button's place inside a row's rectangle.
    static QRect botonImprimir(const QRect& fila);
    static const QString kTooltipImprimir;
    // The payment time as the card shows it: "30 jun, 23:30".
    static QString textoFechaPago(const Nomina& nomina);

signals:
    void reimprimir(const Nomina& nomina);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    NominasProvider& nominas_;
};
