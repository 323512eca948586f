/*
 * Collects an amount and a receipt picture and hands both to the finance provider, closing with
 * result 1 once the report succeeds or 0 from the close button. The amount lives in the line edit
 * and the picture's path in comprobante_, which changes only through setComprobante so that render
 * follows each change. Whether a report is being sent is the provider's state, not the dialog's,
 * so its changed signal also leads to render. Picking and sending are coroutines that may outlast
 * the dialog, and both check a QPointer before touching it again.
 */
#include "presentation/screens/flotilla/modal_reportar_pago_flotilla.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/image_picker.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/flotilla/flotilla_finanzas_provider.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

// The provider is held by reference, so it must outlive the dialog.
ModalReportarPagoFlotilla::ModalReportarPagoFlotilla(FlotillaFinanzasProvider& provider, QWidget* parent)
    : AdaptiveContent(parent), provider_(provider) {
    setObjectName(u"ModalReportarPagoFlotilla"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    auto* cabeza = new QHBoxLayout;
    auto* titulo = new QLabel(u"Reportar Depósito / Transferencia"_s, this);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    titulo->setWordWrap(true);
    cabeza->addWidget(titulo, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::text, this);
    cerrar->setIcono(AppGlyphs::close());
    cerrar->setAccessibleName(u"Cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, [this] { finish(0); });
    cabeza->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(cabeza);
    auto* texto = new QLabel(u"Reporta un abono a tu deuda con la plataforma Cobalu. Una vez verificado el comprobante por "
                             u"administración, se aplicará al saldo de tu flotilla."_s,
                             this);
    texto->setWordWrap(true);
    UiEstilo::rol(texto, UiEstilo::Rol::muted);
    col->addWidget(texto);
    col->addWidget(IdentificarClientePiezas::etiqueta(u"Monto depositado"_s, this));
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(u"$ "_s, this));
    monto_ = IdentificarClientePiezas::campo(this, u"monto"_s, QString());
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for typing but not for setText, so writing the trimmed text back does not
    // re-enter this handler. The comparison matters because setText moves the cursor to the end,
    // which would disturb someone editing in the middle of a valid amount.
    connect(monto_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString r = FlotillaFinanzasProvider::recortarMonto(t);
        if (r != t) monto_->setText(r);
    });
    fila->addWidget(monto_, 1);
    fila->addWidget(new QLabel(u"MXN"_s, this));
    col->addLayout(fila);
    col->addWidget(IdentificarClientePiezas::etiqueta(u"Comprobante de Pago (Obligatorio)"_s, this));
    elegir_ = new QPushButton(u"Seleccionar Comprobante"_s, this);
    elegir_->setObjectName(u"seleccionarComprobante"_s);
    UiEstilo::variante(elegir_, UiEstilo::Variante::secondary);
    // The returned task is dropped here: a QCoro task starts running at once and carries on
    // without being awaited.
    connect(elegir_, &QPushButton::clicked, this, [this] { elegir(); });
    col->addWidget(elegir_);
    elegido_ = new QWidget(this);
    auto* er = new QHBoxLayout(elegido_);
    er->setContentsMargins(0, 0, 0, 0);
    auto* recibo = new UiIcono(AppGlyphs::receipt(), 18, elegido_);
    recibo->setColor(AppTheme::current().text);
    er->addWidget(recibo);
    archivo_ = new QLabel(elegido_);
    archivo_->setObjectName(u"archivoComprobante"_s);
    er->addWidget(archivo_, 1);
    auto* quitar = new UiBoton(QString(), UiEstilo::Variante::text, elegido_);
    quitar->setIcono(AppGlyphs::trash());
    quitar->setAccessibleName(u"Quitar comprobante"_s);
    connect(quitar, &QPushButton::clicked, this, [this] { setComprobante(std::nullopt); });
    er->addWidget(quitar);
    col->addWidget(elegido_);
    enviar_ = new QPushButton(this);
    enviar_->setObjectName(u"enviarReporte"_s);
    enviar_->setMinimumHeight(48);
    connect(enviar_, &QPushButton::clicked, this, [this] { enviar(); });
    col->addWidget(enviar_);
    connect(&provider_, &FlotillaFinanzasProvider::changed, this, &ModalReportarPagoFlotilla::render);
    // The send button has no text until render gives it one, and the picker and the chosen-file
    // row would both show.
    render();
}

void ModalReportarPagoFlotilla::setComprobante(std::optional<QString> ruta) {
    comprobante_ = std::move(ruta);
    render();
}

// Derives the whole variable part of the dialog from comprobante_ and the provider's enviando, so
// it can be called at any time and in any order. Exactly one of the picker button and the
// chosen-file row is visible.
void ModalReportarPagoFlotilla::render() {
    elegir_->setVisible(!comprobante_);
    elegido_->setVisible(comprobante_.has_value());
    // Only the last path segment is shown: /tmp/fotos/recibo.jpg reads recibo.jpg.
    archivo_->setText(comprobante_ ? QFileInfo(*comprobante_).fileName() : QString());
    const bool enviando = provider_.state().enviando;
    // Disabled while a report is under way, so a second click cannot send it twice.
    enviar_->setEnabled(!enviando);
    enviar_->setText(enviando ? u"Enviando comprobante..."_s : u"Enviar Reporte de Depósito"_s);
}

QCoro::Task<> ModalReportarPagoFlotilla::elegir() {
    QPointer<ModalReportarPagoFlotilla> self(this);
    try {
        const ImagePickerOpciones opciones{80, 1600};
        const std::optional<QString> r = co_await ImagePicker::pickImage(false, opciones);
        // An empty result leaves the earlier choice as it was. The self check comes first because
        // the dialog may have been destroyed while the picker was open.
        if (self && r) setComprobante(r);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error seleccionando imagen: "_s + errorText(e));
    }
}

// Passes the text and the optional path on as they are, with no check here; the provider's answer
// decides. On false the dialog stays open with both inputs kept, so the user can correct them and
// send again.
QCoro::Task<> ModalReportarPagoFlotilla::enviar() {
    QPointer<ModalReportarPagoFlotilla> self(this);
    const bool ok = co_await provider_.reportarPago(monto_->text(), comprobante_);
    if (self && ok) finish(1);
}
