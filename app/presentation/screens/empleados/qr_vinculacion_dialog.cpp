/*
 * Runs one device-link session at a time from start to end. generar() writes a pending node at
 * qr_auth/code/secret, has the code authorised, then starts the countdown and a listener on that
 * node; the listener's values decide when the device counts as linked. The handlers change the
 * shared state fields and render() redraws the whole dialog from them. generacion_ ties the
 * asynchronous parts together: terminarSesion() raises it, and a request or value that carries an
 * older number is dropped. Closing, expiry, failure and a new code go through terminarSesion(),
 * which also removes the node.
 */
#include "presentation/screens/empleados/qr_vinculacion_dialog.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantMap>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "core/platform/identity/database_reference.h"
#include "core/platform/identity/database_value_listener.h"
#include "core/platform/identity/identity_exception.h"
#include "core/platform/identity/realtime_database.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "presentation/screens/vinculaciones/autorizar_sesion_qr.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/qr_code_view.h"

using namespace Qt::StringLiterals;

namespace {

const QString kExpirado = u"El código QR ha expirado. Por favor genera uno nuevo."_s;

QLabel* rotuloQr(const QString& t, UiEstilo::Rol rol, QWidget* parent, Qt::Alignment a = Qt::AlignCenter) {
    auto* l = new UiTexto(t, rol, parent);
    l->setAlignment(a);
    return l;
}

// Bold at a size, in the text's colour.
QLabel* cifraQr(const QString& t, int px, QWidget* parent, Qt::Alignment a = Qt::AlignCenter, double espacio = 0) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    l->setAlignment(a);
    UiEstilo::fuente(l, px, QFont::ExtraBold, espacio);
    return l;
}

// Appends a page to the stack and points col at its layout, so that the caller can reuse one
// variable. The order of the calls fixes the page indexes that render() selects: 0 generating, 1
// error, 2 linked, 3 code.
QWidget* pagina(QStackedWidget* pila, QVBoxLayout*& col) {
    auto* w = new QWidget(pila);
    col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(10);
    pila->addWidget(w);
    return w;
}

// Ends a session by its node; a session already over refuses, which is fine.
QCoro::Task<> borrar(DatabaseReference nodo) {
    // Callers start this without awaiting it, so a failure has to end here. The reference is taken
    // by value because the removal may still be running after the caller has returned.
    try {
        co_await nodo.remove();
    } catch (const std::exception& e) {
        qDebug("[QrVinculacionDialog] la sesión ya había terminado: %s", e.what());
    }
}

}  // namespace

QrVinculacionDialog::QrVinculacionDialog(Fuentes fuentes, QWidget* parent) : QDialog(parent), f_(fuentes) {
    setObjectName(u"qrVinculacionDialog"_s);
    setModal(true);
    setMinimumWidth(340);
    setMaximumWidth(440);
    UiEstilo::propiedad(this, "kitDialog", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 16, 22, 20);
    col->setSpacing(8);

    auto* cabecera = new QHBoxLayout;
    auto* titulo = cifraQr(u"Vincular Dispositivo"_s, 19, this, Qt::AlignLeft | Qt::AlignVCenter);
    cerrar_ = new UiBotonRedondo(AppGlyphs::close(), u"Cerrar"_s, 36, this);
    cerrar_->setObjectName(u"cerrar"_s);
    cerrar_->setToolTip(u"Cerrar"_s);
    // Goes through the override of done(), so that the session ends together with the dialog.
    connect(cerrar_, &QPushButton::clicked, this, [this] { done(0); });
    cabecera->addWidget(titulo, 1);
    cabecera->addWidget(cerrar_);
    col->addLayout(cabecera);

    pilas_ = new QStackedWidget(this);
    QVBoxLayout* c = nullptr;
    pagina(pilas_, c);  // generating
    auto* barra = new QProgressBar(pilas_->widget(0));
    // An empty range turns the bar into a busy indicator, since the length of the requests is not
    // known.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedHeight(6);
    c->addStretch(1);
    c->addWidget(barra);
    c->addWidget(rotuloQr(u"Generando código de sesión seguro..."_s, UiEstilo::Rol::muted, pilas_->widget(0)));
    c->addStretch(1);

    QWidget* err = pagina(pilas_, c);  // error
    c->addStretch(1);
    auto* alerta = new UiIcono(AppGlyphs::warning(), 40, err);
    alerta->setColor(QColor::fromRgba(AppPalette::kRed700));
    c->addWidget(alerta, 0, Qt::AlignHCenter);
    textoError_ = new QLabel(err);
    textoError_->setWordWrap(true);
    textoError_->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(textoError_, AppTokens::kTextBody);
    UiEstilo::colorTexto(textoError_, QColor::fromRgba(AppPalette::kRed700));
    textoError_->setObjectName(u"textoError"_s);
    c->addWidget(textoError_);
    nuevo_ = new UiBoton(u"Generar nuevo código"_s, UiEstilo::Variante::primary, err);
    nuevo_->setObjectName(u"generarNuevo"_s);
    // The task is not awaited: generar() reports its outcome through the state fields and
    // render().
    connect(nuevo_, &QPushButton::clicked, this, [this] { generar(); });
    c->addWidget(nuevo_);
    c->addStretch(1);

    QWidget* ok = pagina(pilas_, c);  // linked
    c->addStretch(1);
    auto* disco = new UiIcono(AppGlyphs::check(), 38, ok);
    disco->setColor(QColor::fromRgba(AppPalette::kGreen700));
    disco->setDisco(QColor::fromRgba(AppPalette::kGreen100), 72);
    c->addWidget(disco, 0, Qt::AlignHCenter);
    c->addWidget(cifraQr(u"¡Vinculado!"_s, AppTokens::kTextHeadline, ok));
    c->addWidget(rotuloQr(u"El empleado ya puede acceder con su PIN."_s, UiEstilo::Rol::muted, ok));
    c->addStretch(1);

    QWidget* code = pagina(pilas_, c);  // the code
    c->addWidget(rotuloQr(u"Pídele al empleado que seleccione \"Iniciar sesión con QR\" en su app y escanee este código:"_s,
                       UiEstilo::Rol::body, code));
    // The code on white whatever the theme, so that a camera reads it.
    auto* tarjeta = new UiSuperficie(Qt::white, AppTheme::current().border, 14, code);
    tarjeta->setObjectName(u"tarjetaQr"_s);
    auto* tl = new QVBoxLayout(tarjeta);
    tl->setContentsMargins(12, 12, 12, 12);
    qr_ = new QrCodeView(tarjeta);
    qr_->setFixedSize(200, 200);
    tl->addWidget(qr_);
    // The view's 200 pixels and the 12 of margin on both sides make 224, which fits within 226.
    tarjeta->setFixedSize(226, 226);
    c->addWidget(tarjeta, 0, Qt::AlignHCenter);
    c->addWidget(rotuloQr(u"Código de vinculación manual"_s, UiEstilo::Rol::label, code));
    codigoManual_ = cifraQr(QString(), 30, code, Qt::AlignCenter, 3);
    codigoManual_->setObjectName(u"codigoManual"_s);
    c->addWidget(codigoManual_);
    expira_ = rotuloQr(QString(), UiEstilo::Rol::muted, code);
    expira_->setObjectName(u"expira"_s);
    c->addWidget(expira_);
    col->addWidget(pilas_, 1);

    // A device without a camera shows its own code: typed here, it is authorised.
    manual_ = new QFrame(this);
    manual_->setObjectName(u"codigoDispositivo"_s);
    UiEstilo::propiedad(manual_, "card", u"flat"_s);
    auto* ml = new QVBoxLayout(manual_);
    ml->setContentsMargins(12, 10, 12, 10);
    ml->addWidget(rotuloQr(u"Código que muestra el dispositivo"_s, UiEstilo::Rol::label, manual_, Qt::AlignLeft));
    auto* fila = new QHBoxLayout;
    codigoDispositivo_ = new QLineEdit(manual_);
    codigoDispositivo_->setObjectName(u"campoCodigoDispositivo"_s);
    codigoDispositivo_->setPlaceholderText(u"123 456"_s);
    codigoDispositivo_->setMinimumHeight(40);
    // Seven characters leave room for six digits and one space, as in "123 456". The pattern also
    // accepts fewer characters and an empty field.
    codigoDispositivo_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9 ]{0,7}"_s), codigoDispositivo_));
    autorizar_ = new UiBoton(u"Autorizar"_s, UiEstilo::Variante::primary, manual_);
    autorizar_->setObjectName(u"autorizarCodigo"_s);
    connect(autorizar_, &QPushButton::clicked, this, [this] { autorizarCodigo(codigoDispositivo_->text()); });
    fila->addWidget(codigoDispositivo_, 1);
    fila->addWidget(autorizar_);
    ml->addLayout(fila);
    avisoCodigo_ = new QLabel(manual_);
    avisoCodigo_->setWordWrap(true);
    UiEstilo::fuente(avisoCodigo_, 12);
    avisoCodigo_->setObjectName(u"avisoCodigo"_s);
    avisoCodigo_->hide();
    ml->addWidget(avisoCodigo_);
    col->addWidget(manual_);

    timer_ = new QTimer(this);
    timer_->setInterval(f_.tickMs);
    connect(timer_, &QTimer::timeout, this, &QrVinculacionDialog::tick);
    // generando_ starts as true, so the dialog shows the busy page even before generar() is
    // called.
    render();
}

QrVinculacionDialog::~QrVinculacionDialog() {
    // Covers a dialog destroyed without done(). After done() this is harmless, because the
    // listener and the secret are already gone and no second removal starts.
    cerrado_ = true;
    terminarSesion();
}

QCoro::Task<> QrVinculacionDialog::abrir(Fuentes fuentes) {
    // Without a navigator there is nothing to show the dialog on, so no session is created either.
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    auto* dialogo = new QrVinculacionDialog(fuentes);
    // Started but not awaited, so that the dialog opens at once with the busy page while the
    // session is being made.
    dialogo->generar();
    co_await nav->showDialog(dialogo);
}

QString QrVinculacionDialog::formatTime(int s) {
    // Both parts are padded to two digits: 65 seconds give 1 and 5, shown as "01:05".
    return u"%1:%2"_s.arg(s / 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

QString QrVinculacionDialog::textoQr() const {
    // A secret is held only while a session node is in use, so an empty one means that there is
    // nothing to scan, even if codigo_ still has a value.
    return secreto_.isEmpty() ? QString() : VinculacionTerminalProvider::textoQr(codigo_, secreto_);
}

// isHidden() looks at the label's own flag, so the text is also returned while the dialog itself
// is not on screen.
QString QrVinculacionDialog::avisoCodigo() const { return avisoCodigo_->isHidden() ? QString() : avisoCodigo_->text(); }

// The closing paths of QDialog, such as the Escape key, also end here. cerrado_ is set first so
// that late ticks, values and the delayed close after linking find the dialog closed and do
// nothing.
void QrVinculacionDialog::done(int r) {
    cerrado_ = true;
    timer_->stop();
    terminarSesion();
    QDialog::done(r);
}

void QrVinculacionDialog::terminarSesion() {
    // Raised first, so that a generar() waiting for an answer and values still on their way belong
    // to an old session from here on.
    ++generacion_;
    if (listener_) listener_.release()->deleteLater();  // it may be emitting
    // The secret is present only after the node was written. A linked session is left alone,
    // because its node has already gone.
    if (!secreto_.isEmpty() && f_.db && !vinculado_)
        borrar(f_.db->ref(u"qr_auth/%1/%2"_s.arg(codigo_, secreto_)));
    // Clearing it makes a second call skip the removal and empties the QR text at the next
    // render().
    secreto_.clear();
}

QCoro::Task<> QrVinculacionDialog::generar() {
    if (cerrado_) co_return;
    // The dialog can be destroyed during any co_await below. Each check therefore tests self
    // before it reads generacion_, which is a member of the dialog.
    QPointer<QrVinculacionDialog> self(this);
    timer_->stop();
    terminarSesion();
    // Read after terminarSesion() has raised it. If the counter was 4, this run holds 5; a second
    // generar() or a close makes it 6, and this run stops when it resumes.
    const quint64 generacion = generacion_;
    generando_ = true;
    error_.clear();
    estado_.clear();
    vioAutorizada_ = vioEntregada_ = false;
    codigo_ = VinculacionTerminalProvider::nuevoCodigo();
    restantes_ = kSegundos;
    render();

    QString fallo;
    QString secreto;
    try {
        // Thrown inside the try so that missing sources reach the error page the same way as a
        // failed request.
        if (!f_.db || !f_.functions)
            throw IdentityException(u"no-app"_s, u"La plataforma de identidad no está disponible."_s);
        // A code held by another live session is refused: draw another.
        for (int intento = 0; secreto.isEmpty(); ++intento) {
            const QString s = VinculacionTerminalProvider::nuevoSecreto();
            try {
                const QVariantMap pendiente{{u"estado"_s, u"pendiente"_s}};
                co_await f_.db->ref(u"qr_auth/%1/%2"_s.arg(codigo_, s)).set(pendiente);
                secreto = s;
            } catch (const IdentityException&) {
                // Attempts 0, 1 and 2 are made; the third refusal goes to the outer handler and
                // becomes the error text. Each new attempt draws a new secret as well as a new
                // code.
                if (intento >= 2) throw;
                if (!self || generacion != generacion_) co_return;
                codigo_ = VinculacionTerminalProvider::nuevoCodigo();
            }
        }
        if (!self || generacion != generacion_) {
            if (f_.db) borrar(f_.db->ref(u"qr_auth/%1/%2"_s.arg(codigo_, secreto)));
            co_return;
        }
        // Stored before the authorisation starts, so that closing the dialog during it, or a
        // failure of it, lets terminarSesion() remove the node just written.
        secreto_ = secreto;
        fallo = co_await autorizarSesionQr(f_.functions, codigo_);
    } catch (const IdentityException& e) {
        fallo = e.message.isEmpty() ? e.code : e.message;
    } catch (const std::exception& e) {
        fallo = QString::fromUtf8(e.what());
    }
    // Closed meanwhile: the destructor or done() ended the session.
    if (!self || generacion != generacion_) co_return;
    generando_ = false;
    if (!fallo.isEmpty()) {
        error_ = fallo;
        // error_ was set just before and is not touched by this call, so render() shows the error
        // page with its button for a new code.
        terminarSesion();  // nothing stays authorised
        render();
        co_return;
    }
    // The countdown starts only now, so the time spent on the requests does not shorten the 300
    // seconds.
    timer_->start();
    escuchar();
    render();
}

void QrVinculacionDialog::escuchar() {
    if (!f_.db || secreto_.isEmpty()) return;
    // The number travels with every value of this listener, so that onValue() can tell a value of
    // an ended session from one of the current session.
    const quint64 generacion = generacion_;
    listener_ = f_.db->ref(u"qr_auth/%1/%2"_s.arg(codigo_, secreto_)).onValue();
    connect(listener_.get(), &DatabaseValueListener::value, this,
            [this, generacion](const QVariant& v) { onValue(v, generacion); });
}

void QrVinculacionDialog::onValue(const QVariant& value, quint64 generacion) {
    if (cerrado_ || generacion != generacion_) return;
    // A map means that the node still exists. The states seen are remembered in flags, because the
    // later disappearance of the node carries no state of its own.
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = value.toMap();
        if (m.contains(u"token"_s)) vioToken_ = true;
        estado_ = m.value(u"estado"_s).toString();
        if (estado_ == u"autorizada"_s) vioAutorizada_ = true;
        // Delivery implies authorisation, so both flags are set even if the listener never saw the
        // state in between.
        if (estado_ == u"entregada"_s) vioAutorizada_ = vioEntregada_ = true;
        return;
    }
    // Only a null value counts as a removed node. Once "entregada" was seen, that is a link at any
    // time; if only "autorizada" was seen, it is one with 120 seconds left but not with 0. A null
    // before either state changes nothing.
    if (!value.isNull() && value.isValid()) return;
    // The node is gone: the device took the token and ended the session. Before
    // the code expired an authorised session ends only that way.
    if (!vioEntregada_ && !(vioAutorizada_ && restantes_ > 0)) return;
    timer_->stop();
    vinculado_ = true;
    // The session is wound up here without terminarSesion(), since there is no node left to
    // remove. Raising the generation drops any further value, and the listener is deleted later
    // because this code runs inside its signal.
    secreto_.clear();
    ++generacion_;
    if (listener_) listener_.release()->deleteLater();
    render();
    QPointer<QrVinculacionDialog> self(this);
    // The linked page stays for kCierreMs before the dialog closes by itself. The timer is bound
    // to the dialog, so destroying it cancels the call, and cerrado_ covers a user who closed it
    // sooner.
    QTimer::singleShot(kCierreMs, this, [this] {
        if (cerrado_) return;
        done(1);
        FloatingMessages::success(u"¡Dispositivo vinculado con éxito!"_s, FloatingMessages::kLongMs);
    });
}

void QrVinculacionDialog::tick() {
    // A tick counts only while a code is on show; the other states have no countdown.
    if (cerrado_ || vinculado_ || !error_.isEmpty() || generando_) return;
    // From 300, the 300th tick reaches 0 and shows "00:00"; the session expires on the tick after
    // that.
    if (restantes_ > 0) {
        --restantes_;
    } else {
        timer_->stop();
        error_ = kExpirado;
        // Removes the node, so that the expired code cannot be used, and raises the generation, so
        // that the removal is not taken for a link.
        terminarSesion();
    }
    render();
}

QCoro::Task<> QrVinculacionDialog::autorizarCodigo(QString codigo) {
    // One request at a time: the flag also stops calls that do not come from the disabled button.
    // This path leaves the dialog's own session and countdown alone.
    if (autorizandoCodigo_) co_return;
    QPointer<QrVinculacionDialog> self(this);
    autorizandoCodigo_ = true;
    autorizar_->setEnabled(false);
    // An empty answer means success; any other text is the reason for the failure and is shown as
    // it is.
    const QString fallo = co_await autorizarSesionQr(f_.functions, codigo);
    if (!self) co_return;
    autorizandoCodigo_ = false;
    autorizar_->setEnabled(true);
    avisoCodigo_->setText(fallo.isEmpty() ? u"¡Terminal autorizada con éxito!"_s : fallo);
    UiEstilo::colorTexto(avisoCodigo_, QColor::fromRgba(fallo.isEmpty() ? AppPalette::kGreen700 : AppPalette::kRed700));
    avisoCodigo_->show();
    // After a failure the typed code stays, so that it can be corrected.
    if (fallo.isEmpty()) codigoDispositivo_->clear();
}

void QrVinculacionDialog::render() {
    cerrar_->setVisible(!vinculado_);
    manual_->setVisible(!vinculado_);
    // The order decides when several states hold: generating hides an old error, and an error
    // comes before the linked page. The numbers follow the order of the pagina() calls in the
    // constructor.
    const int pagina = generando_ ? 0 : !error_.isEmpty() ? 1 : vinculado_ ? 2 : 3;
    pilas_->setCurrentIndex(pagina);
    textoError_->setText(error_);
    const QString t = textoQr();
    // render() runs on every tick, so the view is given its text only when that has changed.
    if (qr_->text() != t) qr_->setText(t);
    // Six characters are split in the middle, "123456" into "123 456"; any other length shows
    // nothing.
    codigoManual_->setText(codigo_.size() == 6 ? codigo_.left(3) + u' ' + codigo_.mid(3) : QString());
    expira_->setText(u"Expira en: "_s + formatTime(restantes_));
    // Each state has its own height: the dialog grows to the shown one.
    if (height() < sizeHint().height()) resize(width(), sizeHint().height());
}
