/*
 * Declares the printer sheet, which keeps three kinds of state side by side: the printer being
 * edited, the values chosen in the form, and the progress of a test or save. The public setters
 * and coroutines are the same ones the buttons call, so code that drives the sheet directly
 * follows the same path as a user. The accessors expose the widgets without giving up ownership.
 */
#pragma once
// Create or edit one printer: name, connection type, paper, the IP and port of
// a network printer or the device found by a USB or Bluetooth scan; a test page
// from the form as it is, save and delete.

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/printer_config.h"
#include "presentation/widgets/bottom_sheet.h"

class PrintersProvider;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class UiAviso;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class ImpresoraFormSheet : public BottomSheet {
    Q_OBJECT
public:
    ImpresoraFormSheet(PrintersProvider& printers, std::optional<PrinterConfig> printer, QWidget* parent = nullptr);

    // Form state.
    const QString& address() const { return _address; }
    PrinterType type() const { return _type; }
    const QString& paperWidth() const { return _paperWidth; }
    bool testing() const { return testing_; }
    const std::optional<QString>& resultado() const { return resultado_; }

    QLineEdit* nameField() const { return nombre_; }
    QLineEdit* ipField() const { return ip_; }
    QLineEdit* portField() const { return puerto_; }
    QAbstractButton* typeButton(PrinterType type) const;
    QAbstractButton* paperButton(const QString& paper) const;
    QPushButton* scanButton() const { return escanear_; }
    QListWidget* deviceList() const { return dispositivos_; }
    QPushButton* testButton() const { return probar_; }
    QPushButton* saveButton() const { return guardar_; }
    // Null when the sheet creates a new printer.
    QPushButton* deleteButton() const { return eliminar_; }
    UiAviso* resultBox() const { return resultadoBox_; }
    QLabel* emptyDevicesLabel() const { return vacio_; }

    void setType(PrinterType type);
    void setPaper(const QString& paper);
    // row counts in the provider's list of discovered devices; out of range does nothing.
    void pickDevice(int row);
    QCoro::Task<> _guardar();
    QCoro::Task<> _eliminar();
    QCoro::Task<> _probarImpresion();

    QSize sizeHint() const override;

private:
    bool validar();
    PrinterConfig armar(bool paraPrueba) const;
    void render();
    void renderDispositivos();
    QString etiquetaPorDefecto() const;

    // Not owned; must outlive the sheet.
    PrintersProvider& printers_;
    // Empty means a new printer. It keeps the values the sheet was opened with and is not updated
    // by the form.
    std::optional<PrinterConfig> printer_;
    // Only seeds the name field; the current name is the text in nombre_.
    QString _name;
    PrinterType _type = PrinterType::network;
    // The stored address or the device picked from a scan. A typed IP stays in ip_ and is not
    // copied here.
    QString _address;
    int _port = 9100;
    QString _paperWidth;
    bool testing_ = false;
    bool guardando_ = false;
    // Text of the last finished test; empty before the first and while one runs. resultadoOk_ has
    // meaning only when this is set.
    std::optional<QString> resultado_;
    bool resultadoOk_ = false;

    QWidget* contenido_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QLabel* nombreError_ = nullptr;
    QButtonGroup* tipos_ = nullptr;
    QButtonGroup* papeles_ = nullptr;
    QWidget* red_ = nullptr;
    QLineEdit* ip_ = nullptr;
    QLineEdit* puerto_ = nullptr;
    QLabel* ipError_ = nullptr;
    QLabel* puertoError_ = nullptr;
    QWidget* escaneo_ = nullptr;
    QLabel* escaneoTitulo_ = nullptr;
    QLabel* sinBluetooth_ = nullptr;
    QPushButton* escanear_ = nullptr;
    QListWidget* dispositivos_ = nullptr;
    QLabel* vacio_ = nullptr;
    QPushButton* probar_ = nullptr;
    UiAviso* resultadoBox_ = nullptr;
    QPushButton* eliminar_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
