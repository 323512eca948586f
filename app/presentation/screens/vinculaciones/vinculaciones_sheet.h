#pragma once
// The menu from which an administrator connects other devices to the business.
// Stateless: a card closes the hub and opens the sheet that does the work.

#include <QCoro/QCoroTask>

#include "presentation/screens/vinculaciones/vincular_monitor_sheet.h"
#include "presentation/widgets/bottom_sheet.h"

class CartSyncProvider;
class CloudFunctions;

class VinculacionesSheet : public BottomSheet {
    Q_OBJECT
public:
    enum Opcion { carrito = 1, terminal = 2, monitor = 3 };

    explicit VinculacionesSheet(QWidget* parent = nullptr);

    // monitores: what the web-monitor sheet reads and writes.
    static QCoro::Task<> show(CartSyncProvider& cartSync, CloudFunctions* functions,
                              VincularMonitorSheet::Fuentes monitores);
};
