#pragma once
// One waste record: reason, product and variant, loss and quantity × cost, notes,
// date, who recorded it and whether it took stock; its menu deletes it (giving the
// stock back when the record took it).

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include "domain/entities/erp_merma.h"

class ErpMermasProvider;
class QPushButton;

class MermaCard : public QFrame {
    Q_OBJECT
public:
    MermaCard(ErpMerma merma, ErpMermasProvider& mermas, QWidget* parent = nullptr);

    const ErpMerma& merma() const { return merma_; }
    QPushButton* botonMenu() const { return menu_; }
    // A reason's accent colour and glyph.
    static QColor acentoMotivo(ErpMotivoMerma motivo);
    static QString iconoMotivo(ErpMotivoMerma motivo);
    // The delete question's text.
    static QString textoConfirmacion(const ErpMerma& m);
    QCoro::Task<> confirmarEliminacion();

private:
    ErpMerma merma_;
    ErpMermasProvider& mermas_;
    QPushButton* menu_;
    bool eliminando_ = false;
};
