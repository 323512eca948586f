/*
 * Offers three ways to sign in on one card: a linking code shown for another device, a phone
 * number or Google account, and a code read from another device. Two mode flags choose the pane,
 * and render() derives everything visible from those flags, the busy flags and the linking
 * provider's state, so handlers change state first and then call it. The sign-in methods are
 * coroutines that can outlive the screen, so they hold a guarded pointer and test it after
 * waiting. Linking runs while the code pane is up and is cancelled on leaving it.
 */
#include "presentation/screens/auth/login_phone_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtGui/QIcon>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/identity/google_auth_service.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_exception.h"
#include "core/platform/url_launcher.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/auth/inicio_sesion_qr_pane.h"
#include "presentation/widgets/qr_code_view.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;

namespace {
const QString kTerminos = u"Para continuar, debes aceptar los Términos de servicio y la Política de privacidad."_s;

QWidget* divisor(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 4, 0, 4);
    // Makes a new line on each call, because a widget can take only one place in a layout.
    auto linea = [w] {
        auto* f = new QFrame(w);
        f->setProperty("divider", true);
        return f;
    };
    h->addWidget(linea(), 1);
    h->addWidget(AuthWidgets::texto(u"o continúa con"_s, w));
    h->addWidget(linea(), 1);
    return w;
}
}  // namespace

// The identity service may be null; the sign-in methods check for that themselves. The linking
// provider is a reference and has to outlive the screen, whose destructor still calls it.
LoginPhoneScreen::LoginPhoneScreen(VinculacionTerminalProvider& vinculacion, IdentityAuth* identity, QString legalBase,
                                   QWidget* parent)
    : QWidget(parent), vinculacion_(vinculacion), identity_(identity), legalBase_(std::move(legalBase)) {
    setObjectName(u"loginPhoneScreen"_s);
    AuthWidgets::pagina(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    (new QVBoxLayout(this))->addWidget(scroll);
    layout()->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* pl = new QVBoxLayout(page);
    auto* column = new QWidget(page);
    column->setMaximumWidth(480);
    pl->addStretch(1);
    AuthWidgets::columnaCentrada(pl, column);
    pl->addStretch(1);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(12);
    v->addWidget(AuthWidgets::logo(96, column), 0, Qt::AlignHCenter);
    v->addWidget(AuthWidgets::titulo(u"Cobalu Merkando"_s, column));
    v->addWidget(AuthWidgets::texto(u"Tu negocio, en tu bolsillo"_s, column));

    // render() selects panes by position, so the order in which they are added below matters: 0 is
    // the linking code, 1 the phone and Google pane, 2 the reading pane.
    tarjeta_ = new QStackedWidget(column);
    tarjeta_->setObjectName(u"tarjetaInicio"_s);
    tarjeta_->setProperty("card", true);
    v->addWidget(tarjeta_);

    // Link-code content.
    auto* codigoPane = new QWidget(tarjeta_);
    {
        auto* c = new QVBoxLayout(codigoPane);
        c->addWidget(AuthWidgets::texto(u"VINCULAR TERMINAL"_s, codigoPane));
        qr_ = new QrCodeView(codigoPane);
        qr_->setFixedSize(180, 180);
        c->addWidget(qr_, 0, Qt::AlignHCenter);
        c->addWidget(AuthWidgets::texto(u"Código de vinculación"_s, codigoPane));
        codigo_ = AuthWidgets::titulo(u"--- ---"_s, codigoPane);
        codigo_->setObjectName(u"codigoVinculacion"_s);
        QFont f = AppTheme::current().font(30, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        codigo_->setFont(f);
        c->addWidget(codigo_);
        c->addWidget(divisor(codigoPane));
        esperando_ = new QWidget(codigoPane);
        auto* e = new QHBoxLayout(esperando_);
        e->addStretch(1);
        e->addWidget(AuthWidgets::spinner(esperando_, 18));
        e->addWidget(new QLabel(u"Esperando confirmación desde celular..."_s, esperando_));
        e->addStretch(1);
        c->addWidget(esperando_);
        reintentar_ = AuthWidgets::boton(u"Reintentar vinculación"_s, Tono::primario, codigoPane);
        reintentar_->setObjectName(u"botonReintentar"_s);
        c->addWidget(reintentar_);
        conQr_ = AuthWidgets::botonBorde(u"Iniciar sesión con QR"_s, Tono::primario, codigoPane);
        conQr_->setObjectName(u"botonIniciarConQr"_s);
        c->addWidget(conQr_);
        connect(conQr_, &QPushButton::clicked, this, &LoginPhoneScreen::iniciarConQr);
        auto* otros = AuthWidgets::botonTexto(u"Ver otros métodos de inicio"_s, codigoPane);
        otros->setObjectName(u"botonOtrosMetodos"_s);
        c->addWidget(otros);
        connect(otros, &QPushButton::clicked, this, &LoginPhoneScreen::verOtrosMetodos);
        connect(reintentar_, &QPushButton::clicked, this, [this] { vinculacion_.iniciar(); });
    }
    tarjeta_->addWidget(codigoPane);

    // Phone and Google content.
    auto* telefonoPane = new QWidget(tarjeta_);
    {
        auto* c = new QVBoxLayout(telefonoPane);
        c->addWidget(AuthWidgets::texto(u"NÚMERO DE TELÉFONO"_s, telefonoPane));
        auto* fila = new QHBoxLayout();
        fila->addWidget(new QLabel(u"🇲🇽 +52"_s, telefonoPane));
        telefono_ = new QLineEdit(telefonoPane);
        telefono_->setObjectName(u"campoTelefono"_s);
        telefono_->setPlaceholderText(u"55 1234 5678"_s);
        telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        fila->addWidget(telefono_, 1);
        c->addLayout(fila);
        errorTelefono_ = AuthWidgets::textoError(telefonoPane);
        errorTelefono_->setObjectName(u"errorTelefono"_s);
        c->addWidget(errorTelefono_);
        terminos_ = new QCheckBox(telefonoPane);
        terminos_->setObjectName(u"casillaTerminos"_s);
        auto* legal = new QLabel(
            u"Acepto los <a href=\"t\">Términos de servicio</a> y la <a href=\"p\">Política de privacidad</a> de "
            "Cobalu y autorizo el uso de mis datos."_s,
            telefonoPane);
        legal->setWordWrap(true);
        connect(legal, &QLabel::linkActivated, this, [this](const QString& link) {
            const QUrl url(legalBase_ + (link == u"t"_s ? u"/cobalu/terminos"_s : u"/cobalu/privacidad"_s));
            // The values are passed as parameters, which the coroutine copies into its own frame.
            // Captures would live in this temporary lambda and be gone after the first wait. The
            // pointer turns null if the screen is closed before the launch finishes, and the error
            // is then dropped.
            [](QPointer<LoginPhoneScreen> self, QUrl u) -> QCoro::Task<> {
                QString error;
                try {
                    if (!co_await UrlLauncher::launch(u)) error = u"No se pudo abrir la página legal"_s;
                } catch (const std::exception& e) {
                    error = QString::fromUtf8(e.what());
                }
                if (self && !error.isEmpty())
                    AuthWidgets::mensaje(self, u"No se pudo abrir el enlace: "_s + error, Tono::error, 4000);
            }(this, url);
        });
        auto* tf = new QHBoxLayout();
        tf->addWidget(terminos_, 0, Qt::AlignTop);
        tf->addWidget(legal, 1);
        c->addLayout(tf);
        enviar_ = AuthWidgets::boton(u"Enviar código"_s, Tono::primario, telefonoPane);
        enviar_->setObjectName(u"botonEnviarCodigo"_s);
        c->addWidget(enviar_);
        // The SMS code, once it was sent.
        pasoCodigo_ = new QWidget(telefonoPane);
        {
            auto* p = new QVBoxLayout(pasoCodigo_);
            p->setContentsMargins(0, 0, 0, 0);
            enviadoA_ = AuthWidgets::texto(QString(), pasoCodigo_);
            enviadoA_->setObjectName(u"textoEnviadoA"_s);
            p->addWidget(enviadoA_);
            codigoSms_ = new QLineEdit(pasoCodigo_);
            codigoSms_->setObjectName(u"campoCodigoSms"_s);
            codigoSms_->setPlaceholderText(u"000000"_s);
            codigoSms_->setMaxLength(6);
            codigoSms_->setAlignment(Qt::AlignCenter);
            // The pattern also accepts fewer than six digits, since otherwise nothing could be
            // typed; verifyOtp() checks the full length.
            codigoSms_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), codigoSms_));
            codigoSms_->setInputMethodHints(Qt::ImhDigitsOnly);
            codigoSms_->setMinimumHeight(48);
            QFont f = AppTheme::current().font(22, QFont::Bold);
            f.setLetterSpacing(QFont::AbsoluteSpacing, 6);
            codigoSms_->setFont(f);
            p->addWidget(codigoSms_);
            errorCodigo_ = AuthWidgets::textoError(pasoCodigo_);
            errorCodigo_->setObjectName(u"errorCodigoSms"_s);
            p->addWidget(errorCodigo_);
            verificar_ = AuthWidgets::boton(u"Verificar"_s, Tono::primario, pasoCodigo_);
            verificar_->setObjectName(u"botonVerificarCodigo"_s);
            p->addWidget(verificar_);
            connect(verificar_, &QPushButton::clicked, this, [this] { verifyOtp(); });
            connect(codigoSms_, &QLineEdit::returnPressed, this, [this] { verifyOtp(); });
        }
        pasoCodigo_->hide();
        c->addWidget(pasoCodigo_);
        c->addWidget(divisor(telefonoPane));
        google_ = new QPushButton(u"Continuar con Google"_s, telefonoPane);
        google_->setProperty("variant", u"secondary"_s);
        google_->setIcon(QIcon(AuthWidgets::imagen(u"google_logo.png"_s)));
        google_->setObjectName(u"botonGoogle"_s);
        google_->setMinimumHeight(48);
        c->addWidget(google_);
        auto* volver = AuthWidgets::botonTexto(u"Volver a vincular por código QR"_s, telefonoPane);
        volver->setObjectName(u"botonVolverQr"_s);
        c->addWidget(volver);
        // The returned task is dropped, and the coroutine keeps running without it, even after the
        // screen is gone. That is why these methods guard their access to members.
        connect(enviar_, &QPushButton::clicked, this, [this] { sendOtp(); });
        connect(google_, &QPushButton::clicked, this, [this] { signInWithGoogle(); });
        connect(volver, &QPushButton::clicked, this, &LoginPhoneScreen::volverACodigo);
    }
    tarjeta_->addWidget(telefonoPane);
    panelQr_ = new InicioSesionQrPane(tarjeta_);
    connect(panelQr_, &InicioSesionQrPane::leido, this, &LoginPhoneScreen::leerQr);
    connect(panelQr_, &InicioSesionQrPane::volver, this, &LoginPhoneScreen::volverACodigo);
    tarjeta_->addWidget(panelQr_);
    {
        // A small envelope and the line, centred under the card.
        auto* aviso = new QHBoxLayout;
        aviso->addStretch(1);
        auto* sobre = new UiIcono(AppGlyphs::mail(), 16, column);
        sobre->setColor(AppTheme::current().mutedText);
        aviso->addWidget(sobre, 0, Qt::AlignVCenter);
        auto* linea = AuthWidgets::texto(u"Te enviaremos un código SMS para verificar."_s, column);
        linea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        aviso->addWidget(linea, 0);
        aviso->addStretch(1);
        v->addLayout(aviso);
    }

    // Connected before the error handler, so the widgets already show the new state when the
    // message appears.
    connect(&vinculacion_, &VinculacionTerminalProvider::changed, this, &LoginPhoneScreen::render);
    connect(&vinculacion_, &VinculacionTerminalProvider::changed, this, [this] {
        if (vinculacion_.state().error) AuthWidgets::mensaje(this, *vinculacion_.state().error, Tono::error, 4000);
    });
    // Draws the state as it stands, then starts linking; the connections above are already in
    // place, so changes made by iniciar() are not missed.
    render();
    vinculacion_.iniciar();
}

// The provider lives on after the screen, so linking has to be stopped here. The child widgets
// still exist at this point, so a change signal raised by the call can still be rendered.
LoginPhoneScreen::~LoginPhoneScreen() { vinculacion_.cancelar(); }

// An empty result means the number is valid. Only digits are counted, so "55 1234 5678" passes
// with 10, while "55 1234" has 6 and gets the minimum message.
QString LoginPhoneScreen::validarTelefono(const QString& text) {
    if (text.trimmed().isEmpty()) return u"Ingresa tu número de teléfono"_s;
    int digitos = 0;
    for (const QChar c : text) digitos += c.isDigit() ? 1 : 0;
    if (digitos < 10) return u"Mínimo 10 dígitos"_s;
    return {};
}

// The code pane that holds this button is shown only while modoQr_ is false, so clearing
// modoCodigo_ is enough to reach the phone pane.
void LoginPhoneScreen::verOtrosMetodos() {
    vinculacion_.cancelar();
    modoCodigo_ = false;
    render();
}

// Stops offering this device's own code before reading another one, and clears the message left by
// an earlier attempt.
void LoginPhoneScreen::iniciarConQr() {
    vinculacion_.cancelar();
    modoQr_ = true;
    panelQr_->setEstado(QString());
    render();
}

// The provider decides whether the text is a linking code. A refusal leaves the pane ready for
// another read; after acceptance, later errors arrive through the provider's change signal.
void LoginPhoneScreen::leerQr(const QString& texto) {
    if (!vinculacion_.vincularCon(texto)) {
        panelQr_->setEstado(u"El código leído no es un código de vinculación."_s);
        return;
    }
    panelQr_->setEstado(u"Esperando la autorización del otro dispositivo..."_s);
}

// Serves the back buttons of both other panes, so it sets both flags whichever pane it came from.
// Linking was cancelled on the way out and has to be started again.
void LoginPhoneScreen::volverACodigo() {
    modoQr_ = false;
    modoCodigo_ = true;
    render();
    vinculacion_.iniciar();
}

// Can be called at any time and as often as needed, since it only copies state into widgets and
// starts nothing.
void LoginPhoneScreen::render() {
    // modoQr_ wins over modoCodigo_, which keeps its value while the reading pane is open.
    tarjeta_->setCurrentIndex(modoQr_ ? 2 : modoCodigo_ ? 0 : 1);
    const auto& s = vinculacion_.state();
    const QString c = s.codigo.value_or(QString());
    qr_->setVisible(s.codigo.has_value());
    // The provider may signal changes that leave the code alone, so the QR view is given a text
    // only when it differs.
    if (qr_->text() != c) qr_->setText(c);
    // "123456" is shown as "123 456"; a missing code or one of another length shows the dashes.
    codigo_->setText(c.size() == 6 ? c.left(3) + u' ' + c.mid(3) : u"--- ---"_s);
    esperando_->setVisible(!s.fallo);
    reintentar_->setVisible(s.fallo);
    reintentar_->setEnabled(!s.busy);
    // Either busy flag disables all three buttons, so an SMS request and a Google sign-in cannot
    // be started side by side from them.
    enviar_->setEnabled(!busy_ && !googleBusy_);
    // The code step appears once a verification id has been stored and stays after a failed
    // resend, which leaves the earlier id in place.
    pasoCodigo_->setVisible(!verificationId_.isEmpty());
    verificar_->setEnabled(!busy_ && !googleBusy_);
    google_->setEnabled(!busy_ && !googleBusy_);
    google_->setText(googleBusy_ ? u"…"_s : u"Continuar con Google"_s);
    google_->setIconSize(googleBusy_ ? QSize(0, 0) : QSize(20, 20));
}

// Checks the terms, then the number, and only then contacts the service. Success stores the id
// that verifyOtp() needs and opens the code step; each failure ends in a single message at the
// bottom.
QCoro::Task<> LoginPhoneScreen::sendOtp() {
    QPointer<LoginPhoneScreen> self(this);
    if (!terminos_->isChecked()) {
        AuthWidgets::mensaje(this, kTerminos, Tono::error, 4000);
        co_return;
    }
    const QString invalido = validarTelefono(telefono_->text());
    errorTelefono_->setText(invalido);
    // Runs for a valid number too, which removes the error of an earlier attempt.
    errorTelefono_->setVisible(!invalido.isEmpty());
    if (!invalido.isEmpty()) co_return;
    busy_ = true;
    render();
    QString mensaje;
    try {
        QString digitos = telefono_->text();
        // "55 1234 5678" becomes "5512345678" and is sent as "+525512345678".
        digitos.remove(QRegularExpression(u"\\D"_s));
        // A missing service is reported with the same code as an unsupported platform, so one
        // handler covers both.
        if (!identity_) throw IdentityException(u"unsupported-platform"_s, QString());
        const QString telefono = u"+52"_s + digitos;
        // The id goes into a local first, because the screen may have been destroyed during the
        // wait and its members must not be written before the check.
        const QString id = co_await identity_->verifyPhoneNumber(telefono);
        if (!self) co_return;
        verificationId_ = id;
        enviadoA_->setText(u"Enviamos un SMS a "_s + telefono);
        codigoSms_->clear();
        errorCodigo_->hide();
        busy_ = false;
        render();
        // Comes after render(), which has made the field visible.
        codigoSms_->setFocus();
        co_return;
    } catch (const IdentityException& e) {
        mensaje = e.code == u"unsupported-platform"_s
                      ? u"La verificación telefónica por SMS no es compatible con versiones Desktop nativas. Por favor use "
                        "\"Vincular Terminal\" o \"Continuar con Google\"."_s
                      : (e.message.isEmpty() ? e.code : e.message);
    } catch (const std::exception& e) {
        mensaje = QString::fromUtf8(e.what());
    }
    // The handlers above fill only a local text, so this one check covers both before any member
    // is used.
    if (!self) co_return;
    busy_ = false;
    render();
    AuthWidgets::mensaje(this, mensaje, Tono::error, 4000);
}

QCoro::Task<> LoginPhoneScreen::verifyOtp() {
    QPointer<LoginPhoneScreen> self(this);
    // Enter in the code field arrives here even while the button is disabled, so the busy state
    // has to be tested again.
    if (busy_ || googleBusy_ || verificationId_.isEmpty() || !identity_) co_return;
    const QString code = codigoSms_->text().trimmed();
    // The field admits at most six digits, so whatever passes this test has exactly six.
    if (code.size() < 6) {
        errorCodigo_->setText(u"Ingresa los 6 dígitos."_s);
        errorCodigo_->show();
        co_return;
    }
    errorCodigo_->hide();
    busy_ = true;
    render();
    QString mensaje;
    try {
        co_await identity_->signInWithPhoneNumber(verificationId_, code);
        co_return;  // the new identity makes the guard replace this screen
    } catch (const IdentityException& e) {
        // A wrong code gets its own text; otherwise the service's message is shown, or a general
        // one if it is blank. The id is kept, so another code can be tried without a new SMS.
        mensaje = e.code == u"invalid-verification-code"_s ? u"Código incorrecto."_s
                  : e.message.isEmpty()                   ? u"No se pudo iniciar sesión con el teléfono."_s
                                                          : e.message;
    } catch (const std::exception& e) {
        mensaje = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    busy_ = false;
    render();
    errorCodigo_->setText(mensaje);
    errorCodigo_->show();
}

// Keeps two texts from a failure: the full one for the log and for spotting a cancellation, and
// the service's own message for the user. On success googleBusy_ stays set, so the buttons remain
// disabled until the screen is replaced.
QCoro::Task<> LoginPhoneScreen::signInWithGoogle() {
    QPointer<LoginPhoneScreen> self(this);
    if (busy_ || googleBusy_) co_return;
    if (!terminos_->isChecked()) {
        AuthWidgets::mensaje(this, kTerminos, Tono::error, 4000);
        co_return;
    }
    googleBusy_ = true;
    render();
    QString texto;
    QString mensajePlataforma;
    try {
        // The blank message leads to the general text at the end.
        if (!identity_) throw IdentityException(u"no-app"_s, QString());
        co_await GoogleAuthService::signIn(*identity_);
        co_return;  // the new identity makes the guard replace this screen
    } catch (const IdentityException& e) {
        texto = QString::fromUtf8(e.what());
        mensajePlataforma = e.message;
    } catch (const std::exception& e) {
        texto = QString::fromUtf8(e.what());
    }
    // Uses only a local, so the failure is logged even if the screen has gone.
    qDebug().noquote() << "[GoogleAuth] Error al iniciar sesión con Google: " + texto;
    if (!self) co_return;
    googleBusy_ = false;
    render();
    const QString bajo = texto.toLower();
    // A user who backs out gets no error: "User cancelled" ends here in silence. Texts that also
    // contain "reauth" or "fail", such as "Reauth cancelled", are still reported. The busy flag
    // was cleared before this, so the button works again either way.
    if (bajo.contains(u"cancel"_s) && !bajo.contains(u"reauth"_s) && !bajo.contains(u"fail"_s)) co_return;
    AuthWidgets::mensaje(this, mensajePlataforma.isEmpty() ? u"No se pudo iniciar sesión con Google."_s : mensajePlataforma,
                         Tono::error, 4000);
}
