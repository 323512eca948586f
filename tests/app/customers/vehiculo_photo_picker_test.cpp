// The vehicle photo box on its own: what it shows for each picked/stored pair,
// a stored photo that does not load, and the two sources on this computer (the
// camera says there is none, a cancelled gallery changes nothing).
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/camera/camera_photo_capture.h"
#include "engine/plugin_registrar.h"
#include "plugins/plugin_registrations.h"
#include "core/platform/camera_capture_dialog.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pos/identificar_cliente/foto_vehiculo_origen.h"
#include "presentation/widgets/pos/identificar_cliente/vehiculo_photo_picker.h"
#include "case_names.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// A picture on disk, as the gallery would hand it over.
QString fotoEnDisco() {
    // The static is filled on the first call, so the picture is written once per process. The
    // process id in the name keeps test programs running side by side from overwriting each
    // other's file.
    static const QString ruta = [] {
        const QString r = QDir::temp().filePath(u"picker_auto_"_s + QString::number(QCoreApplication::applicationPid()) + u".png"_s);
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(QColor(200, 40, 40));
        img.save(r);
        return r;
    }();
    return ruta;
}

// A window with the navigator, as the forms that hold the picker have.
struct Ventana {
    QWidget raiz;
    // Not owned here: the picker is a child of the page given to the navigator.
    VehiculoPhotoPicker* picker = nullptr;
    // Every fotoElegida notice in order of arrival; an entry without a value means the picked
    // photo was removed.
    std::vector<std::optional<QString>> avisos;

    Ventana() {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto* col = new QVBoxLayout(&raiz);
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(&raiz);
        col->addWidget(view);
        // navigatorKey() is shared by the whole program, so the view is attached before a page is
        // put in it and detached again in the destructor.
        Navigator::navigatorKey()->attach(view);
        auto* pagina = new QWidget;
        pagina->setProperty("page", true);
        auto* pc = new QVBoxLayout(pagina);
        picker = new VehiculoPhotoPicker(pagina);
        pc->addWidget(picker);
        pc->addStretch(1);
        Navigator::navigatorKey()->replaceAll(pagina);
        // The picker is also the context object, so the connection ends with it and the lambda
        // cannot run on a Ventana that is gone.
        QObject::connect(picker, &VehiculoPhotoPicker::fotoElegida, picker,
                         [this](std::optional<QString> r) { avisos.push_back(r); });
        FloatingMessages::setHost(&raiz);
        raiz.resize(390, 600);
        raiz.show();
        QCoreApplication::processEvents();
    }
    // The body runs before raiz is destroyed. Messages are hidden and the host cleared first, then
    // the page with the picker is replaced and the view detached; otherwise the shared message
    // host and navigator would go on pointing at widgets of a finished test.
    ~Ventana() {
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->replaceAll(new QWidget);
        Navigator::navigatorKey()->attach(nullptr);
    }

    // Opens the source sheet from the visible button and returns it.
    QWidget* abrirOrigen() {
        // An empty box offers the invitation button, a box with a photo the change button; both
        // lead to the same source sheet.
        QPushButton* b = picker->botonInvitacion()->isVisibleTo(picker) ? picker->botonInvitacion() : picker->botonCambiar();
        ui_test::click(b);
        QWidget* hoja = nullptr;
        // The sheet is looked for by object name among all widgets, because it need not be a child
        // of the picker. If it does not show in time the result is null, which callers assert on.
        waitUntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (w->objectName() == u"fuenteFotoVehiculo"_s && w->isVisible()) hoja = w;
            return hoja != nullptr;
        });
        return hoja;
    }
};

// The desktop's file dialog behind the gallery, as start-up registers it.
struct Galeria {
    // app comes before plugin because the plugin is built on its messenger, and it is destroyed
    // after it for the same reason.
    ui_test::LiveApp app;
    PluginRegistrar plugin;
    explicit Galeria(QWidget* dueno) : plugin(u"FileSelectorPlugin"_s, &app.messenger(), dueno) {
        FileSelectorPluginRegisterWithRegistrar(&plugin);
    }
};

// One input pair and what the box should show for it. quitar and muestraGuardada are looked at
// only when invitacion is false.
struct CasoCaja {
    const char* nombre;
    std::optional<QString> elegida;
    std::optional<QString> guardada;
    bool invitacion;
    bool quitar;
    bool muestraGuardada;
};

class CajaFoto : public ::testing::TestWithParam<CasoCaja> {};

TEST_P(CajaFoto, MuestraLoQueElDuenoLeDa) {
    const CasoCaja& c = GetParam();
    Ventana v;
    std::optional<QString> elegida = c.elegida;
    // The path is filled in here, when the case runs, so the parameter list itself touches no
    // disk.
    if (elegida && elegida->isEmpty()) elegida = fotoEnDisco();
    v.picker->setFoto(elegida, c.guardada);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.picker->botonInvitacion()->isVisibleTo(v.picker), c.invitacion);
    EXPECT_EQ(v.picker->vista()->isVisibleTo(v.picker), !c.invitacion);
    // With the invitation showing, the view is hidden and the checks on its buttons and photo do
    // not apply.
    if (c.invitacion) {
        EXPECT_TRUE(ui_test::showsText(v.picker, u"Tomar foto física del auto (Opcional)"_s));
        return;
    }
    EXPECT_EQ(v.picker->vista()->height(), VehiculoPhotoPicker::kAltoVista);
    EXPECT_TRUE(v.picker->botonCambiar()->isVisibleTo(v.picker));
    // Only the ending is compared, so whatever the button puts before the word does not matter.
    EXPECT_TRUE(v.picker->botonCambiar()->text().endsWith(u"Cambiar"_s));
    // Removing applies to a picked file alone. A stored photo can be changed but not removed, and
    // a picked one covers it: with both given, quitar is true and muestraGuardada false.
    EXPECT_EQ(v.picker->botonQuitar()->isVisibleTo(v.picker), c.quitar);
    EXPECT_EQ(v.picker->fotoGuardada()->isVisibleTo(v.picker), c.muestraGuardada);
}

// An empty `elegida` stands for the picture on disk.
INSTANTIATE_TEST_SUITE_P(
    Casos, CajaFoto,
    ::testing::Values(CasoCaja{"sin nada", std::nullopt, std::nullopt, true, false, false},
                      CasoCaja{"guardada en blanco", std::nullopt, u"   "_s, true, false, false},
                      CasoCaja{"solo guardada", std::nullopt, u"https://img.example/auto.jpg"_s, false, false, true},
                      CasoCaja{"elegida sobre guardada", u""_s, u"https://img.example/auto.jpg"_s, false, true, false},
                      CasoCaja{"solo elegida", u""_s, std::nullopt, false, true, false}),
    testing_support::nombresDeCasos([](const CasoCaja& c) { return c.nombre; }));

// The picker reports a removal and leaves the decision to its owner. The test plays the owner: it
// receives the notice without a value, then calls setFoto again with the stored address only.
TEST(VehiculoPhotoPicker, QuitarLaElegidaDevuelveLaGuardada) {
    Ventana v;
    const QString guardada = u"https://img.example/auto.jpg"_s;
    v.picker->setFoto(fotoEnDisco(), guardada);
    QCoreApplication::processEvents();
    ui_test::click(v.picker->botonQuitar());
    ASSERT_EQ(v.avisos.size(), 1u);
    EXPECT_FALSE(v.avisos.front().has_value());
    // The owner drops the picked file: the stored photo shows again, without remove.
    v.picker->setFoto(std::nullopt, guardada);
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.picker->fotoGuardada()->isVisibleTo(v.picker));
    EXPECT_EQ(v.picker->fotoGuardada()->imageUrl(), guardada);
    EXPECT_FALSE(v.picker->botonQuitar()->isVisibleTo(v.picker));
}

TEST(VehiculoPhotoPicker, UnaFotoGuardadaQueNoCargaMuestraLaImagenRotaYSigueOfreciendoCambiar) {
    Ventana v;
    // Nothing listens on port 1: the load fails at once.
    v.picker->setFoto(std::nullopt, u"http://127.0.0.1:1/vehiculos_clientes/no_existe.jpg"_s);
    ASSERT_TRUE(waitUntil([&] { return v.picker->fotoGuardada()->source() == CobaluCachedImage::Source::error; },
                          std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    // The cast gives null for anything but a label, so the ASSERT also checks the kind of widget
    // before its name and pixmap are read.
    auto* rota = qobject_cast<QLabel*>(v.picker->fotoGuardada()->errorWidget());
    ASSERT_NE(rota, nullptr);
    EXPECT_EQ(rota->objectName(), u"fotoRota"_s);
    EXPECT_TRUE(rota->isVisibleTo(v.picker));
    EXPECT_FALSE(rota->pixmap().isNull());
    EXPECT_TRUE(v.picker->botonCambiar()->isVisibleTo(v.picker));
    // Failing to load does not turn a stored photo into a removable one.
    EXPECT_FALSE(v.picker->botonQuitar()->isVisibleTo(v.picker));
    ui_test::screenshot(&v.raiz, {390, 600}, u"vehiculo_foto_rota_390"_s);
    ui_test::screenshot(&v.raiz, {1280, 800}, u"vehiculo_foto_rota_1280"_s);
    // One icon, in the middle of the widened box.
    testing_support::pump(std::chrono::milliseconds(20));
    // Resizing must not leave a second icon on show. Hidden labels of the same name do not count.
    int rotas = 0;
    for (QLabel* l : v.picker->findChildren<QLabel*>(u"fotoRota"_s)) rotas += l->isVisibleTo(v.picker) ? 1 : 0;
    EXPECT_EQ(rotas, 1);
}

TEST(VehiculoPhotoPicker, SinCamaraLaVentanaLoDiceYNadaCambia) {
    // With a camera present the window would not show the message this test is about, so the case
    // is skipped there.
    if (CameraPhotoCapture::hasCamera()) GTEST_SKIP() << "este equipo tiene cámara";
    Ventana v;
    QWidget* hoja = v.abrirOrigen();
    ASSERT_NE(hoja, nullptr);
    EXPECT_TRUE(ui_test::showsText(hoja, u"Toma una foto o selecciona una imagen para identificar el vehículo"_s));
    ASSERT_TRUE(ui_test::clickButton(hoja, FotoVehiculoOrigen::kCamara));
    CameraCaptureDialog* camara = nullptr;
    // The assignment inside the condition keeps the dialog found by the last poll, so it is ready
    // to use once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (camara = ui_test::visibleTopLevel<CameraCaptureDialog>()) != nullptr; }));
    EXPECT_EQ(camara->mensaje()->text(), CameraCaptureDialog::kSinCamara);
    EXPECT_FALSE(camara->botonTomar()->isVisible());
    ui_test::click(camara->botonCerrar());
    ASSERT_TRUE(waitUntil([&] { return ui_test::visibleTopLevel<CameraCaptureDialog>() == nullptr; }));
    // Gives a late notice time to arrive; checking for none straight after the window closes could
    // miss it.
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(v.avisos.empty());
    EXPECT_TRUE(v.picker->botonInvitacion()->isVisibleTo(v.picker));
}

TEST(VehiculoPhotoPicker, CancelarLaGaleriaDejaLaCajaIgual) {
    Ventana v;
    // Registers the file selector the gallery choice goes through. It is declared after the window
    // it takes as owner, so it is destroyed before that window.
    Galeria galeria(&v.raiz);
    const QString guardada = u"https://img.example/auto.jpg"_s;
    v.picker->setFoto(std::nullopt, guardada);
    QWidget* hoja = v.abrirOrigen();
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(ui_test::clickButton(hoja, FotoVehiculoOrigen::kGaleria));
    QFileDialog* archivos = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (archivos = ui_test::visibleTopLevel<QFileDialog>()) != nullptr; }));
    // Ends the dialog the way its cancel button does: no file is handed back, so the owner must
    // hear nothing and the stored photo must stay.
    archivos->reject();
    ASSERT_TRUE(waitUntil([&] { return ui_test::visibleTopLevel<QFileDialog>() == nullptr; }));
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(v.avisos.empty());
    EXPECT_TRUE(v.picker->fotoGuardada()->isVisibleTo(v.picker));
    EXPECT_EQ(v.picker->fotoGuardada()->imageUrl(), guardada);
}

TEST(VehiculoPhotoPicker, UnArchivoDeLaGaleriaLlegaAlDueno) {
    Ventana v;
    Galeria galeria(&v.raiz);
    QWidget* hoja = v.abrirOrigen();
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(ui_test::clickButton(hoja, FotoVehiculoOrigen::kGaleria));
    QFileDialog* archivos = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (archivos = ui_test::visibleTopLevel<QFileDialog>()) != nullptr; }));
    // "fileNameEdit" is the name box inside Qt's own file dialog; a native system dialog has no
    // such child, and the ASSERT would stop the test there.
    auto* nombre = archivos->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(nombre, nullptr);
    nombre->setText(fotoEnDisco());
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    ASSERT_TRUE(QMetaObject::invokeMethod(archivos, "accept"));
    ASSERT_TRUE(waitUntil([&] { return !v.avisos.empty(); }));
    ASSERT_TRUE(v.avisos.front().has_value());
    // The copy the owner gets is a JPEG within 1200 px.
    const QImage copia(*v.avisos.front());
    ASSERT_FALSE(copia.isNull());
    EXPECT_LE(std::max(copia.width(), copia.height()), 1200);
    // The source is a PNG, so a .jpg ending shows that the owner received a converted copy and not
    // the original path.
    EXPECT_TRUE(v.avisos.front()->endsWith(u".jpg"_s));
}

}  // namespace
