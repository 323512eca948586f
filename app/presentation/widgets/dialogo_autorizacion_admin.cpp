/*
 * Asks for a reason and a six-character PIN and gives the caller who authorised the action and
 * why, or nothing. mostrar opens the dialog through the navigator and waits for it to close; the
 * button and the Enter key both lead to autorizar, which checks the PIN with the sales repository.
 * If that call throws, the acting employee's own PIN can still confirm. The result must be stored
 * before accept(), because mostrar reads it once the dialog has closed. A wrong PIN or a failed
 * check leaves the dialog open for another try.
 */
#include "presentation/widgets/dialogo_autorizacion_admin.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "data/repositories/ventas_repository_impl.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* etiqueta(const QString& texto, QWidget* parent, int px, int peso, QRgb color) {
    auto* l = new QLabel(texto, parent);
    // Wrapping makes a label's height depend on its width, which is why sizeHint asks the layout
    // for a height at a given width.
    l->setWordWrap(true);
    AuthWidgets::fuente(l, px, peso);
    UiEstilo::colorTexto(l, QColor::fromRgba(color));
    return l;
}

}  // namespace

// tipo is not shown in the dialog and goes only into the alert sent after authorisation; titulo
// and monto are used in both places.
DialogoAutorizacionAdmin::DialogoAutorizacionAdmin(AppContainer& container, QString tipo, QString titulo, double monto,
                                                   OpcionesAutorizacion opciones, QWidget* parent)
    : QDialog(parent),
      container_(container),
      tipo_(std::move(tipo)),
      titulo_(std::move(titulo)),
      monto_(monto),
      opciones_(std::move(opciones)) {
    setObjectName(u"DialogoAutorizacionAdmin"_s);
    setWindowTitle(u"Autorización requerida"_s);
    setMaximumWidth(520);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The body follows the scroll area's width, so with the horizontal bar off long text wraps and
    // only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    raiz->addWidget(scroll);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    // Kept so that sizeHint can measure the content rather than the scroll area around it.
    cuerpo_ = cuerpo;
    scroll->setWidget(cuerpo);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);

    // Header: warning badge, label, concept, close.
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(AppTheme::kSpaceM);
    auto* aviso = new UiIcono(AppGlyphs::warning(), 22, cuerpo);
    aviso->setColor(QColor::fromRgba(AppTheme::kWarning));
    aviso->setDisco(AppTheme::withAlpha(AppTheme::kWarning, 0.14), 44);
    cabecera->addWidget(aviso, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(etiqueta(u"AUTORIZACIÓN REQUERIDA"_s, cuerpo, 11, QFont::Bold, AppTheme::kWarning));
    auto* concepto = etiqueta(titulo_, cuerpo, 17, QFont::Bold, AppTheme::kInk);
    concepto->setObjectName(u"concepto"_s);
    textos->addWidget(concepto);
    cabecera->addLayout(textos, 1);
    cerrar_ = new QToolButton(cuerpo);
    cerrar_->setObjectName(u"cerrar"_s);
    cerrar_->setIcon(AppIcons::icon(AppGlyphs::close(), AppTheme::current().text, 18));
    cerrar_->setAccessibleName(u"Cancelar"_s);
    cerrar_->setToolTip(u"Cerrar"_s);
    cerrar_->setAutoRaise(true);
    cabecera->addWidget(cerrar_, 0, Qt::AlignTop);
    col->addLayout(cabecera);

    // Summary: folio (or the cash-out label) and amount; the lines to remove.
    auto* resumen = new UiSuperficie(AppTheme::current().background, {}, AppTheme::kRadius / 2, cuerpo);
    resumen->setObjectName(u"resumen"_s);
    auto* rcol = new QVBoxLayout(resumen);
    rcol->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceM);
    auto* rfila = new QHBoxLayout;
    // A missing folio and an empty one count the same: both show the cash-out label.
    const bool conFolio = opciones_.folio && !opciones_.folio->isEmpty();
    rfila->addWidget(etiqueta(conFolio ? u"Folio #"_s + *opciones_.folio : u"Salida de Efectivo"_s, resumen, 14,
                              QFont::DemiBold, AppTheme::kInk),
                     1);
    auto* montoL = etiqueta(Formato::dinero(monto_), resumen, 18, QFont::Bold, AppTheme::kDanger);
    montoL->setObjectName(u"monto"_s);
    rfila->addWidget(montoL, 0, Qt::AlignRight);
    rcol->addLayout(rfila);
    if (!opciones_.itemsEliminados.isEmpty()) {
        rcol->addWidget(etiqueta(u"Productos que se eliminarán:"_s, resumen, 12, QFont::DemiBold, AppTheme::kMuted));
        for (const QString& item : opciones_.itemsEliminados)
            rcol->addWidget(etiqueta(u"• "_s + item, resumen, 13, QFont::Normal, AppTheme::kInk));
    }
    col->addWidget(resumen);

    col->addWidget(etiqueta(u"Motivo o justificación:"_s, cuerpo, 13, QFont::DemiBold, AppTheme::kInk));
    motivo_ = new QPlainTextEdit(cuerpo);
    motivo_->setObjectName(u"motivo"_s);
    motivo_->setPlaceholderText(u"Describe el motivo de la cancelación o egreso..."_s);
    motivo_->setPlainText(opciones_.motivoInicial.value_or(QString()));
    // Tab moves on to the next control instead of inserting a tab character in the reason.
    motivo_->setTabChangesFocus(true);
    // Two lines of text plus 22 pixels: a line spacing of 17 gives 56. Longer reasons scroll
    // inside the field.
    motivo_->setFixedHeight(motivo_->fontMetrics().lineSpacing() * 2 + 22);
    col->addWidget(motivo_);

    // PIN box.
    QColor borde = QColor::fromRgba(AppTheme::kPrimaryBlue);
    borde.setAlphaF(0.25f);
    auto* caja = new UiSuperficie({}, borde, AppTheme::kRadius / 2, cuerpo);
    caja->setObjectName(u"cajaPin"_s);
    auto* pcol = new QVBoxLayout(caja);
    pcol->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceM);
    pcol->setSpacing(AppTheme::kSpaceS);
    pcol->addWidget(etiqueta(u"Autorización con tu PIN (6 dígitos)"_s, caja, 14, QFont::Bold, AppTheme::kPrimaryBlue));
    pcol->addWidget(etiqueta(u"Ingresa tu PIN de empleado para autorizar y ejecutar esta acción de inmediato. "
                             u"Los administradores recibirán una alerta informativa en sus teléfonos."_s,
                             caja, 12, QFont::Normal, AppTheme::kMuted));
    auto* fila = new QHBoxLayout;
    fila->setSpacing(AppTheme::kSpaceS);
    pin_ = new QLineEdit(caja);
    pin_->setObjectName(u"pin"_s);
    pin_->setEchoMode(QLineEdit::Password);
    // This limits only the upper end; autorizar checks the length again, since fewer characters
    // can be typed and surrounding spaces are trimmed.
    pin_->setMaxLength(6);
    pin_->setPlaceholderText(u"••••••"_s);
    pin_->setInputMethodHints(Qt::ImhDigitsOnly);
    pin_->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(pin_, 20, QFont::Normal, 4);
    fila->addWidget(pin_, 1);
    spinner_ = AuthWidgets::spinner(caja, 18);
    spinner_->hide();
    fila->addWidget(spinner_);
    autorizar_ = new QPushButton(u"Autorizar"_s, caja);
    autorizar_->setObjectName(u"autorizar"_s);
    // Buttons in a QDialog are auto-default, so Enter could press this one; keyPressEvent handles
    // that key itself.
    autorizar_->setAutoDefault(false);
    fila->addWidget(autorizar_);
    pcol->addLayout(fila);
    error_ = etiqueta(QString(), caja, 12, QFont::Normal, AppTheme::kDanger);
    error_->setObjectName(u"errorPin"_s);
    // The hidden state also means "no error": textoError reads it before the text.
    error_->hide();
    pcol->addWidget(error_);
    col->addWidget(caja);
    col->addStretch();

    // Rejecting makes mostrar return an empty result.
    connect(cerrar_, &QToolButton::clicked, this, &QDialog::reject);
    // The task is discarded because the coroutine reports through the dialog itself, by its error
    // label or by closing.
    connect(autorizar_, &QPushButton::clicked, this, [this] { (void)autorizar(); });
}

void DialogoAutorizacionAdmin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QPointer<QLineEdit> pin(pin_);
    // A zero delay moves the focus once control is back in the event loop, after the show event
    // has been handled; the pointer is tested because the field could be gone by then.
    QTimer::singleShot(0, this, [pin] {
        if (pin) pin->setFocus();
    });
}

QSize DialogoAutorizacionAdmin::sizeHint() const {
    const QWidget* ventana = parentWidget() ? parentWidget()->window() : nullptr;
    int ancho = 520;
    // Without a parent window there is nothing to fit into, so the width of 520 and the full
    // content height stand.
    int alto = cuerpo_->layout()->totalHeightForWidth(ancho);
    if (ventana) {
        ancho = std::min(ancho, ventana->width() - 2 * AppTheme::kSpaceL);
        // Measured again because a narrower dialog wraps its text into more lines.
        alto = cuerpo_->layout()->totalHeightForWidth(ancho);
        // A window 600 high caps the dialog at 540, and the scroll area makes the rest reachable.
        alto = std::min(alto + 4, int(ventana->height() * 0.9));
    }
    return {ancho, alto};
}

// isHidden() looks at the label's own state, whereas isVisible() would also be false while the
// dialog itself is not on screen.
QString DialogoAutorizacionAdmin::textoError() const { return error_->isHidden() ? QString() : error_->text(); }

void DialogoAutorizacionAdmin::mostrarError(const QString& texto) {
    error_->setText(texto);
    error_->show();
}

// Once autorizar has set the busy state, each exit that leaves the dialog alive must clear it
// here, or the button stays disabled and further attempts are refused.
void DialogoAutorizacionAdmin::setVerificando(bool verificando) {
    verificando_ = verificando;
    autorizar_->setEnabled(!verificando);
    spinner_->setVisible(verificando);
}

void DialogoAutorizacionAdmin::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would reject on Escape, so the key stops here.
    if (event->key() == Qt::Key_Escape) return;  // only its close button ends it
    // Enter in the PIN field arrives here because QLineEdit passes it on; in the reason field
    // QPlainTextEdit uses it for a line break.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        (void)autorizar();
        return;
    }
    QDialog::keyPressEvent(event);
}

QCoro::Task<> DialogoAutorizacionAdmin::autorizar() {
    // One submission at a time, and none once authorised.
    if (verificando_ || resultado_) co_return;
    const QString pin = pin_->text().trimmed();
    // The length is counted after trimming, so five digits and a space count as five and are
    // refused before the repository is called.
    if (pin.size() != 6) {
        mostrarError(u"Ingresa tu PIN de 6 dígitos."_s);
        co_return;
    }
    const ProfileProvider& profile = container_.get<ProfileProvider>();
    const auto& empleados = container_.get<ActiveEmpleadoProvider>();
    const std::optional<Empleado> activo = empleados.empleadoActivo();
    std::optional<QString> negocio;
    if (profile.profile() && profile.profile()->idNegocio && !profile.profile()->idNegocio->isEmpty())
        negocio = profile.profile()->idNegocio;
    // The profile's own business comes first; the active one is used only when the profile has
    // none or an empty one.
    if (!negocio) negocio = profile.idNegocioActivo();
    if (!negocio || negocio->isEmpty()) co_return;
    // The cast is not checked at run time: it requires the container to hold a
    // VentasRepositoryImpl under this interface.
    auto& ventas = static_cast<VentasRepositoryImpl&>(container_.get<VentasRepository>());

    QPointer<DialogoAutorizacionAdmin> self(this);
    // Set before the first co_await, so a click or Enter that arrives during the wait finds the
    // check already running.
    setVerificando(true);
    error_->hide();
    std::optional<VentasRepositoryImpl::AutorizadorConfirmado> autorizador;
    // Tells two outcomes apart: text here means the call threw, while no text and no autorizador
    // means the PIN was not confirmed.
    QString fallo;
    try {
        const std::optional<QString> idPropio = activo ? std::optional<QString>(activo->id) : std::nullopt;
        autorizador = co_await ventas.confirmarPinAutorizador(*negocio, pin, idPropio);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The dialog may have been deleted during the wait, so no member may be touched before this
    // test.
    if (!self) co_return;
    // With the back end out of reach the acting employee's own PIN still authorises, in any role.
    if (!fallo.isEmpty() && activo && empleados.esPinPropio(*negocio, pin)) {
        // Reached only when the call threw, not when it answered without an authoriser. Only the
        // id and the name are filled in, so idAutorizacion keeps its default, and clearing fallo
        // lets the normal path continue.
        autorizador = VentasRepositoryImpl::AutorizadorConfirmado{activo->id, activo->nombre};
        fallo.clear();
    }
    // Tested before autorizador, which is also empty after a failure; the other order would report
    // a wrong PIN when the check itself failed.
    if (!fallo.isEmpty()) {
        setVerificando(false);
        mostrarError(u"Error de validación: "_s + fallo);
        co_return;
    }
    if (!autorizador) {
        setVerificando(false);
        mostrarError(u"PIN incorrecto. Ingresa tu PIN de 6 dígitos."_s);
        Haptics::heavy();
        co_return;
    }
    Haptics::medium();
    ResultadoAutorizacion r;
    r.nombreAutorizador = autorizador->nombre;
    r.idAutorizador = autorizador->id;
    r.idAutorizacion = autorizador->idAutorizacion;
    const QString motivo = motivo_->toPlainText().trimmed();
    // The typed reason wins, then the initial one, then a fixed text. A field holding only spaces
    // is trimmed to nothing, so it falls through to the initial reason.
    r.motivo = !motivo.isEmpty() ? motivo
               : opciones_.motivoInicial && !opciones_.motivoInicial->isEmpty() ? *opciones_.motivoInicial
                                                                                 : u"Sin motivo especificado"_s;
    // From here on the first check in this method refuses another submission, so one dialog
    // authorises once.
    resultado_ = r;
    // Informs the business's administrators of who authorised; never waited for.
    (void)ventas.emitirAlertaAdminInformativa(r.idAutorizador, r.nombreAutorizador, *negocio, r.motivo, tipo_, monto_,
                                              titulo_, opciones_.folio);
    setVerificando(false);
    accept();
}

QCoro::Task<std::optional<ResultadoAutorizacion>> DialogoAutorizacionAdmin::mostrar(AppContainer& container,
                                                                                    QWidget* context, QString tipo,
                                                                                    QString titulo, double monto,
                                                                                    OpcionesAutorizacion opciones) {
    // The dialog's parent is the top-level window of context, which sizeHint measures against; a
    // null context gives a dialog without a parent.
    auto* dialogo = new DialogoAutorizacionAdmin(container, std::move(tipo), std::move(titulo), monto,
                                                 std::move(opciones), context ? context->window() : nullptr);
    QPointer<DialogoAutorizacionAdmin> guard(dialogo);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(dialogo);
    // Accepted alone is not enough: the dialog may have been deleted before this resumes, and then
    // there is no result to read.
    if (codigo != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->resultado();
}
