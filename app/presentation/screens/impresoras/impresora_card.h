#pragma once
// One configured printer: type icon, name, role chip, address; "Probar" prints
// the test page (with the cook's name and routed products for a kitchen
// printer) and the pencil opens the form.

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <functional>

#include "domain/entities/printer_config.h"

class CatalogoProvider;
class EmpleadosProvider;
class PrintersProvider;
class QLabel;
class QPushButton;
class IconBtn;

class ImpresoraCard : public QFrame {
    Q_OBJECT
public:
    ImpresoraCard(PrinterConfig printer, PrintersProvider& printers, const EmpleadosProvider* empleados,
                  const CatalogoProvider* catalogo, std::function<void()> onEdit, QWidget* parent = nullptr);

    const PrinterConfig& printer() const { return printer_; }
    QPushButton* probarButton() const { return probar_; }
    IconBtn* editButton() const { return editar_; }
    bool testing() const { return testing_; }

    QCoro::Task<> _hacerPrueba();

    // "Cajero/Caja", "Cocina (Espejo)", "Tickets y Comandas".
    static QString rolTexto(PrinterRole rol);
    static QRgb rolColor(PrinterRole rol);
    // The symbol of a connection type (network, Bluetooth, USB).
    static QString iconoTipo(PrinterType type);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    PrinterConfig printer_;
    PrintersProvider& printers_;
    const EmpleadosProvider* empleados_;
    const CatalogoProvider* catalogo_;
    std::function<void()> onEdit_;
    QLabel* nombre_ = nullptr;
    QPushButton* probar_ = nullptr;
    IconBtn* editar_ = nullptr;
    bool testing_ = false;
};
