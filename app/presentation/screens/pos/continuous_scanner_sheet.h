#pragma once
// The phone's continuous scanner: a tall black sheet whose every read adds one
// unit of the product (or variant) to the cart, with a tone, a pulse and a
// short message, and a pill with the last product and how many times in a row.
// Reads come from the camera when the device has one, else from an image file
// the user picks, and always from a keyboard-wedge reader; all of them go to
// the one read handler.

#include <QtWidgets/QWidget>

#include "presentation/screens/pos/image_file_barcode_source.h"
#include "presentation/screens/pos/scanner_read_handler.h"

class CameraBarcodeSource;
class CartProvider;
class CatalogoProvider;
class QLabel;
class QPushButton;
class ScannerTonePlayer;
class WedgeScanner;

class ContinuousScannerSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAltura = 0.7;  // share of the window's height

    struct Opciones {
        bool camara = true;  // false: never open a camera, even when there is one
        ImageFileBarcodeSource::Picker picker{};
        ScannerReadHandler::Clock clock{};
    };

    // Opens the scanner over the current page and returns at once.
    static ContinuousScannerSheet* show(QWidget* posicion, CatalogoProvider& catalogo, CartProvider& cart);
    static ContinuousScannerSheet* show(QWidget* posicion, CatalogoProvider& catalogo, CartProvider& cart,
                                        Opciones opciones);

    ContinuousScannerSheet(CatalogoProvider& catalogo, CartProvider& cart, Opciones opciones,
                           QWidget* parent = nullptr);

    ScannerReadHandler* reader() const { return reader_; }
    WedgeScanner* wedge() const { return wedge_; }
    CameraBarcodeSource* camera() const { return camera_; }  // none without a camera
    ImageFileBarcodeSource* images() const { return images_; }
    ScannerTonePlayer* tonoExito() const { return exito_; }
    ScannerTonePlayer* tonoError() const { return error_; }

    // The pill over the bottom of the view; hidden until a product is added.
    bool pillShown() const;
    QString pillName() const;
    QString pillCount() const;
    QPushButton* closeButton() const { return close_; }
    QPushButton* imageButton() const { return imagen_; }  // none with a camera

    // Asks for an image and reads its code.
    QCoro::Task<> abrirImagen();

    // Its height is a share of the window, not what its texts need.
    bool hasHeightForWidth() const override { return false; }

protected:
    // Black with its top corners rounded, under the camera view.
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildCamera();
    QWidget* buildSinCamara();
    QWidget* buildPill();
    void onAdded();
    void showPreview(const QImage& image);
    void cerrar();

    ScannerReadHandler* reader_;
    WedgeScanner* wedge_;
    CameraBarcodeSource* camera_ = nullptr;
    ImageFileBarcodeSource* images_;
    ScannerTonePlayer* exito_;
    ScannerTonePlayer* error_;
    QLabel* preview_ = nullptr;
    QWidget* pill_ = nullptr;
    QLabel* pillName_ = nullptr;
    QLabel* pillCount_ = nullptr;
    QPushButton* imagen_ = nullptr;
    QPushButton* close_ = nullptr;
    bool leyendoImagen_ = false;
};
