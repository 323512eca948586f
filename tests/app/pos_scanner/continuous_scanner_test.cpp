// The phone's continuous scanner against the local back end with the real
// holders: opened from the header, reads from the keyboard wedge and from image
// files (codes drawn by the decoder library's writer), the 1.5 s window, the
// repeat count in its pill, refusals, and the tones and pulses of each read.

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "../pos/haptics_recorder.h"
#include "core/di/app_container.h"
#include "core/platform/scanner/scanner_tone_player.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/pos/continuous_scanner_sheet.h"
#include "presentation/screens/pos/pos_header.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "scanner_images.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::pump;

namespace {

const QString kTaco = u"d0000000-0000-4000-8000-000000000301"_s;
const QString kAgua = u"d0000000-0000-4000-8000-000000000303"_s;  // Chica (20) / Grande (20), stock counted
const QString kRefresco = u"d0000000-0000-4000-8000-000000000304"_s;

// Builds the phone page anew for every test, signed in and with an empty cart, and takes it down
// in the reverse spirit: screen first, application last. The helpers find the open sheet, type
// like a reader and draw codes into files.
class ScannerSheet : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        app = std::make_unique<ui_test::LiveApp>();
        catalogo = &app->container().get<CatalogoProvider>();
        cart = &app->container().get<CartProvider>();
        app->signIn(ui_test::kDemoCajero);
        // Codes are looked up in the catalogue, so no test may start before its products are
        // there. If they do not come within 20 seconds, the fatal failure keeps the test body from
        // running.
        ASSERT_TRUE(ui_test::waitForState(*catalogo, [](const CatalogoState& s) {
            return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
        }, std::chrono::seconds(20)));
        // The tests count cart lines from zero, so anything left on the ticket would shift every
        // expected number.
        cart->clear();
        view = std::make_unique<NavigatorView>();
        // The navigator needs its view before the page is put on it below.
        Navigator::navigatorKey()->attach(view.get());
        FloatingMessages::setHost(view.get());
        page = new PosPhonePage(app->container(), nullptr, [] {});
        Navigator::navigatorKey()->replaceAll(page);
        view->resize(390, 844);
        view->show();
        // Keyboard focus takes effect in the active window, and the typed codes depend on it.
        QApplication::setActiveWindow(view.get());
        pump(std::chrono::milliseconds(50));
    }
    // This also runs when the set-up has failed half way, hence the check on the cart. The message
    // host and the navigator let go of the view before it is destroyed, and the application goes
    // last because the page was built on its container.
    void TearDown() override {
        if (cart) cart->clear();
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->popToFirst();
        pump(std::chrono::milliseconds(20));
        Navigator::navigatorKey()->attach(nullptr);
        view.reset();
        app.reset();
    }
    // Gives the scanner inside the topmost sheet, or null when no sheet is open or the top one
    // holds something else. The short wait first lets a sheet that was just asked for appear.
    ContinuousScannerSheet* openSheet() {
        pump(std::chrono::milliseconds(50));
        const QList<BottomSheet*> sheets = Navigator::navigatorKey()->openSheets();
        if (sheets.isEmpty()) return nullptr;
        return sheets.last()->findChild<ContinuousScannerSheet*>();
    }
    // Types a code as a reader does: all at once, then Enter.
    static void wedge(QWidget* target, const QString& code) {
        ui_test::typeAsReader(target, code);
        pump(std::chrono::milliseconds(10));
    }
    QString writeCode(ZXing::BarcodeFormat f, const char* contents, const QString& name) {
        const QString path = dir.filePath(name);
        // A non-fatal check, since the fatal kind cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(scanner_images::codeImage(f, contents, 260, 260).save(path));
        return path;
    }

    // Lasts as long as the fixture, so the pictures stay readable for the whole test and are
    // deleted with it.
    QTemporaryDir dir;
    std::unique_ptr<ui_test::LiveApp> app;
    CatalogoProvider* catalogo = nullptr;
    CartProvider* cart = nullptr;
    std::unique_ptr<NavigatorView> view;
    PosPhonePage* page = nullptr;
};

// Follows one cashier's round: open from the header, read a code, close, read through the page,
// open again. It runs on real time, unlike the next test.
TEST_F(ScannerSheet, OpensFromTheHeaderAndAddsWhatTheWedgeReads) {
    ui_test::click(page->header()->scanButton());
    ContinuousScannerSheet* s = openSheet();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(ui_test::showsText(s, u"Modo Escáner Continuo"_s));
    EXPECT_TRUE(ui_test::showsText(s, u"CERRAR ESCÁNER"_s));
    // No camera on this machine: an image file and the wedge instead.
    EXPECT_EQ(s->camera(), nullptr);
    ASSERT_NE(s->imageButton(), nullptr);
    EXPECT_TRUE(s->imageButton()->isVisible());
    // The pill stays hidden until a first code has been accepted.
    EXPECT_FALSE(s->pillShown());
    // 70 % of the window.
    EXPECT_NEAR(s->window()->height() * ContinuousScannerSheet::kAltura, s->parentWidget()->height(), 2);
    ui_test::screenshot(view.get(), {390, 844}, u"scanner_390"_s);

    HapticsRecorder haptics;
    // The spies and the recorder are set up before the read, so the counts below belong to it
    // alone.
    QSignalSpy exito(s->tonoExito(), &ScannerTonePlayer::played);
    QSignalSpy error(s->tonoError(), &ScannerTonePlayer::played);
    wedge(s, u"BEB-AGU-GR"_s);
    // One line: the page below is not on top, so its own reader stays quiet.
    ASSERT_EQ(cart->values().size(), 1);
    EXPECT_EQ(cart->values()[0].producto.id, kAgua);
    // The code names one variant, so the line must carry the variant along with the product and
    // nobody is asked to choose.
    ASSERT_TRUE(cart->values()[0].variante.has_value());
    EXPECT_EQ(cart->values()[0].variante->nombre, u"Grande");
    EXPECT_EQ(exito.size(), 1);
    EXPECT_EQ(error.size(), 0);
    EXPECT_TRUE(haptics.kinds.contains(HapticKind::heavy));
    EXPECT_EQ(FloatingMessages::lastText(), u"Agregado: Agua fresca");
    EXPECT_TRUE(s->pillShown());
    EXPECT_EQ(s->pillName(), u"Agua fresca");
    EXPECT_EQ(s->pillCount(), u"x1");
    // The message is put away so that it does not cover the picture taken next.
    FloatingMessages::hideAll();
    ui_test::screenshot(view.get(), {390, 844}, u"scanner_read_390"_s);

    // Closing gives the keys back to the page: its reader works again.
    QPointer<ContinuousScannerSheet> guard(s);
    ui_test::click(s->closeButton());
    pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(Navigator::navigatorKey()->openSheets().isEmpty());
    // The guarded pointer turns null when the object is destroyed, so closing must delete the
    // sheet and not just hide it. The plain pointer is stale from here until the next opening sets
    // it again.
    EXPECT_TRUE(guard.isNull());
    // Real waiting, a little over the 1.5 s window, so the earlier read cannot be the reason if
    // the page's reader misses the next code.
    QTest::qWait(1600);
    QWidget* field = page->header()->searchBar()->field();
    field->setFocus();
    wedge(field, u"BEB-REF"_s);
    ASSERT_EQ(cart->values().size(), 2);
    EXPECT_EQ(cart->values()[1].producto.id, kRefresco);

    // A new opening starts its count afresh.
    ui_test::click(page->header()->scanButton());
    s = openSheet();
    ASSERT_NE(s, nullptr);
    // The pill and the count belong to one opening, although the two lines read before are still
    // in the cart.
    EXPECT_FALSE(s->pillShown());
    EXPECT_EQ(s->reader()->count(), 0);
}

// Runs the sheet on a clock set by hand, so the edges of the window can be tried to the
// millisecond without waiting.
TEST_F(ScannerSheet, WindowRepeatCountAndRefusals) {
    qint64 now = 0;
    ContinuousScannerSheet::Opciones o;
    o.camara = false;
    o.clock = [&] { return now; };
    // Opened directly and not from the header, because this is how the clock and the choice of no
    // camera are handed in.
    ContinuousScannerSheet* s = ContinuousScannerSheet::show(page, *catalogo, *cart, std::move(o));
    pump(std::chrono::milliseconds(50));
    QSignalSpy exito(s->tonoExito(), &ScannerTonePlayer::played);
    QSignalSpy error(s->tonoError(), &ScannerTonePlayer::played);
    const QString taco = writeCode(ZXing::BarcodeFormat::QRCode, "TAC-PAS", u"taco.png"_s);

    // Every source goes to the same reader: the image of a code and the wedge.
    struct Read {
        // The expected numbers are running totals after the read, not changes: the lines in the
        // cart and the tones of each kind since the spies began.
        qint64 at;
        QString code;  // a file path when it ends in ".png"
        int lines;     // cart lines after it
        const char* pill;
        const char* count;
        int exitos, errores;
        const char* message;  // nullptr: none new
    };
    // A read counts when more than 1500 ms have passed since the last one that opened a window:
    // 1500 is too early, 1600 is enough, and the swallowed read at 1500 does not restart the wait.
    // The pill counts the same product in a row, so the taco reaches x3, the refresco starts at
    // x1, and the taco at 8100 starts again at x1 though three of its lines are in the cart.
    const Read reads[] = {
        {0, taco, 1, "Taco al pastor", "x1", 1, 0, "Agregado: Taco al pastor"},
        {1500, u"BEB-REF"_s, 1, "Taco al pastor", "x1", 1, 0, nullptr},  // within the window, whatever the code
        {1600, taco, 2, "Taco al pastor", "x2", 2, 0, "Agregado: Taco al pastor"},
        {3200, u"TAC-PAS"_s, 3, "Taco al pastor", "x3", 3, 0, "Agregado: Taco al pastor"},
        {4800, u"NO-EXISTE"_s, 3, "Taco al pastor", "x3", 3, 1, "Producto no encontrado"},
        {6400, u"BEB-REF"_s, 4, "Refresco", "x1", 4, 1, "Agregado: Refresco"},
        {8000, u"   "_s, 4, "Refresco", "x1", 4, 1, nullptr},  // blanks: nothing, and no new window
        {8100, u"TAC-PAS"_s, 5, "Taco al pastor", "x1", 5, 1, "Agregado: Taco al pastor"},
    };
    for (const Read& r : reads) {
        now = r.at;
        // Old messages are hidden first, so a row that expects none can check that nothing is
        // visible.
        FloatingMessages::hideAll();
        if (r.code.endsWith(u".png"_s)) {
            // The result tells that the picture held a code; whether it led to a cart line is
            // checked below with the same totals as for typed codes.
            EXPECT_EQ(s->images()->readFile(r.code), ImageFileBarcodeSource::Lectura::codigo);
        } else {
            wedge(s, r.code);
            if (r.code.trimmed().isEmpty()) s->reader()->onDetect(r.code);  // the wedge drops blanks itself
        }
        pump(std::chrono::milliseconds(5));
        EXPECT_EQ(cart->values().size(), r.lines) << r.at;
        EXPECT_EQ(s->pillName().toStdString(), r.pill) << r.at;
        EXPECT_EQ(s->pillCount().toStdString(), r.count) << r.at;
        EXPECT_EQ(exito.size(), r.exitos) << r.at;
        EXPECT_EQ(error.size(), r.errores) << r.at;
        if (r.message) EXPECT_EQ(FloatingMessages::lastText().toStdString(), r.message) << r.at;
        else EXPECT_TRUE(FloatingMessages::visible().isEmpty()) << r.at;
    }
    // A line of one unit per read, never merged.
    int tacos = 0;
    for (const CartItem& i : cart->values()) {
        EXPECT_EQ(i.qty, 1);
        tacos += i.producto.id == kTaco;
    }
    // The accepted taco reads are those at 0, 1600, 3200 and 8100.
    EXPECT_EQ(tacos, 4);

    // The last small waters are already on the ticket.
    const Producto* agua = nullptr;
    for (const Producto& p : catalogo->productos())
        if (p.id == kAgua) agua = &p;
    ASSERT_NE(agua, nullptr);
    // Twenty units in one line use up the counted stock of the small water, so a single unit more
    // has to be refused.
    cart->addConfiguracion(*agua, {}, 20, agua->variantes[0]);
    HapticsRecorder haptics;
    // 1700 ms after the last accepted read, so the window cannot be what stops this one.
    now = 9800;
    wedge(s, u"BEB-AGU-CH"_s);
    EXPECT_EQ(FloatingMessages::lastText(), u"Sin stock disponible para Agua fresca");
    // Five lines from the reads and the one of twenty; the refused read adds none.
    EXPECT_EQ(cart->values().size(), 6);
    // The unknown code in the table gave the first error tone, and this refusal gives the second.
    EXPECT_EQ(error.size(), 2);
    // The recorder was made after the table had run, so its list holds the pulse of this refusal
    // alone.
    EXPECT_EQ(haptics.kinds, QList<HapticKind>{HapticKind::heavy});
    // A refusal leaves the pill on the last product that was added.
    EXPECT_EQ(s->pillName(), u"Taco al pastor");
}

TEST_F(ScannerSheet, ImageChosenWithTheButton) {
    std::optional<QString> next;
    ContinuousScannerSheet::Opciones o;
    o.camara = false;
    // Stands in for the file dialog. It reads the variable above at each click, so the loop
    // decides what is "chosen"; no value means the dialog was cancelled.
    o.picker = [&]() -> QCoro::Task<std::optional<QString>> { co_return next; };
    ContinuousScannerSheet* s = ContinuousScannerSheet::show(page, *catalogo, *cart, std::move(o));
    pump(std::chrono::milliseconds(50));
    ASSERT_NE(s->imageButton(), nullptr);

    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString blankPath = dir.filePath(u"blanco.png"_s);
    ASSERT_TRUE(blank.save(blankPath));
    const QString notImage = dir.filePath(u"nota.jpg"_s);
    {
        // The block closes the file, so its text is on disk before the sheet tries to open it.
        QFile f(notImage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("texto");
    }
    struct Pick {
        std::optional<QString> path;
        int lines;
        const char* message;  // nullptr: none
    };
    // The three picks that give no code come right before the good one, and no clock is handed in,
    // so the last row also shows that a cancelled or failed pick does not make the reader wait.
    const Pick picks[] = {
        {std::nullopt, 0, nullptr},  // cancelled
        {blankPath, 0, "No se encontró un código en la imagen"},
        {notImage, 0, "No se pudo abrir la imagen"},
        {writeCode(ZXing::BarcodeFormat::QRCode, "BEB-AGU-GR", u"agua.png"_s), 1, "Agregado: Agua fresca"},
    };
    for (const Pick& p : picks) {
        next = p.path;
        FloatingMessages::hideAll();
        QTest::mouseClick(s->imageButton(), Qt::LeftButton);
        // Gives the click's asynchronous work time to finish before its result is checked.
        pump(std::chrono::milliseconds(30));
        EXPECT_EQ(cart->values().size(), p.lines) << p.path.value_or(u"(ninguna)"_s).toStdString();
        if (p.message) EXPECT_EQ(FloatingMessages::lastText().toStdString(), p.message);
        else EXPECT_TRUE(FloatingMessages::visible().isEmpty());
    }
    ASSERT_EQ(cart->values().size(), 1);
    EXPECT_EQ(cart->values()[0].variante->nombre, u"Grande");
}

}  // namespace
