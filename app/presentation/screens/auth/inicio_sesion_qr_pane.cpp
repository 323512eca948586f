/*
 * Gathers codes from three sources (typed or scanned text, an image file and the camera) and
 * passes each one on as the same signal, without judging its content. The owner answers through
 * setEstado(), which the pane also uses for its own messages. The camera source is created only on
 * the first request, whereas the other two exist from construction.
 */
#include "presentation/screens/auth/inicio_sesion_qr_pane.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/pos/camera_barcode_source.h"
#include "presentation/screens/pos/image_file_barcode_source.h"
#include "presentation/screens/pos/wedge_scanner.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;

InicioSesionQrPane::InicioSesionQrPane(QWidget* parent) : QWidget(parent) {
    setObjectName(u"inicioSesionQr"_s);
    auto* c = new QVBoxLayout(this);
    c->addWidget(AuthWidgets::texto(u"INICIAR SESIÓN CON QR"_s, this));
    c->addWidget(AuthWidgets::texto(u"Escanea el código que muestra \"Vincular Dispositivo\" en el equipo del dueño o "
                                    "administrador."_s, this));
    vista_ = new QLabel(this);
    vista_->setObjectName(u"vistaCamara"_s);
    // The fixed size gives the preview a constant box to scale into, whatever the size of the
    // camera frames.
    vista_->setFixedSize(240, 180);
    vista_->setAlignment(Qt::AlignCenter);
    vista_->hide();
    c->addWidget(vista_, 0, Qt::AlignHCenter);
    camara_ = AuthWidgets::boton(u"Escanear con la cámara"_s, Tono::primario, this);
    camara_->setObjectName(u"botonCamara"_s);
    c->addWidget(camara_);
    imagen_ = AuthWidgets::boton(u"Elegir una imagen del código"_s, Tono::neutro, this);
    imagen_->setObjectName(u"botonImagen"_s);
    c->addWidget(imagen_);
    texto_ = new QLineEdit(this);
    texto_->setObjectName(u"campoTextoQr"_s);
    texto_->setPlaceholderText(u"Lector o texto del código (cobalu-qr:…)"_s);
    texto_->setMinimumHeight(44);
    c->addWidget(texto_);
    estado_ = AuthWidgets::texto(QString(), this);
    estado_->setObjectName(u"estadoQr"_s);
    estado_->hide();
    c->addWidget(estado_);
    auto* volver = AuthWidgets::botonTexto(u"Volver a vincular por código QR"_s, this);
    volver->setObjectName(u"botonVolverDesdeQr"_s);
    c->addWidget(volver);
    c->addStretch(1);
    connect(volver, &QPushButton::clicked, this, &InicioSesionQrPane::volver);

    // A reader types the text and Enter; pasted text ends with Enter too.
    wedge_ = new WedgeScanner(this);
    connect(wedge_, &BarcodeSource::detected, this, [this](const QString& t) {
        // Drops any characters the reader left in the field, so that they do not run into the next
        // read.
        texto_->clear();
        emit leido(t);
    });
    connect(texto_, &QLineEdit::returnPressed, this, [this] {
        // The text is copied before the field is cleared, and a blank entry is ignored.
        const QString t = texto_->text().trimmed();
        texto_->clear();
        if (!t.isEmpty()) emit leido(t);
    });

    fuenteImagen_ = new ImageFileBarcodeSource({}, this);
    connect(fuenteImagen_, &BarcodeSource::detected, this, &InicioSesionQrPane::leido);
    connect(imagen_, &QPushButton::clicked, this, [this]() -> QCoro::Task<> {
        // The pane may be destroyed while the picker is open, so the coroutine checks this pointer
        // before touching any member.
        QPointer<InicioSesionQrPane> self(this);
        const auto lectura = co_await fuenteImagen_->pick();
        // No result ends the handler without a message. A code that was found needs nothing here
        // either, since it arrives through the detected signal connected above.
        if (!self || !lectura) co_return;
        if (*lectura == ImageFileBarcodeSource::Lectura::noEsImagen) setEstado(u"El archivo no es una imagen."_s);
        else if (*lectura == ImageFileBarcodeSource::Lectura::sinCodigo) setEstado(u"No se encontró un código en la imagen."_s);
    });
    connect(camara_, &QPushButton::clicked, this, [this] {
        // The null check makes the source and its connections only once; a second set would emit
        // every read twice.
        if (!fuenteCamara_) {
            fuenteCamara_ = new CameraBarcodeSource(this);
            connect(fuenteCamara_, &BarcodeSource::detected, this, &InicioSesionQrPane::leido);
            connect(fuenteCamara_, &CameraBarcodeSource::preview, this, [this](const QImage& img) {
                // A frame of 1280 by 720 becomes 240 by 135, centred in the label.
                vista_->setPixmap(QPixmap::fromImage(img).scaled(vista_->size(), Qt::KeepAspectRatio));
            });
        }
        const bool hay = fuenteCamara_->start();
        vista_->setVisible(hay);
        if (!hay) {
            // Nothing in this class enables the button again, so after a failed start the pane
            // offers only the other two sources.
            camara_->setEnabled(false);
            setEstado(u"Este equipo no tiene cámara para escanear"_s);
        }
    });
}

void InicioSesionQrPane::setEstado(const QString& texto) {
    estado_->setText(texto);
    estado_->setVisible(!texto.isEmpty());
}

// isHidden() tells whether the label itself was hidden, so a message can be read back even while
// the whole pane is not on display.
QString InicioSesionQrPane::estado() const { return estado_->isHidden() ? QString() : estado_->text(); }
