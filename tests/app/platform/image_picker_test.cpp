// Pictures chosen for the catalogue, the business and the vehicles: always a
// JPEG within the asked size, and a camera window that says when there is none.

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/platform/camera/camera_photo_capture.h"
#include "core/platform/camera_capture_dialog.h"
#include "core/platform/image_picker.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// alfa makes the source picture fully transparent. The expected sides come from bringing the
// longer side down to opciones.ladoMaximo and scaling the other by the same factor.
struct Caso {
    int ancho, alto;
    bool alfa;
    ImagePicker::Opciones opciones;
    int anchoEsperado, altoEsperado;
};

class PrepararImagen : public ::testing::TestWithParam<Caso> {};

TEST_P(PrepararImagen, EsJpegDentroDelLado) {
    const Caso c = GetParam();
    QTemporaryDir dir;
    // Only the ARGB format can hold transparency. The transparent fill has zero in its colour
    // channels too, so a copy that merely dropped the alpha would come out black, grey 0, and fail
    // the check above 240.
    QImage origen(c.ancho, c.alto, c.alfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    origen.fill(c.alfa ? QColor(0, 0, 0, 0) : QColor(Qt::red));
    const QString ruta = dir.filePath(u"foto.png"_s);
    ASSERT_TRUE(origen.save(ruta, "PNG"));

    const std::optional<QString> copia = ImagePicker::prepararImagen(ruta, c.opciones);
    ASSERT_TRUE(copia);
    EXPECT_EQ(QFileInfo(*copia).suffix(), u"jpg"_s);
    QImageReader lector(*copia);
    // The format has to be asked before read(), since QImageReader gives an empty name once the
    // image has been read. It is found from the content, so a PNG renamed to .jpg would fail here.
    EXPECT_EQ(lector.format(), "jpeg");
    const QImage leida = lector.read();
    EXPECT_EQ(leida.width(), c.anchoEsperado);
    EXPECT_EQ(leida.height(), c.altoEsperado);
    // A transparent picture lands on white, not black.
    if (c.alfa) EXPECT_GT(qGray(leida.pixel(leida.width() / 2, leida.height() / 2)), 240);
}

// For 1000x3000 the factor is 1600/3000, which makes the width 533.3 and is expected as 533.
// 300x200 already fits and keeps its size.
INSTANTIATE_TEST_SUITE_P(
    Tamanos, PrepararImagen,
    ::testing::Values(Caso{3200, 1600, false, {}, 1600, 800},               // default: 1600 at most
                      Caso{1000, 3000, true, {}, 533, 1600},                // tall, transparent
                      Caso{3000, 1500, false, {85, 1024}, 1024, 512},        // the catalogue's 1024
                      Caso{300, 200, false, {}, 300, 200}),                  // never enlarged
    [](const ::testing::TestParamInfo<Caso>& i) {
        return std::to_string(i.param.ancho) + "x" + std::to_string(i.param.alto) + "_lado" +
               std::to_string(i.param.opciones.ladoMaximo);
    });

TEST(ImagePicker, UnArchivoQueNoEsImagenNoDaNada) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"nota.jpg"_s);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The suffix says JPEG but the bytes are plain text, so the refusal has to come from reading
    // the content.
    f.write("no soy una imagen");
    f.close();
    EXPECT_FALSE(ImagePicker::prepararImagen(ruta));
}

TEST(ImagePicker, SinCamaraLoDiceYNoDevuelveFoto) {
    if (CameraPhotoCapture::hasCamera()) GTEST_SKIP() << "este equipo tiene cámara";
    QString mensaje;
    // Starts true so that the last check also fails when no window was found.
    bool conBotonTomar = true;
    // Armed before pickImage because await holds this function until the window closes. The timer
    // fires from the event loop that runs meanwhile, reads the window and closes it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CameraCaptureDialog*>(w); d && d->isVisible()) {
                mensaje = d->mensaje()->text();
                conBotonTomar = d->botonTomar()->isVisible();
                EXPECT_EQ(d->botonCerrar()->text(), u"Cerrar"_s);
                d->botonCerrar()->click();
            }
    });
    EXPECT_FALSE(await(ImagePicker::pickImage(true)));
    EXPECT_EQ(mensaje, CameraCaptureDialog::kSinCamara);
    EXPECT_TRUE(mensaje.contains(u"no tiene cámara"_s));
    EXPECT_FALSE(conBotonTomar);
}

}  // namespace
