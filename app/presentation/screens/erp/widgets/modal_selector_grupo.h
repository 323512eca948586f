#pragma once
// The group picker of the finance console: "Total Consolidado" or one group; the
// choice goes into the console holder. A centred dialog at 750 logical pixels or
// more, a bottom sheet below.

#include <QCoro/QCoroTask>

#include "presentation/widgets/adaptive_content.h"

class ErpProvider;
class QPushButton;

class ModalSelectorGrupo : public AdaptiveContent {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* context, ErpProvider& erp);

    explicit ModalSelectorGrupo(ErpProvider& erp, QWidget* parent = nullptr);
    // The tiles in order: "Total Consolidado" first, then one per group.
    QList<QPushButton*> tiles() const { return tiles_; }
    QPushButton* botonAdministrar() const { return administrar_; }

    static constexpr int kAdministrar = 2;

private:
    ErpProvider& erp_;
    QList<QPushButton*> tiles_;
    QPushButton* administrar_ = nullptr;
};
