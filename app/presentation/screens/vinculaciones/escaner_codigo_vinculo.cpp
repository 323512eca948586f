/*
 * Runs at most one camera source at a time: iniciar() creates it, detener() discards it, and a
 * non-null camara_ is what counts as active. Pictures go from the source to the label, and a
 * six-character code stops the camera before it is emitted. Cancelling, destruction and a failed
 * start end in the same detener().
 */
#include "presentation/screens/vinculaciones/escaner_codigo_vinculo.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/screens/pos/camera_barcode_source.h"

using namespace Qt::StringLiterals;

EscanerCodigoVinculo::EscanerCodigoVinculo(bool conCancelar, QWidget* parent) : QWidget(parent) {
    setObjectName(u"escanerCodigoVinculo"_s);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    vista_ = new QLabel(this);
    vista_->setObjectName(u"vistaCamaraVinculo"_s);
    vista_->setFixedHeight(kAlto);
    // An explicit minimum stops the current picture's width from keeping the sheet from shrinking.
    vista_->setMinimumWidth(1);
    vista_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vista_->setAlignment(Qt::AlignCenter);
    vista_->setProperty("card", true);
    v->addWidget(vista_);
    if (conCancelar) {
        cancelar_ = new QPushButton(u"Cancelar Escáner"_s, this);
        cancelar_->setObjectName(u"botonCancelarEscaner"_s);
        cancelar_->setProperty("variant", u"text"_s);
        v->addWidget(cancelar_, 0, Qt::AlignHCenter);
        connect(cancelar_, &QPushButton::clicked, this, [this] {
            detener();
            emit cancelado();
        });
    }
}

EscanerCodigoVinculo::~EscanerCodigoVinculo() { detener(); }

bool EscanerCodigoVinculo::activo() const { return camara_ != nullptr; }

bool EscanerCodigoVinculo::iniciar() {
    if (camara_) return true;
    camara_ = new CameraBarcodeSource(this);
    connect(camara_, &CameraBarcodeSource::preview, this, [this](const QImage& img) {
        // Fills the frame and crops what overflows.
        const QSize marco = vista_->size();
        // With a 400x240 frame, a 640x480 picture scales to 400x300, and the copy starts at y =
        // 30, cutting 30 rows above and below.
        const QImage lleno = img.scaled(marco, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        vista_->setPixmap(QPixmap::fromImage(lleno.copy((lleno.width() - marco.width()) / 2,
                                                        (lleno.height() - marco.height()) / 2, marco.width(),
                                                        marco.height())));
        emit vistaActualizada();
    });
    connect(camara_, &BarcodeSource::detected, this, [this](const QString& texto) {
        if (texto.size() != 6) return;  // other codes leave the camera running
        // Stopping first means that a receiver of leido() finds the scanner inactive and may start
        // it again.
        detener();
        emit leido(texto);
    });
    // Started only after both connections exist, so no early picture or code is missed. A failed
    // start drops the source, so a later call tries afresh.
    if (!camara_->start()) {
        detener();
        return false;
    }
    return true;
}

// Can be called repeatedly. It may run inside the source's own signal, hence deleteLater() instead
// of delete; disconnecting first keeps a late picture from refilling the cleared view.
void EscanerCodigoVinculo::detener() {
    if (!camara_) return;
    CameraBarcodeSource* c = camara_;
    camara_ = nullptr;
    c->disconnect(this);
    c->deleteLater();
    vista_->clear();
}
