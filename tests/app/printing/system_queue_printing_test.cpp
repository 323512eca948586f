// USB and system printers through print queues of a private cupsd: a receipt
// reaches the file of a working queue byte for byte; a queue whose job fails
// is reported with the spooler's message, never as printed; the upkeep before
// a send and the scan's repair put stopped queues back to work.

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <cups/ipp.h>

#include "core/platform/cups_printer_backend.h"
#include "core/platform/cups_spooler.h"
#include "core/platform/cups_spooler_maintenance.h"
#include "core/printing/print_service.h"
#include "data/services/printer_transport.h"
#include "data/services/raw_printer_backend.h"
#include "engine/event_channel.h"
#include "escpos_decoder.h"
#include "private_cupsd.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

const QString kSpoolerMessage =
    u"Windows Spooler reportó error al comunicar con el hardware de la impresora. Verifica que la impresora esté "
    "encendida y conectada."_s;

// No printer devices on this machine: every road but the queues is closed.
class NoDevices : public RawPrinterBackend {
public:
    QCoro::Task<std::optional<int>> connect(RawPrinterKind, QString) override { co_return std::nullopt; }
    QCoro::Task<bool> send(int, QByteArray) override { co_return false; }
    QCoro::Task<> disconnect(int) override { co_return; }
    QCoro::Task<> sendNetwork(QString, int, QByteArray) override { co_return; }
    QCoro::Task<QStringList> installedUsbPrinters() override { co_return QStringList{}; }
    bool bluetoothAvailable() const override { return false; }
    std::unique_ptr<EventSubscription> discover(RawPrinterKind) override { return nullptr; }
};

QByteArray receipt() {
    PrintService service([] { return QDateTime(QDate(2026, 3, 14), QTime(13, 40)); }, PrintLinks{});
    DetalleVenta d;
    d.idDetalle = u"d1"_s;
    d.cantidad = 2;
    d.subtotal = 60;
    Venta v;
    v.folio = u"7731"_s;
    v.creadoEn = QDateTime(QDate(2026, 3, 14), QTime(13, 40));
    v.estadoVenta = EstadoVenta::pagada;
    v.metodoPago = MetodoPago::efectivo;
    v.subtotal = v.total = 60;
    v.montoRecibido = 100;
    v.cambio = 40;
    v.detalles = {d};
    CashierReceiptInput in;
    in.venta = v;
    DetalleVentaDraft t;
    t.nombreProducto = u"Taco al pastor"_s;
    in.drafts.insert(u"d1"_s, t);
    in.nombreNegocio = u"Taquería Cola Local"_s;
    return service.generateCashierReceiptBytes(in);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SystemQueues : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cupsd_ = new PrivateCupsd();
        if (!cupsd_->running()) return;
        // "recibos" writes to a file; "atascada" fails its jobs, which stops it.
        cupsd_->addQueue(u"recibos"_s, u"archivo:"_s + cupsd_->path(u"out/recibos.bin"_s));
        cupsd_->addQueue(u"atascada"_s, u"falla:"_s);
    }
    static void TearDownTestSuite() {
        delete cupsd_;
        cupsd_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(cupsd_->running()) << cupsd_->error().toStdString();
        spooler = std::make_shared<CupsSpooler>(cupsd_->server());
        backend = std::make_shared<CupsPrinterBackend>(std::make_shared<NoDevices>(), spooler);
        upkeep = std::make_unique<CupsSpoolerMaintenance>(spooler);
        // A loaded machine may take a while to run the job; the check ends as soon as it does.
        upkeep->setCheckBound(std::chrono::seconds(30));
        transport = std::make_unique<PrinterTransport>(*backend, *upkeep);
    }
    QString send(const QString& address, const QByteArray& bytes) {
        try {
            await(transport->sendToUsbPrinter(address, u"Caja"_s, bytes), std::chrono::seconds(60));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    static PrivateCupsd* cupsd_;
    std::shared_ptr<CupsSpooler> spooler;
    std::shared_ptr<CupsPrinterBackend> backend;
    std::unique_ptr<CupsSpoolerMaintenance> upkeep;
    std::unique_ptr<PrinterTransport> transport;
};

PrivateCupsd* SystemQueues::cupsd_ = nullptr;

TEST_F(SystemQueues, QueuesAreTheInstalledUsbPrinters) {
    const QStringList installed = await(backend->installedUsbPrinters());
    EXPECT_TRUE(installed.contains(u"recibos"_s));
    EXPECT_TRUE(installed.contains(u"atascada"_s));
}

TEST_F(SystemQueues, ReceiptReachesTheQueuesFileByteForByte) {
    const QByteArray bytes = receipt();
    // The configured name differs in case; the queue is found all the same.
    EXPECT_EQ(send(u"RECIBOS"_s, bytes), QString());
    EXPECT_TRUE(testing_support::waitUntil([&] { return readAll(cupsd_->path(u"out/recibos.bin"_s)).size() >= bytes.size(); },
                                           std::chrono::seconds(30)));
    const QByteArray printed = readAll(cupsd_->path(u"out/recibos.bin"_s));
    EXPECT_EQ(printed, bytes);
    EXPECT_TRUE(EscPosDecoder::lines(printed).join(u'\n').contains(u"7731"_s));
    EXPECT_EQ(EscPosDecoder::findText(printed, u"Taco al pastor"_s).kind, EscPosRecord::Kind::text);
}

TEST_F(SystemQueues, FailedJobIsReportedAndTheQueueIsRepairedBeforeTheNextSend) {
    EXPECT_EQ(send(u"atascada"_s, receipt()), kSpoolerMessage) << cupsd_->errorLog().right(2000).toStdString();
    // The job stays stuck and the queue stopped until the next send's upkeep.
    EXPECT_TRUE(spooler->queueStopped(u"atascada"_s));
    const int stuck = spooler->lastJob(u"atascada"_s);
    EXPECT_EQ(send(u"atascada"_s, receipt()), kSpoolerMessage);
    EXPECT_NE(spooler->lastJob(u"atascada"_s), stuck);
    EXPECT_EQ(spooler->jobState(stuck), CupsSpooler::JobState::failed);  // cancelled by the upkeep
}

TEST_F(SystemQueues, UpkeepCancelsStuckJobsAndEnablesTheQueue) {
    ASSERT_TRUE(cupsd_->addQueue(u"reparable"_s, u"falla:"_s));
    EXPECT_EQ(send(u"reparable"_s, receipt()), kSpoolerMessage);
    const int stuck = spooler->lastJob(u"reparable"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return spooler->queueStopped(u"reparable"_s); }));
    // The printer is mended (its output reachable again); the next send's upkeep
    // cancels the stuck job and enables the queue, and the receipt prints.
    ASSERT_TRUE(cupsd_->addQueue(u"reparable"_s, u"archivo:"_s + cupsd_->path(u"out/reparable.bin"_s), false));
    ASSERT_TRUE(spooler->queueStopped(u"reparable"_s));  // re-pointing left it stopped
    const QByteArray bytes = receipt();
    EXPECT_EQ(send(u"reparable"_s, bytes), QString());
    EXPECT_EQ(spooler->jobState(stuck), CupsSpooler::JobState::failed);  // cancelled, not printed later
    EXPECT_TRUE(testing_support::waitUntil([&] { return readAll(cupsd_->path(u"out/reparable.bin"_s)) == bytes; },
                                           std::chrono::seconds(30)));
}

TEST_F(SystemQueues, ScanRepairEnablesStoppedQueues) {
    ASSERT_TRUE(cupsd_->addQueue(u"pausada"_s, u"archivo:"_s + cupsd_->path(u"out/pausada.bin"_s)));
    ASSERT_TRUE(cupsd_->stopQueue(u"pausada"_s));
    ASSERT_EQ(cupsd_->queueState(u"pausada"_s), int(IPP_PSTATE_STOPPED));
    await(upkeep->repairQueues());
    EXPECT_TRUE(testing_support::waitUntil([&] { return cupsd_->queueState(u"pausada"_s) == int(IPP_PSTATE_IDLE); }))
        << cupsd_->queueState(u"pausada"_s);
}

}  // namespace
