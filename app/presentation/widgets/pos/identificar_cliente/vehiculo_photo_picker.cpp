/*
 * Shows either an invitation card or a fixed-height photo box, and lets the user pick, change or
 * remove a picture. Picking and removing do not touch the display: they emit fotoElegida, and the
 * picture on screen changes when the owner answers with setFoto, the one place where ruta_ is
 * written. The photo box has no layout, so colocar positions the two overlapping photo widgets and
 * the buttons by hand. It runs after each setFoto and whenever the picker or the box is resized or
 * the box is shown.
 */
#include "presentation/widgets/pos/identificar_cliente/vehiculo_photo_picker.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pos/identificar_cliente/foto_vehiculo_origen.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "core/theme/app_glyphs.h"

using namespace Qt::StringLiterals;

namespace {
// The icon font's image-off glyph: a stored photo that does not load.
const QString kImagenRota = QString(QChar(0xE1C0));
}  // namespace

VehiculoPhotoPicker::VehiculoPhotoPicker(QWidget* parent) : QWidget(parent) {
    setObjectName(u"VehiculoPhotoPicker"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // A bordered box whose text wraps, so it never widens nor clips on a phone form.
    auto* invitacion = new UiTarjetaOpcion(u"Tomar foto física del auto (Opcional)"_s, QString(), this);
    invitacion->setIcono(AppGlyphs::camera());
    invitacion->setAccessibleName(invitacion->titulo()->text());
    invitacion->descripcion()->hide();
    invitacion_ = invitacion;
    invitacion_->setObjectName(u"tomarFoto"_s);
    invitacion_->setMinimumHeight(56);
    // Ignored makes the column disregard the card's preferred width, so a narrow form is not
    // pushed wider by the caption.
    invitacion_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    invitacion_->setMinimumWidth(1);
    invitacion_->setCursor(Qt::PointingHandCursor);
    col->addWidget(invitacion_);

    vista_ = new QFrame(this);
    vista_->setObjectName(u"vistaFoto"_s);
    vista_->setProperty("card", true);
    vista_->setFixedHeight(kAltoVista);
    elegida_ = new QLabel(vista_);
    elegida_->setObjectName(u"fotoElegida"_s);
    elegida_->setAlignment(Qt::AlignCenter);
    CobaluCachedImage::Options o;
    o.height = kAltoVista;
    o.radius = AppTheme::kRadius;
    o.errorBuilder = [](const QString&, QWidget* parent) -> QWidget* {
        auto* rota = new QLabel(parent);
        rota->setObjectName(u"fotoRota"_s);
        rota->setAlignment(Qt::AlignCenter);
        rota->setPixmap(AppIcons::pixmap(kImagenRota, QColor::fromRgba(AppTheme::kHint), 36));
        return rota;
    };
    guardada_ = new CobaluCachedImage(o, vista_);
    guardada_->setObjectName(u"fotoGuardada"_s);
    auto* cambiar = new UiBoton(u"Cambiar"_s, UiEstilo::Variante::secondary, vista_);
    cambiar->setIcono(AppGlyphs::refresh());
    cambiar->setTamano(UiEstilo::Tamano::small);
    cambiar_ = cambiar;
    cambiar_->setObjectName(u"cambiarFoto"_s);
    cambiar_->setCursor(Qt::PointingHandCursor);
    quitar_ = new QPushButton(vista_);
    quitar_->setObjectName(u"quitarFoto"_s);
    quitar_->setIcon(AppIcons::icon(AppGlyphs::close(), Qt::white, 16));
    quitar_->setIconSize(QSize(16, 16));
    UiEstilo::variante(quitar_, UiEstilo::Variante::danger);
    UiEstilo::compacto(quitar_);
    quitar_->setToolTip(u"Quitar foto"_s);
    quitar_->setFixedSize(32, 32);
    quitar_->setCursor(Qt::PointingHandCursor);
    col->addWidget(vista_);
    // setFoto may call colocar before the column has given a newly shown box its width. Watching
    // the box's own Resize and Show repeats the placement once the real width is known.
    vista_->installEventFilter(this);

    // The returned task is dropped on purpose of the call alone: the coroutine runs on by itself
    // and reports through fotoElegida.
    connect(invitacion_, &QPushButton::clicked, this, [this] { seleccionarOrigen(); });
    connect(cambiar_, &QPushButton::clicked, this, [this] { seleccionarOrigen(); });
    // Sends an empty value and leaves ruta_ alone. If the owner answers with setFoto and still has
    // a stored address, that stored photo takes the place of the removed one.
    connect(quitar_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        emit fotoElegida(std::nullopt);
    });
    setFoto(std::nullopt, std::nullopt);
}

// A picked path wins over the stored address, and a stored address of blanks counts as none. With
// no path and a stored "  ", the trimmed text is empty, so the invitation shows and the box hides.
void VehiculoPhotoPicker::setFoto(const std::optional<QString>& ruta, const std::optional<QString>& fotoGuardada) {
    ruta_ = ruta;
    const QString guardada = fotoGuardada ? fotoGuardada->trimmed() : QString();
    invitacion_->setVisible(!ruta && guardada.isEmpty());
    vista_->setVisible(ruta || !guardada.isEmpty());
    elegida_->setVisible(ruta.has_value());
    guardada_->setVisible(!ruta && !guardada.isEmpty());
    // The address is set again just when it differs, so repeated calls with the same data do not
    // restart the image. While a picked file is shown the stored one is not requested.
    if (!ruta && !guardada.isEmpty() && guardada_->imageUrl() != guardada) guardada_->setImageUrl(guardada);
    quitar_->setVisible(ruta.has_value());
    // Must follow the visibility changes, because colocar reads whether quitar_ is shown to decide
    // where cambiar_ goes.
    colocar();
}

void VehiculoPhotoPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    colocar();
}

bool VehiculoPhotoPicker::eventFilter(QObject* watched, QEvent* event) {
    // The event is observed and then passed on, so the box still handles it normally.
    if (watched == vista_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) colocar();
    return QWidget::eventFilter(watched, event);
}

// Uses the box's current width but the constant height, so the result does not depend on the box
// having reached its final height.
void VehiculoPhotoPicker::colocar() {
    const QRect caja(QPoint(0, 0), QSize(vista_->width(), kAltoVista));
    elegida_->setGeometry(caja);
    guardada_->setGeometry(caja);
    if (ruta_) {
        // The picked picture cropped to fill the box.
        QPixmap pix(*ruta_);
        // A file that cannot be read gives a null pixmap, which skips the crop and leaves the
        // label blank. For a 1200x800 picture in a 300x120 box, the scale that covers both sides
        // is 0.25, giving 300x200; the copy then starts at (0, 40), cutting 40 px from top and
        // bottom.
        if (!pix.isNull() && caja.width() > 0) {
            pix = pix.scaled(caja.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            pix = pix.copy((pix.width() - caja.width()) / 2, (pix.height() - caja.height()) / 2, caja.width(), caja.height());
        }
        elegida_->setPixmap(pix);
    }
    cambiar_->adjustSize();
    // x is the right edge still free; each button is placed to its left and moves it on.
    int x = caja.width() - AppTheme::kSpaceS;
    // isVisibleTo asks whether the button would show once the picker does, so the placement is
    // also right before the form is on screen. isVisible would be false then.
    if (quitar_->isVisibleTo(this)) {
        x -= quitar_->width();
        quitar_->move(x, AppTheme::kSpaceS);
        x -= AppTheme::kSpaceXs;
    }
    cambiar_->move(x - cambiar_->width(), AppTheme::kSpaceS);
    cambiar_->raise();
    quitar_->raise();
}

QCoro::Task<> VehiculoPhotoPicker::seleccionarOrigen() {
    Haptics::selection();
    // The picker can be destroyed while the choice is awaited, and this guarded pointer turns null
    // in that case.
    QPointer<VehiculoPhotoPicker> self(this);
    // Vehicle photos: quality 80, at most 1200 px.
    ImagePickerOpciones opciones;
    opciones.calidad = 80;
    opciones.ladoMaximo = 1200;
    std::optional<QString> ruta;
    QString fallo;
    try {
        const FotoVehiculoOrigen::Textos textos{u"Foto física del vehículo"_s,
                                                u"Toma una foto o selecciona una imagen para identificar el vehículo"_s};
        ruta = co_await FotoVehiculoOrigen::elegir(this, textos, opciones);
    } catch (const std::exception& e) {
        // The failure is kept as text and reported after the block, once it is known that the
        // picker still exists.
        fallo = errorText(e);
    }
    if (!self) co_return;
    if (!fallo.isEmpty()) {
        // A picker hidden in the meantime drops the message, so it does not pop up over another
        // screen.
        if (self->isVisible()) FloatingMessages::error(u"Error al capturar imagen: "_s + fallo);
        co_return;
    }
    // Ending without a path emits nothing, and the photo shown before stays.
    if (ruta) emit self->fotoElegida(ruta);
}
