/*
 * Drives the desktop plugins over the message channels that the application uses, and the PDF
 * printer directly. Each fixture test registers the plugins it needs on its own messenger, calls
 * them from the application side and awaits the reply. Registration has to come first, since that
 * is what connects a plugin to its channel. A refusal arrives as a PlatformException and an
 * unhandled method as a MissingPluginException. Dialogs and event streams move only while the
 * event loop runs, so those tests poll with waitUntil.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/platform_exception.h"
#include "engine/plugin_registrar.h"
#include "pdf_printing/pdf_printer.h"
#include "plugins/plugin_registrations.h"
#include "test_support.h"

using testing_support::await;
using testing_support::waitUntil;
using Side = BinaryMessenger::Side;

namespace {

// GoogleTest builds a new fixture for each test, so registrations do not carry over. registrar
// keeps to the end of the list because it is given the addresses of messenger and view, which must
// be built before it and destroyed after it.
struct PluginFixture : ::testing::Test {
    BinaryMessenger messenger;
    QWidget view;
    PluginRegistrar registrar{QStringLiteral("test"), &messenger, &view};
    MethodChannel app(const char* name) { return MethodChannel(&messenger, QString::fromLatin1(name), Side::Application); }
};

QByteArray twoPagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Página 1"));
    writer.newPage();
    painter.drawText(100, 100, QStringLiteral("Página 2"));
    // Ending the painter makes the writer complete the document; without it the returned bytes
    // would be an unfinished PDF.
    painter.end();
    return bytes;
}

TEST_F(PluginFixture, UrlLauncherValidatesAddresses) {
    UrlLauncherPluginRegisterWithRegistrar(&registrar);
    auto ch = app("cobalu/url_launcher");
    EXPECT_TRUE(await(ch.invokeMethod(QStringLiteral("canLaunch"), QVariantMap{{QStringLiteral("url"), QStringLiteral("https://wa.me/5215555555555")}})).toBool());
    // Text without a scheme is answered with false, whereas launching an empty address below is an
    // error.
    EXPECT_FALSE(await(ch.invokeMethod(QStringLiteral("canLaunch"), QVariantMap{{QStringLiteral("url"), QStringLiteral("sin esquema")}})).toBool());
    EXPECT_THROW(await(ch.invokeMethod(QStringLiteral("launch"), QVariantMap{{QStringLiteral("url"), QString()}})), PlatformException);
}

TEST_F(PluginFixture, ConnectivityAnswersKindsAndStreamsTheCurrentOneFirst) {
    ConnectivityPluginRegisterWithRegistrar(&registrar);
    // This answer is the reference: the first event of the stream must give the same list.
    const QStringList kinds = await(app("cobalu/connectivity").invokeMethod(QStringLiteral("check"))).toStringList();
    ASSERT_FALSE(kinds.isEmpty());
    for (const QString& k : kinds)
        EXPECT_TRUE(QStringList({QStringLiteral("ethernet"), QStringLiteral("wifi"), QStringLiteral("other"), QStringLiteral("none")}).contains(k));
    auto sub = EventChannel(&messenger, QStringLiteral("cobalu/connectivity/status"), Side::Application).listen();
    QStringList first;
    QObject::connect(sub.get(), &EventSubscription::event, [&](const QVariant& v) { first = v.toStringList(); });
    ASSERT_TRUE(waitUntil([&] { return !first.isEmpty(); }));
    EXPECT_EQ(first, kinds);
}

TEST_F(PluginFixture, LocationSaysTheDesktopHasNoService) {
    LocationPluginRegisterWithRegistrar(&registrar);
    auto ch = app("cobalu/location");
    EXPECT_FALSE(await(ch.invokeMethod(QStringLiteral("isLocationServiceEnabled"))).toBool());
    try {
        await(ch.invokeMethod(QStringLiteral("getCurrentPosition")));
        FAIL();
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code, QStringLiteral("LOCATION_SERVICES_DISABLED"));
    }
}

TEST_F(PluginFixture, FileSelectorAnswersWhenTheDialogClosesAndNoneOnCancel) {
    FileSelectorPluginRegisterWithRegistrar(&registrar);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("menu.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // Finds the open file dialog among the top-level windows, or gives null. Checking visibility
    // leaves out a dialog that has closed but is not yet deleted. The cast gives both returns the
    // same type, which the lambda's deduced return type requires.
    auto findDialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
        return static_cast<QFileDialog*>(nullptr);
    };
    auto ch = app("cobalu/file_selector");
    // The reply comes only when the dialog closes, so the task is kept and awaited at the end.
    // Awaiting it here would block the very code that has to fill in the dialog.
    auto pending = ch.invokeMethod(QStringLiteral("openFile"),
        QVariantMap{{QStringLiteral("initialDirectory"), dir.path()},
                    {QStringLiteral("acceptedTypeGroups"), QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("PDF")},
                                                                                     {QStringLiteral("extensions"), QStringList{QStringLiteral("pdf")}}}}}});
    ASSERT_TRUE(waitUntil([&] { return findDialog() != nullptr; }));
    QFileDialog* dialog = findDialog();
    EXPECT_TRUE(dialog->nameFilters().join(QString()).contains(QStringLiteral("*.pdf")));
    // The dialog lists the folder asynchronously; type the name as a user would.
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The name is that of the line edit inside Qt's own dialog; a native system dialog would have
    // no such child.
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText(f.fileName());
    // accept() is protected in QFileDialog, so it is called by name through the meta-object
    // system.
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "accept"));
    EXPECT_TRUE(waitUntil([&] { return findDialog() == nullptr; })) << dialog->selectedFiles().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(await(std::move(pending)).toString(), f.fileName());

    auto cancelled = ch.invokeMethod(QStringLiteral("getDirectoryPath"));
    ASSERT_TRUE(waitUntil([&] { return findDialog() != nullptr; }));
    findDialog()->reject();
    // Cancelling is not an error: the call completes with an invalid QVariant, which tells
    // "nothing chosen" apart from a path.
    EXPECT_FALSE(await(std::move(cancelled)).isValid());
}

TEST_F(PluginFixture, ShareRefusesMissingFiles) {
    SharePluginRegisterWithRegistrar(&registrar);
    EXPECT_THROW(await(app("cobalu/share").invokeMethod(QStringLiteral("shareFiles"),
                     QVariantMap{{QStringLiteral("paths"), QStringList{QStringLiteral("/no/existe.pdf")}}})),
                 PlatformException);
}

TEST_F(PluginFixture, PdfPrintingListsPrintersAndRefusesAnUnknownOne) {
    PdfPrintingPluginRegisterWithRegistrar(&registrar);
    auto ch = app("cobalu/pdf_printing");
    // A machine may have no printers, so only the absence of an exception is checked and not the
    // contents of the list.
    EXPECT_NO_THROW(await(ch.invokeMethod(QStringLiteral("listPrinters"))));
    try {
        // The document is a valid PDF, so the unknown printer name is the only reason left for a
        // refusal.
        await(ch.invokeMethod(QStringLiteral("printPdf"), QVariantMap{{QStringLiteral("printer"), QStringLiteral("No existe 80mm")},
                                                                      {QStringLiteral("bytes"), twoPagePdf()}}));
        FAIL();
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code, QStringLiteral("printer_not_found"));
    }
}

TEST(PdfPrinter, PrintsEveryPageAndRejectsBrokenDocuments) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    // Printing to a PDF file needs no device and lets the test count the pages by loading the
    // result again.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    // print() reports through its return value: an empty string means success, and a broken
    // document gives a text that is not empty.
    EXPECT_EQ(PdfPrinter::print(twoPagePdf(), printer), QString());
    QPdfDocument out;
    out.load(dir.filePath(QStringLiteral("out.pdf")));
    EXPECT_EQ(out.pageCount(), 2);
    EXPECT_FALSE(PdfPrinter::print(QByteArray("no es un pdf"), printer).isEmpty());
}

TEST_F(PluginFixture, ChannelsWithoutBehaviourYetAnswerNotImplemented) {
    AppLinksPluginRegisterWithRegistrar(&registrar);
    LinePrinterPluginRegisterWithRegistrar(&registrar);
    ObjectStoreCorePluginRegisterWithRegistrar(&registrar);
    // The plugins are registered, yet a call to any of the three channels must still fail clearly
    // instead of waiting for a reply. Streaming the name shows which channel broke the rule.
    for (const char* name : {"cobalu/app_links", "cobalu/line_printer", "cobalu/object_store_core"})
        EXPECT_THROW(await(app(name).invokeMethod(QStringLiteral("x"))), MissingPluginException) << name;
}

}  // namespace
