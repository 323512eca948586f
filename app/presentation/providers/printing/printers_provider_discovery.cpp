// The scans that list the USB printers and Bluetooth devices a new printer can
// be bound to, and the connection test page.

#include "presentation/providers/printing/printers_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QTimer>

#include "core/printing/print_service.h"
#include "core/printing/print_text.h"
#include "data/services/printer_transport.h"
#include "data/services/spooler_maintenance.h"
#include "domain/errors/error_text.h"
#include "engine/event_channel.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;

namespace {
}  // namespace

// Runs the printer search and keeps its shared state: the device list, the scanning flag, the live
// subscription and the time limit. A start method passes a kind and a limit to iniciarEscaneo,
// which clears the old scan, subscribes to the backend and, for USB, also asks for the installed
// printers. Both sources append to one list, which they keep free of repeats. Callbacks that
// arrive late compare their scan number with the current one, so an old scan cannot end or fill a
// newer one. The scan ends by time limit, error, completion or request through stopBluetoothScan.
QString PrintersProvider::_normalize(const QString& text) { return PrintText::normalize(text); }

// When both entries have names, the names alone decide: "EPSON" repeats "Epson", while two
// different names sharing an address are both kept. Addresses are compared only if a name is
// missing on either side. For USB events the name stands in for an empty address.
void PrintersProvider::agregarDescubierto(const QVariant& evento, bool direccionPorNombre) {
    const QVariantMap m = evento.toMap();
    DiscoveredPrinter d;
    d.name = m.value(u"name"_s).toString();
    d.address = m.value(u"address"_s).toString();
    if (direccionPorNombre && d.address.isEmpty()) d.address = d.name;
    for (const DiscoveredPrinter& e : discoveredDevices_) {
        if (!d.name.isEmpty() && !e.name.isEmpty()) {
            if (d.name.compare(e.name, Qt::CaseInsensitive) == 0) return;
        } else if (!d.address.isEmpty() && d.address == e.address) {
            return;
        }
    }
    discoveredDevices_.append(d);
    emit changed();
}

void PrintersProvider::iniciarEscaneo(RawPrinterKind kind, int limiteMs) {
    // Raising the number first makes callbacks captured by the previous scan fail their
    // comparison.
    const int escaneo = ++escaneo_;
    discoveredDevices_.clear();
    isScanning_ = true;
    scanSubscription_.reset();
    // One time limit per scan: a stopped scan's limit never ends a later one.
    scanTimer_ = std::make_unique<QTimer>();
    scanTimer_->setSingleShot(true);
    connect(scanTimer_.get(), &QTimer::timeout, this, [this, escaneo] {
        if (isScanning_ && escaneo_ == escaneo) stopBluetoothScan();
    });
    scanTimer_->start(limiteMs);
    emit changed();

    const bool usb = kind == RawPrinterKind::usb;
    // Stopped queues are enabled again; nothing waits for it.
    if (usb) transport().spooler().repairQueues();
    // Not awaited: the installed names arrive beside the discovery events, in either order.
    if (usb) listarInstaladas(escaneo);
    if (!usb && !transport().backend().bluetoothAvailable()) {
        Registro::advertencia(u"[PrintersProvider] Bluetooth no disponible en este equipo."_s);
        stopBluetoothScan();
        return;
    }
    scanSubscription_ = transport().backend().discover(kind);
    if (!scanSubscription_) {
        Registro::advertencia(usb ? u"[PrintersProvider] Error en escaneo USB: el servicio de impresión no está disponible"_s
                    : u"[PrintersProvider] Error en escaneo Bluetooth: el servicio de impresión no está disponible"_s);
        stopBluetoothScan();
        return;
    }
    connect(scanSubscription_.get(), &EventSubscription::event, this,
            [this, usb](const QVariant& v) { agregarDescubierto(v, usb); });
    connect(scanSubscription_.get(), &EventSubscription::error, this,
            [this, usb, escaneo](const QString& code, const QString& message, const QVariant&) {
                Registro::advertencia((usb ? u"[PrintersProvider] Error en escaneo USB: "_s
                             : u"[PrintersProvider] Error en escaneo Bluetooth: "_s) +
                        (message.isEmpty() ? code : message));
                // The stop is put off to the next event loop turn because stopBluetoothScan
                // destroys the subscription that is emitting this signal. The number is compared
                // again then, since a new scan may have started meanwhile.
                if (escaneo_ == escaneo) QTimer::singleShot(0, this, [this, escaneo] {
                    if (escaneo_ == escaneo && isScanning_) stopBluetoothScan();
                });
            });
    connect(scanSubscription_.get(), &EventSubscription::done, this, [this, escaneo] {
        // Nothing more will be found: the scan ends with what it has.
        QTimer::singleShot(0, this, [this, escaneo] {
            if (escaneo_ == escaneo && isScanning_) stopBluetoothScan();
        });
    });
}

QCoro::Task<> PrintersProvider::listarInstaladas(int escaneo) {
    QPointer<PrintersProvider> self(this);
    try {
        const QStringList instaladas = co_await transport().backend().installedUsbPrinters();
        // The provider may have been destroyed during the wait, so self is tested before the
        // member is read. Names belonging to a replaced scan are dropped.
        if (!self || escaneo_ != escaneo) co_return;
        for (const QString& nombre : instaladas) {
            // Discovery may already have listed this printer, so the name is matched without
            // regard to case, as agregarDescubierto does.
            const bool ya = std::any_of(discoveredDevices_.begin(), discoveredDevices_.end(), [&nombre](const auto& d) {
                return d.name.compare(nombre, Qt::CaseInsensitive) == 0;
            });
            if (ya) continue;
            DiscoveredPrinter d;
            d.name = nombre;
            d.address = nombre;
            discoveredDevices_.append(d);
            emit changed();
        }
    } catch (const std::exception& e) {
        if (self) Registro::advertencia(u"[PrintersProvider] No se pudo leer la lista de impresoras instaladas: "_s + errorText(e));
    }
}

bool PrintersProvider::bluetoothDisponible() { return transport().backend().bluetoothAvailable(); }

void PrintersProvider::startUsbScan() { iniciarEscaneo(RawPrinterKind::usb, kUsbScanMs); }

void PrintersProvider::startBluetoothScan() { iniciarEscaneo(RawPrinterKind::bluetooth, kBluetoothScanMs); }

// Ends a scan of either kind. The devices found stay in the list until the next scan clears it.
void PrintersProvider::stopBluetoothScan() {
    scanSubscription_.reset();
    scanTimer_.reset();
    isScanning_ = false;
    emit changed();
}

QCoro::Task<> PrintersProvider::sendTestPrint(PrinterConfig printer, TestPageOptions options) {
    // The page is built before printer is moved into _sendBytes; in the other order it would read
    // a moved-from configuration.
    QByteArray bytes = PrintService::instance().generateTestPage(printer, options);
    co_await _sendBytes(std::move(printer), std::move(bytes));
}
