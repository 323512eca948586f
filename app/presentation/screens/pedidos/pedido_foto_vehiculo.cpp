/*
 * Builds the vehicle photo block in one of two shapes, chosen once in the constructor from the
 * order's photo URL: the picture with two chips over it, or a single attach button. The replace
 * chip and the attach button lead into the same coroutine, which picks a file, uploads it, stores
 * the resulting URL and then hands over to the reload callback. The widget does not swap the
 * picture itself, so showing a new one takes a new widget built from a fresh order. The subiendo_
 * flag ties the coroutine to render(): it stops a second upload and drives the button texts.
 */
#include "presentation/screens/pedidos/pedido_foto_vehiculo.h"
#include "presentation/screens/pedidos/visor_zoom_foto.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/image_picker.h"
#include "core/services/r2_storage_service.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/utils/subir_foto_vehiculo.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pos/identificar_cliente/foto_vehiculo_origen.h"

using namespace Qt::StringLiterals;

namespace {

// A dark chip over the photo.
QPushButton* chip(const QString& texto, const QString& glifo, const QString& nombre, QWidget* parent) {
    auto* b = new UiChipColores(texto, parent);
    b->setObjectName(nombre);
    const QColor fondo = PedidosPalette::texto();
    b->colores(fondo, fondo, QColor(Qt::white), fondo);
    b->setIcono(glifo);
    return b;
}
}  // namespace

PedidoFotoVehiculo::PedidoFotoVehiculo(AppContainer& c, Venta venta, std::function<void()> onRecargar, QWidget* parent)
    : QWidget(parent), c_(c), venta_(std::move(venta)), onRecargar_(std::move(onRecargar)) {
    setObjectName(u"pedidoFotoVehiculo"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const std::optional<QString> url = venta_.vehiculoFotoUrl();
    // Only one branch runs, so the buttons of the other shape stay null; render() and the header's
    // button getters have to allow for that.
    if (url) {
        CobaluCachedImage::Options o;
        o.imageUrl = *url;
        o.height = 165;
        o.radius = 12;
        auto* imagen = new CobaluCachedImage(o, this);
        imagen->setObjectName(u"fotoVehiculo"_s);
        imagen->setFixedHeight(165);
        // The grid sits on the image itself, so the chips float over the picture. Column 0 and row
        // 1 take the spare space, which pins the chips to the right edge, one at the top and one
        // at the bottom.
        auto* capa = new QGridLayout(imagen);
        capa->setContentsMargins(8, 8, 8, 8);
        cambiar_ = chip(u"Cambiar foto"_s, AppGlyphs::camera(), u"cambiarFotoVehiculo"_s, imagen);
        connect(cambiar_, &QPushButton::clicked, this, [this] { tomarOActualizarFoto(); });
        capa->addWidget(cambiar_, 0, 1, Qt::AlignRight | Qt::AlignTop);
        ver_ = chip(u"Ver foto"_s, AppGlyphs::search(), u"verFotoVehiculo"_s, imagen);
        connect(ver_, &QPushButton::clicked, this, [this] { mostrarFotoCompleta(); });
        capa->setRowStretch(1, 1);
        capa->setColumnStretch(0, 1);
        capa->addWidget(ver_, 2, 1, Qt::AlignRight | Qt::AlignBottom);
        col->addWidget(imagen);
    } else {
        auto* adjuntar = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
        adjuntar->setIcono(AppGlyphs::camera());
        adjuntar_ = adjuntar;
        adjuntar_->setObjectName(u"adjuntarFotoVehiculo"_s);
        adjuntar_->setMinimumHeight(44);
        // Its line is as wide as a phone's card: little padding, and the button never widens the page.
        adjuntar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        UiEstilo::compacto(adjuntar_);
        connect(adjuntar_, &QPushButton::clicked, this, [this] { tomarOActualizarFoto(); });
        col->addWidget(adjuntar_);
    }
    render();
}

// Serves both shapes, hence the null checks. During an upload the attach button is disabled, while
// the replace chip only shows an ellipsis; a click on it then ends at the first guard of
// tomarOActualizarFoto().
void PedidoFotoVehiculo::render() {
    if (adjuntar_) {
        adjuntar_->setEnabled(!subiendo_);
        adjuntar_->setText(subiendo_ ? u"Subiendo fotografía a la nube..."_s : u"Tomar / Adjuntar foto física del auto"_s);
    }
    if (cambiar_) cambiar_->setText(subiendo_ ? u"…"_s : u"Cambiar foto"_s);
}

QCoro::Task<> PedidoFotoVehiculo::tomarOActualizarFoto() {
    if (subiendo_) co_return;
    // The widget can be destroyed while the picker or the upload is pending. What is needed later
    // is therefore copied into the coroutine frame here, and self is checked before a member is
    // touched again.
    QPointer<PedidoFotoVehiculo> self(this);
    AppContainer* c = &c_;
    const Venta v = venta_;
    const auto recargar = onRecargar_;

    ImagePickerOpciones opciones;
    opciones.calidad = 85;
    opciones.ladoMaximo = 1600;
    std::optional<QString> ruta;
    try {
        const FotoVehiculoOrigen::Textos textos{u"Fotografía física del vehículo"_s,
                                                u"Toma una foto o selecciona una imagen para el detalle de venta"_s};
        ruta = co_await FotoVehiculoOrigen::elegir(this, textos, opciones);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al capturar imagen: "_s + errorText(e));
        co_return;
    }
    // Without a path there is nothing to undo: subiendo_ is still false and the buttons were not
    // changed.
    if (!self || !ruta) co_return;
    subiendo_ = true;
    render();
    try {
        R2StorageService* storage = &c->get<R2StorageService>();
        const SubirFotoVehiculo subir = [storage](QByteArray bytes, QString tipo, QString clave) {
            return storage->uploadBytes(bytes, tipo, clave);
        };
        // The upload has to finish first, because its URL is what gets saved. If it throws,
        // guardarFotoVehiculo() is not reached and the order keeps the photo it had.
        const QString url = co_await subirFotoVehiculoORaise(subir, *ruta);
        // The order's snapshot and the customer's vehicle, in one back-end call.
        const QString id = v.idVenta;
        co_await c->get<VentasRepository>().guardarFotoVehiculo(id, url);
    } catch (const std::exception& e) {
        if (!self) co_return;
        FloatingMessages::error(u"Error al subir foto: "_s + errorText(e));
        subiendo_ = false;
        render();
        co_return;
    }
    if (!self) co_return;
    subiendo_ = false;
    render();
    FloatingMessages::success(u"Foto del vehículo guardada exitosamente"_s, 2000);
    c->get<PedidosProvider>().refresh();
    // Called last and through the local copy: the callback may rebuild the detail and delete this
    // widget, and no member is used after it.
    if (recargar) recargar();
}

QCoro::Task<> PedidoFotoVehiculo::mostrarFotoCompleta() {
    const std::optional<QString> url = venta_.vehiculoFotoUrl();
    if (!url) co_return;
    // Parented to the window and not to this widget, so a rebuild of the detail does not take the
    // open dialog with it.
    auto* dlg = new QDialog(window());
    dlg->setObjectName(u"fotoVehiculoCompleta"_s);
    auto* col = new QVBoxLayout(dlg);
    col->setContentsMargins(16, 16, 16, 16);
    auto* cerrar = new UiBotonRedondo(AppGlyphs::close(), u"Cerrar"_s, 36, dlg);
    cerrar->setObjectName(u"cerrarFotoVehiculo"_s);
    connect(cerrar, &QPushButton::clicked, dlg, &QDialog::accept);
    col->addWidget(cerrar, 0, Qt::AlignRight);
    auto* visor = new VisorZoomFoto(*url, dlg);
    visor->setMinimumSize(320, 320);
    col->addWidget(visor, 1);
    // Leaves 32 pixels in each direction: a 400 by 800 window opens the dialog at 368 by 768.
    if (QWidget* w = window()) dlg->resize(w->size() - QSize(32, 32));
    co_await Navigator::navigatorKey()->showDialog(dlg);
}
