#pragma once
// The business's name, logo and cover. Picked images show at once and are
// uploaded only on save; a successful save closes the page.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class UiBoton;
class NegocioProvider;
class QPushButton;
class CobaluCachedImage;
class GradientThumb;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;

class PerfilNegocioScreen : public QWidget {
    Q_OBJECT
public:
    // One picture from the files (camara false) or the camera; the path of its copy, or none.
    using Selector = std::function<QCoro::Task<std::optional<QString>>(bool camara)>;

    // selector: none picks through the device's image picker (1024 px, quality 85).
    explicit PerfilNegocioScreen(NegocioProvider& negocio, Selector selector = {}, QWidget* parent = nullptr);

    QCoro::Task<> elegirLogo();
    QCoro::Task<> elegirPortada();
    QCoro::Task<> guardar();

    std::optional<QString> logoElegido() const { return logo_; }
    std::optional<QString> portadaElegida() const { return portada_; }

private:
    class ImagenElegida;  // a picked picture, cropped to fill, or the cover's placeholder

    void render();
    void llenarUnaVez();
    bool guardando() const;
    // Gallery or camera from a sheet, then the picture; none when dismissed.
    QCoro::Task<std::optional<QString>> pedirImagen();

    NegocioProvider& negocio_;
    Selector selector_;
    bool lleno_ = false;
    std::optional<QString> logo_;
    std::optional<QString> portada_;

    QToolButton* accion_;
    QProgressBar* accionProgreso_;
    QStackedWidget* paginas_;
    ImagenElegida* portadaVista_;
    CobaluCachedImage* portadaRemota_ = nullptr;
    QWidget* velo_;
    QWidget* logoMarco_;
    GradientThumb* logoThumb_;
    ImagenElegida* logoElegidoVista_;
    QLineEdit* nombre_;
    QLabel* errorNombre_;
    UiBoton* guardarBtn_;
    QProgressBar* guardarProgreso_;
};
