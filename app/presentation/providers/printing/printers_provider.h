#pragma once
// The printers of the active business on this device: USB and Bluetooth printers
// kept in the device's preferences (stamped with this device's id), network
// printers shared by every device of the business through the realtime tree
// ("negocios/<id>/impresoras_red") and cached in the preferences. Also the ticket
// layout switches of the business.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "domain/entities/printer_config.h"
#include "domain/entities/printer_settings.h"

class DevicePreferences;
class RealtimeDatabase;
class DatabaseValueListener;

struct PrintersState {
    std::optional<QString> idNegocio;        // the bound business
    QList<PrinterConfig> localPrinters;      // USB and Bluetooth, insertion order
    QList<PrinterConfig> networkPrinters;    // shared order, else insertion order
    PrinterSettings settings;                // all on until loaded
    bool suscrito = false;                   // listening to the shared node
};

class PrintersProvider : public QObject {
    Q_OBJECT
public:
    // The business the token was asked for, used while none is bound.
    using NegocioSolicitado = std::function<std::optional<QString>()>;

    static constexpr const char* kDeviceIdKey = "cobalu_device_id";
    static constexpr const char* kLegacyConfigsKey = "cobalu_printer_configs";

    // db: none without the identity platform (network printers then stay local).
    PrintersProvider(DevicePreferences& prefs, RealtimeDatabase* db, NegocioSolicitado negocioSolicitado,
                     QObject* parent = nullptr);
    ~PrintersProvider() override;

    const PrintersState& state() const { return state_; }
    const QString& deviceId() const { return deviceId_; }
    const PrinterSettings& settings() const { return state_.settings; }
    // Network printers first (shared order), then this device's; one entry per id,
    // at the first position, with the last record given for it.
    QList<PrinterConfig> printers() const;
    // The screen kept for the messages of printing; none when it is gone.
    QWidget* context() const { return context_.data(); }

    // Binds the business (an empty id only notifies); the same business with a
    // live subscription changes nothing.
    void initPrintServer(QWidget* context, const QString& idNegocio);
    void limpiarPorCierreSesion();
    void dispose();

    QCoro::Task<> addPrinter(PrinterConfig printer);
    // A failed shared write ends with its error.
    QCoro::Task<> updatePrinter(PrinterConfig printer);
    QCoro::Task<> removePrinter(QString id);
    // The employee becomes the cashier of at most the chosen cashier printer and the
    // cook of at most the chosen kitchen printer.
    QCoro::Task<> asociarImpresorasAEmpleado(QString idEmpleado, std::optional<QString> idImpresoraCajero,
                                             std::optional<QString> idImpresoraCocina);
    QCoro::Task<> saveSettings(PrinterSettings settings);

    static QString configsKey(const QString& idNegocio);
    static QString settingsKey(const QString& idNegocio);
    static QString sharedPath(const QString& idNegocio);

signals:
    void changed();

private:
    void setState(PrintersState s);
    std::optional<QString> resolveIdNegocio();
    void loadFromPrefs(const QString& idNegocio, PrintersState& s) const;
    QCoro::Task<> savePrinters();
    void subscribe(const QString& idNegocio, PrintersState& s);
    void applySnapshot(const QVariant& value);
    PrinterConfig stamped(PrinterConfig printer) const;

    DevicePreferences& prefs_;
    RealtimeDatabase* db_;
    NegocioSolicitado negocioSolicitado_;
    QString deviceId_;
    PrintersState state_;
    QPointer<QWidget> context_;
    std::unique_ptr<DatabaseValueListener> subscription_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
