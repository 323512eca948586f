/*
 * Collects an amount and a picture of a deposit receipt, uploads the picture and registers the
 * payment through a backend procedure. seleccionarImagen() fills archivo_, and enviarComprobante()
 * checks the form, uploads the file, then passes the resulting URL to the procedure. enviando_ is
 * the shared lock: while it is set, render() disables or hides the controls and reject() refuses
 * to close. Both coroutines may outlive the dialog, so they test a QPointer after waiting and
 * before touching members again. A failed send leaves the form filled in for another try.
 */
#include "presentation/screens/negocio/modal_subir_comprobante.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backendkit/backend_client.h"
#include "core/platform/image_picker.h"
#include "core/services/r2_storage_service.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/textos_de_error.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;

namespace {
QString nuevoUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(13, QFont::Bold));
    return l;
}
}  // namespace

// idLiquidacion_ is generated once per dialog, so sending again after a failure reports the same
// settlement id. The client and storage are used again in enviarComprobante() and must outlive the
// dialog and any send still running.
ModalSubirComprobante::ModalSubirComprobante(backendkit::BackendClient& client, R2StorageService& storage,
                                             QString idNegocio, double montoSugerido, std::function<void()> onEnviado,
                                             Selector selector, QWidget* parent)
    : QDialog(parent), client_(client), storage_(storage), idNegocio_(std::move(idNegocio)),
      idLiquidacion_(nuevoUuid()), onEnviado_(std::move(onEnviado)), selector_(std::move(selector)) {
    setObjectName(u"ModalSubirComprobante"_s);
    setWindowTitle(u"Reportar Pago de Deuda"_s);
    // A caller can supply its own source of pictures; an empty Selector falls back to the platform
    // picker, since calling an empty std::function would throw.
    if (!selector_) selector_ = [] { return ImagePicker::pickImage(false, ImagePicker::Opciones{80, 1600}); };
    const int ancho = parent && parent->width() > 0 ? qMin(520, parent->width() - 24) : 520;
    // A parent 400 wide gives 376, leaving 24 free. With no parent, or one that has no width yet,
    // the dialog is 520 wide.
    setFixedWidth(ancho);
    setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(this, "kitDialog", true);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 20, 18);
    col->setSpacing(10);

    auto* cabecera = new QHBoxLayout;
    auto* icono = new UiIcono(AppGlyphs::receipt(), 22, this);
    icono->setColor(t.primary);
    cabecera->addWidget(icono);
    auto* titulo = new QLabel(u"Reportar Pago de Deuda"_s, this);
    titulo->setFont(t.font(17, QFont::Bold));
    cabecera->addWidget(titulo, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::text, this);
    cerrar->setIcono(AppGlyphs::close());
    UiEstilo::compacto(cerrar);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAccessibleName(u"Cerrar"_s);
    cerrar_ = cerrar;
    cerrar_->setObjectName(u"cerrarModalComprobante"_s);
    cerrar_->setFixedSize(36, 36);
    // reject() is virtual, so this connection reaches the override below and obeys its lock, as do
    // Cancel and the Escape key.
    connect(cerrar_, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar_);
    col->addLayout(cabecera);

    col->addWidget(etiqueta(u"Monto transferido ($ MXN)"_s, this));
    monto_ = new QLineEdit(this);
    monto_->setObjectName(u"montoComprobante"_s);
    monto_->setPlaceholderText(u"0.00"_s);
    // The hint only affects which on-screen keyboard appears; it doesn't restrict the text, so
    // enviarComprobante() validates the amount itself.
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    monto_->setMinimumHeight(44);
    monto_->addAction(AppIcons::icon(u"$"_s, QColor::fromRgba(AppTheme::kMuted), 18), QLineEdit::LeadingPosition);
    // A zero or negative suggestion leaves the field empty with its placeholder showing.
    if (montoSugerido > 0) monto_->setText(Money::fixed2(montoSugerido));
    col->addWidget(monto_);

    col->addWidget(etiqueta(u"Comprobante de depósito"_s, this));
    auto* adjuntar = new UiBoton(u"Adjuntar foto del comprobante"_s, UiEstilo::Variante::tonal, this);
    adjuntar->setIcono(AppGlyphs::camera());
    adjuntar_ = adjuntar;
    adjuntar_->setObjectName(u"adjuntarComprobante"_s);
    adjuntar_->setMinimumHeight(48);
    connect(adjuntar_, &QPushButton::clicked, this, [this] { seleccionarImagen(); });
    col->addWidget(adjuntar_);
    // A green strip with the file's name.
    elegido_ = new UiSuperficie(QColor::fromRgba(AppPalette::kEmerald50), QColor::fromRgba(AppPalette::kEmerald200), AppTokens::kRadiusM, this);
    elegido_->setObjectName(u"archivoElegido"_s);
    auto* filaArchivo = new QHBoxLayout(elegido_);
    filaArchivo->setContentsMargins(12, 8, 8, 8);
    auto* ok = new UiIcono(AppGlyphs::checkCircle(), 18, elegido_);
    ok->setColor(QColor::fromRgba(AppTheme::kSuccess));
    filaArchivo->addWidget(ok);
    nombreArchivo_ = new QLabel(elegido_);
    nombreArchivo_->setObjectName(u"nombreComprobante"_s);
    nombreArchivo_->setMinimumWidth(0);
    // Ignored keeps a long file name from forcing the strip wider than the fixed dialog; render()
    // shortens the text to match.
    nombreArchivo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filaArchivo->addWidget(nombreArchivo_, 1);
    // Red: forgets the picked file.
    auto* quitar = new UiBoton(QString(), UiEstilo::Variante::danger, elegido_);
    quitar->setIcono(AppGlyphs::trash());
    UiEstilo::compacto(quitar);
    quitar->setToolTip(u"Quitar"_s);
    quitar->setAccessibleName(u"Quitar"_s);
    quitar_ = quitar;
    quitar_->setObjectName(u"quitarComprobante"_s);
    quitar_->setFixedSize(32, 32);
    // Clearing archivo_ is enough: render() then hides the strip and brings back the attach
    // button.
    connect(quitar_, &QPushButton::clicked, this, [this] {
        archivo_.reset();
        render();
    });
    filaArchivo->addWidget(quitar_);
    col->addWidget(elegido_);

    col->addSpacing(6);
    auto* botones = new QHBoxLayout;
    cancelar_ = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary, this);
    cancelar_->setObjectName(u"cancelarComprobante"_s);
    cancelar_->setMinimumHeight(46);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    enviar_ = new UiBoton(u"Enviar a Revisión"_s, UiEstilo::Variante::primary, this);
    enviar_->setObjectName(u"enviarComprobante"_s);
    enviar_->setMinimumHeight(46);
    connect(enviar_, &QPushButton::clicked, this, [this] { enviarComprobante(); });
    // The progress bar sits inside the send button, and render() blanks the button's text while
    // the bar is visible so the two don't overlap.
    auto* dentro = new QHBoxLayout(enviar_);
    progreso_ = new QProgressBar(enviar_);
    // An equal minimum and maximum of 0 makes Qt show a busy indicator, which fits because the
    // upload reports no percentage here.
    progreso_->setRange(0, 0);
    progreso_->setTextVisible(false);
    progreso_->setFixedSize(40, 6);
    UiEstilo::propiedad(progreso_, "onPrimary", true);
    progreso_->hide();
    dentro->addWidget(progreso_, 0, Qt::AlignCenter);
    botones->addWidget(cancelar_, 1);
    botones->addWidget(enviar_, 1);
    col->addLayout(botones);
    render();
}

QCoro::Task<> ModalSubirComprobante::show(QWidget* sobre, backendkit::BackendClient& client, R2StorageService& storage,
                                          QString idNegocio, std::function<void()> onEnviado, double montoSugerido,
                                          Selector selector) {
    // The top-level window becomes the parent, so the width is computed from the whole window and
    // not from the widget that asked. A null sobre gives a dialog without a parent.
    auto* d = new ModalSubirComprobante(client, storage, std::move(idNegocio), montoSugerido, std::move(onEnviado),
                                        std::move(selector), sobre ? sobre->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(d);
}

void ModalSubirComprobante::reject() {
    if (enviando_) return;  // no closing while the upload runs
    QDialog::reject();
}

// Derives every widget's state from archivo_ and enviando_, so it must run after either changes.
// It is safe to repeat because it only sets properties.
void ModalSubirComprobante::render() {
    cerrar_->setVisible(!enviando_);
    monto_->setEnabled(!enviando_);
    // The attach button and the file strip are alternatives: exactly one is meant to show,
    // depending on whether a file is held.
    adjuntar_->setVisible(!archivo_);
    adjuntar_->setEnabled(!enviando_);
    elegido_->setVisible(archivo_.has_value());
    // The name gets the dialog's width less 140 for the rest of the strip, but at least 80: a
    // width of 520 leaves 380, and 376 leaves 236.
    if (archivo_)
        nombreArchivo_->setText(nombreArchivo_->fontMetrics().elidedText(QFileInfo(*archivo_).fileName(), Qt::ElideRight,
                                                                          qMax(80, width() - 140)));
    quitar_->setVisible(!enviando_);
    cancelar_->setEnabled(!enviando_);
    enviar_->setEnabled(!enviando_);
    enviar_->setText(enviando_ ? QString() : u"Enviar a Revisión"_s);
    progreso_->setVisible(enviando_);
}

QCoro::Task<> ModalSubirComprobante::seleccionarImagen() {
    if (enviando_) co_return;
    QPointer<ModalSubirComprobante> self(this);
    // The local copy keeps the callable alive while its task is awaited, even if the dialog and
    // its selector_ are destroyed meanwhile.
    const Selector selector = selector_;
    try {
        const std::optional<QString> ruta = co_await selector();
        // No picture chosen means no change, so a file picked earlier stays.
        if (!self || !ruta) co_return;
        archivo_ = ruta;
        render();
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error seleccionando comprobante: "_s + errorText(e));
    }
}

QCoro::Task<> ModalSubirComprobante::enviarComprobante() {
    if (enviando_) co_return;
    bool ok = false;
    const double monto = monto_->text().trimmed().toDouble(&ok);
    // Written as !(monto > 0) so that NaN, which compares false with everything, is refused along
    // with zero and negatives.
    if (!ok || !(monto > 0)) {
        FloatingMessages::error(u"Ingresa un monto válido mayor a 0."_s, 4000);
        co_return;
    }
    if (!archivo_) {
        FloatingMessages::error(u"Por favor adjunta la captura o foto del comprobante."_s, 4000);
        co_return;
    }
    QPointer<ModalSubirComprobante> self(this);
    // Set before the first co_await, so a second click during the upload returns at the top. The
    // checks above come earlier so that a refused form never gets locked.
    enviando_ = true;
    render();
    backendkit::BackendClient& client = client_;
    R2StorageService& storage = storage_;
    // Copies taken before waiting, because the registration after the upload still needs them and
    // the dialog may be gone by then.
    const QString idNegocio = idNegocio_, idLiquidacion = idLiquidacion_, ruta = *archivo_;
    // Holds the error text so that success and failure both pass through the same unlocking code
    // after the try block.
    std::optional<QString> fallo;
    try {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("No se pudo leer la imagen: " + TextosDeError::archivo(f)).toStdString());
        const QByteArray bytes = f.readAll();
        const QString nombre = QFileInfo(ruta).fileName();
        const int punto = nombre.lastIndexOf(u'.');
        // Takes what follows the last dot, in lower case: "Pago.Final.PNG" gives "png", the type
        // "image/png" and a key ending in ".png".
        const QString ext = (punto < 0 ? nombre : nombre.mid(punto + 1)).toLower();
        QString tipo = u"image/"_s + ext;
        // Each attempt gets a new UUID in its key, so a retry doesn't reuse the name of an earlier
        // upload, unlike the settlement id, which stays the same.
        QString clave = u"comprobantes_negocios/liq_"_s + idNegocio + u'_' + nuevoUuid() + u'.' + ext;
        // The upload has to finish first, since the procedure needs the URL it returns. An
        // exception here skips the registration.
        const QString url = co_await storage.uploadBytes(bytes, std::move(tipo), std::move(clave));
        QJsonObject params;
        params.insert(u"p_id_liquidacion"_s, idLiquidacion);
        params.insert(u"p_id_negocio"_s, idNegocio);
        params.insert(u"p_monto"_s, monto);
        params.insert(u"p_url_comprobante"_s, url);
        co_await client.rpc(u"fn_registrar_comprobante_pago"_s, params);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // If the dialog was destroyed meanwhile, the coroutine ends without a message or callback,
    // even when the registration succeeded.
    if (!self) co_return;
    enviando_ = false;
    render();
    if (fallo) {
        FloatingMessages::error(u"Error al registrar comprobante: "_s + *fallo);
        co_return;
    }
    // Copied before accept(), because closing may lead to the dialog's destruction. From there on
    // only locals are used, and the callback runs last, once the dialog has been accepted.
    const std::function<void()> alEnviar = onEnviado_;
    accept();
    FloatingMessages::success(u"Comprobante enviado por "_s + Money::format(monto) +
                              u" MXN. Pendiente de aprobación."_s);
    if (alEnviar) alEnviar();
}
