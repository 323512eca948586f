/*
 * Collects a six-digit PIN from the on-screen keypad or a keyboard and checks it through the
 * active-employee provider, as a fleet operator or as a business employee. Input handlers change
 * the digits, the busy flag and the error, then call render(), which also reads the profile,
 * employee and lockout providers. Their change signals lead to the same render(). Wrong PINs go to
 * the lockout provider, whose answer is either an error to show or an order to close the session.
 * Session closing and the open-register query come in as optional callbacks.
 */
#include "presentation/screens/auth/pin_login_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "core/platform/url_launcher.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/pin_lockout_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/auth/pin_linea_estado.h"
#include "presentation/widgets/pin_keypad.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;

namespace {
// Reaching this length submits the PIN. The subtitle in render() writes its 6 out separately, so
// the two must change together.
constexpr int kLargoPin = 6;
}

// The profile and employee providers are held by reference and must outlive the screen. The
// lockout provider is created here as its child and is destroyed with it.
PinLoginScreen::PinLoginScreen(ProfileProvider& profile, ActiveEmpleadoProvider& activo, DevicePreferences& prefs,
                               Servicios servicios, QWidget* parent)
    : QWidget(parent), profile_(profile), activo_(activo), servicios_(std::move(servicios)),
      bloqueo_(new PinLockoutProvider(prefs, this)) {
    setObjectName(u"pinLoginScreen"_s);
    // keyPressEvent() hears the keyboard only while the screen can hold focus; showEvent() then
    // asks for it.
    setFocusPolicy(Qt::StrongFocus);
    AuthWidgets::pagina(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* pageLayout = new QVBoxLayout(page);
    pagina_ = pageLayout;
    auto* column = new QWidget(page);
    column->setMaximumWidth(480);
    AuthWidgets::columnaCentrada(pageLayout, column);
    auto* v = new QVBoxLayout(column);
    columna_ = v;
    v->setSpacing(12);

    auto* soporte = AuthWidgets::botonTexto(u"Soporte"_s, column);
    soporte->setObjectName(u"botonSoporte"_s);
    v->addWidget(soporte, 0, Qt::AlignRight);
    icono_ = AuthWidgets::badge(AppGlyphs::store(), Tono::primario, column);
    v->addWidget(icono_, 0, Qt::AlignHCenter);
    titulo_ = AuthWidgets::titulo(QString(), column);
    v->addWidget(titulo_);
    subtitulo_ = AuthWidgets::texto(QString(), column);
    v->addWidget(subtitulo_);

    // Both notices: red text on a faint red box.
    QColor fondoAviso = AuthWidgets::color(Tono::error);
    // Alpha 30 of 255 is about 12 % opacity. Both notice boxes below use this colour.
    fondoAviso.setAlpha(30);
    cajaBloqueo_ = new UiSuperficie(fondoAviso, {}, AppTheme::kRadius, column);
    cajaBloqueo_->setObjectName(u"cajaBloqueo"_s);
    {
        auto* b = new QVBoxLayout(cajaBloqueo_);
        b->addWidget(AuthWidgets::texto(u"TIEMPO DE ESPERA REQUERIDO"_s, cajaBloqueo_));
        tiempo_ = AuthWidgets::titulo(QString(), cajaBloqueo_);
        tiempo_->setObjectName(u"tiempoBloqueo"_s);
        QFont mono = AppTheme::current().font(32, QFont::Bold);
        mono.setFamily(u"DejaVu Sans Mono"_s);
        // If the named family is not installed, the hint steers Qt to another fixed-width font, so
        // the countdown does not shift sideways as its digits change.
        mono.setStyleHint(QFont::Monospace);
        tiempo_->setFont(mono);
        b->addWidget(tiempo_);
        b->addWidget(AuthWidgets::texto(u"Podrás intentar ingresar tu PIN al finalizar el tiempo"_s, cajaBloqueo_));
        // Runs after the box has all its labels, the countdown included. A label added later would
        // not get the red.
        for (QLabel* l : cajaBloqueo_->findChildren<QLabel*>()) UiEstilo::colorTexto(l, AuthWidgets::color(Tono::error));
    }
    v->addWidget(cajaBloqueo_);

    cajaTurno_ = new UiSuperficie(fondoAviso, {}, AppTheme::kRadius, column);
    cajaTurno_->setObjectName(u"cajaTurno"_s);
    {
        auto* t = new QVBoxLayout(cajaTurno_);
        turno_ = AuthWidgets::texto(QString(), cajaTurno_);
        turno_->setObjectName(u"motivoTurno"_s);
        t->addWidget(turno_);
        UiEstilo::colorTexto(turno_, AuthWidgets::color(Tono::error));
    }
    v->addWidget(cajaTurno_);

    puntos_ = new PinDots(column);
    v->addWidget(puntos_, 0, Qt::AlignHCenter);
    linea_ = new PinLineaEstado(36, column);
    v->addWidget(linea_);

    superAdmin_ = AuthWidgets::boton(u"Ingresar como Super Admin"_s, Tono::primario, column);
    superAdmin_->setObjectName(u"botonSuperAdmin"_s);
    v->addWidget(superAdmin_);
    teclado_ = new PinKeypad(column);
    v->addWidget(teclado_, 0, Qt::AlignHCenter);
    desvincular_ = AuthWidgets::botonTexto(u"Desvincular dispositivo del negocio"_s, column);
    desvincular_->setObjectName(u"botonDesvincular"_s);
    v->addWidget(desvincular_, 0, Qt::AlignHCenter);
    pageLayout->addStretch(1);

    connect(teclado_, &PinKeypad::digitPressed, this, &PinLoginScreen::onNumberPressed);
    connect(teclado_, &PinKeypad::backspacePressed, this, &PinLoginScreen::onBackspacePressed);
    connect(superAdmin_, &QPushButton::clicked, this, [this] { entrarSuperAdmin(); });
    connect(desvincular_, &QPushButton::clicked, this, [this] { confirmarDesvinculacion(); });
    connect(soporte, &QPushButton::clicked, this, &PinLoginScreen::mostrarSoporte);
    // A change in any of the three providers redraws the whole screen, so no handler has to know
    // what changed.
    connect(&profile_, &ProfileProvider::changed, this, &PinLoginScreen::render);
    connect(&activo_, &ActiveEmpleadoProvider::changed, this, &PinLoginScreen::render);
    connect(bloqueo_, &PinLockoutProvider::changed, this, &PinLoginScreen::render);
    // render() hides the error during a lockout but does not erase it. Without the reset, the
    // message of the last failed attempt would come back when the lockout ends.
    connect(bloqueo_, &PinLockoutProvider::bloqueoTerminado, this, [this] {
        error_.reset();
        render();
    });

    // Called after the connections above, so whatever it reports through changed is heard. The
    // render() that follows draws the state known at this point.
    bloqueo_->cargarEstadoBloqueo();
    render();
}

PinLoginScreen::~PinLoginScreen() = default;

void PinLoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The zero delay asks for focus once the event loop runs again, after the showing is handled.
    // With this as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { setFocus(); });
}

void PinLoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A phone's height takes the smaller keys and leaves the bottom strip to the
    // floating messages, so a message never covers a key.
    const bool corto = height() < 900;
    // At a height of 800 the keys are 60, the badge 56 and the bottom margin 80. From 900 up they
    // are 72, 72 and the normal margin.
    teclado_->setKeySize(corto ? 60 : 72, corto ? 12 : 14);
    columna_->setSpacing(corto ? 8 : 12);
    const int lado = corto ? 56 : 72;
    AuthWidgets::tamanoBadge(icono_, Tono::primario, lado);
    pagina_->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, corto ? 80 : AppTheme::kSpaceM);
}

// Draws everything from the current state and changes none of it, so handlers can call it after
// any update. A lockout takes precedence over the other notices.
void PinLoginScreen::render() {
    const auto& perfil = profile_.profile();
    const bool bloqueado = bloqueo_->state().bloqueado();
    titulo_->setText(perfil ? perfil->nombre : u"Negocio"_s);
    if (bloqueado) {
        icono_->setSimbolo(AppGlyphs::lock());
        subtitulo_->setText(u"Acceso bloqueado temporalmente por intentos fallidos"_s);
        UiEstilo::colorTexto(subtitulo_, AuthWidgets::color(Tono::error));
    } else {
        icono_->setSimbolo(AppGlyphs::store());
        subtitulo_->setText(u"Ingresa tu PIN de 6 dígitos para acceder al POS o ERP"_s);
        UiEstilo::colorTexto(subtitulo_, AppTheme::current().mutedText);
    }
    cajaBloqueo_->setVisible(bloqueado);
    tiempo_->setText(PinLockoutProvider::formatearTiempo(bloqueo_->state().segundosRestantes));
    const auto& motivo = activo_.state().kickedReason;
    // The off-shift reason is only hidden during a lockout. It shows again afterwards unless a new
    // PIN has been started.
    cajaTurno_->setVisible(motivo.has_value() && !bloqueado);
    if (motivo) turno_->setText(u"Fuera de turno: "_s + *motivo);
    puntos_->setFilled(digitos_.size());
    linea_->mostrar(busy_, error_ && !bloqueado ? *error_ : QString());
    superAdmin_->setVisible(perfil && perfil->rol == UserRole::superAdmin);
    superAdmin_->setEnabled(!busy_);
    // Digits are dimmed while backspace is disabled: a digit pressed during a lockout is answered
    // by onNumberPressed() with the time left.
    teclado_->setDigitsDimmed(bloqueado);
    teclado_->setBackspaceEnabled(!bloqueado);
    desvincular_->setEnabled(!busy_);
}

void PinLoginScreen::onNumberPressed(int digit) {
    if (bloqueo_->state().bloqueado()) {
        AuthWidgets::mensaje(this,
                             u"Dispositivo bloqueado. Espera "_s +
                                 PinLockoutProvider::formatearTiempo(bloqueo_->state().segundosRestantes) + u" min."_s,
                             Tono::aviso, 2000);
        return;
    }
    // A seventh digit, or one typed while a PIN is being checked, is dropped.
    if (digitos_.size() >= kLargoPin || busy_) return;
    // Only the first digit of a new attempt clears the off-shift reason and the provider's error,
    // so both stay readable until somebody starts typing.
    if (digitos_.isEmpty()) {
        activo_.clearKickedReason();
        activo_.clearError();
    }
    digitos_ += QString::number(digit);
    error_.reset();
    // Drawn before submitting, so the dot of the sixth digit is filled.
    render();
    if (digitos_.size() == kLargoPin) submitPin();
}

void PinLoginScreen::onBackspacePressed() {
    if (bloqueo_->state().bloqueado() || busy_ || digitos_.isEmpty()) return;
    digitos_.chop(1);
    error_.reset();
    // Deleting the last digit brings the screen back to its starting state, so the provider's
    // error goes too.
    if (digitos_.isEmpty()) activo_.clearError();
    render();
}

// Returns true when the key was used. The keypad gets the event first, and what it leaves is
// checked for Enter. Key releases and auto-repeats are left alone here, so holding Enter does not
// submit repeatedly.
bool PinLoginScreen::handleKeyEvent(QKeyEvent* e) {
    if (teclado_->teclaEscrita(e)) return true;
    if (e->type() != QEvent::KeyPress || e->isAutoRepeat()) return false;
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (digitos_.size() == kLargoPin && !busy_) submitPin();
        // Enter counts as used even with fewer than six digits, so it is not passed on to the base
        // class.
        return true;
    }
    return false;
}

void PinLoginScreen::keyPressEvent(QKeyEvent* event) {
    if (!handleKeyEvent(event)) QWidget::keyPressEvent(event);
}

// Checks the collected PIN and then empties the dots, whatever the answer. Only a PIN that matched
// nobody goes on to the lockout provider.
QCoro::Task<> PinLoginScreen::submitPin() {
    QPointer<PinLoginScreen> self(this);
    // Checked again because Enter reaches this point without passing through onNumberPressed().
    if (bloqueo_->state().bloqueado()) co_return;
    busy_ = true;
    error_.reset();
    render();
    // The profile, the ids and the PIN are copied into the coroutine before the wait, so later
    // changes in the providers or the fields do not alter the attempt under way.
    const auto perfil = profile_.profile();
    const bool esFlotilla = perfil && (perfil->rol == UserRole::fleetManager || perfil->rol == UserRole::fleetOperator);
    const QString idNegocio = perfil ? perfil->idNegocio.value_or(QString()) : QString();
    const auto idFlotilla = profile_.state().idFlotilla;
    const QString pin = digitos_;
    // Either a business or a fleet is enough to go on. With neither, no login is tried and the
    // attempt is not counted.
    if (!perfil || (idNegocio.isEmpty() && !idFlotilla)) {
        busy_ = false;
        digitos_.clear();
        error_ = u"Error: Negocio/Flotilla no configurado."_s;
        render();
        co_return;
    }
    bool ok = false;
    // Needs both a fleet role and a fleet id. A fleet role without an id continues as an employee
    // login, and the check above guarantees a business id in that case.
    if (esFlotilla && idFlotilla) {
        ok = co_await activo_.loginOperadorFlotillaConPin(*idFlotilla, pin, *perfil);
    } else {
        // Without the callback, the register is taken as closed.
        const bool caja = servicios_.hayCajaAbierta ? servicios_.hayCajaAbierta() : false;
        ok = co_await activo_.loginEmpleadoConPin(idNegocio, pin, caja);
    }
    // The screen may have been destroyed during the login, so this comes before any use of its
    // members.
    if (!self) co_return;
    busy_ = false;
    digitos_.clear();
    if (ok) {
        bloqueo_->limpiarEstadoBloqueo();
        render();
        co_return;
    }
    // The provider's own text is preferred; the general one covers a failure that left none.
    const QString mensaje = activo_.state().error.value_or(u"PIN incorrecto."_s);
    // Only a PIN that matched nobody is a guess; a refused correct PIN, a missing
    // connection or a back end that holds checks off is shown and not counted.
    if (activo_.state().ultimoResultado != ResultadoPin::pinIncorrecto) {
        error_ = mensaje;
        render();
        co_return;
    }
    const PinLockoutProvider::Resultado r = bloqueo_->registrarIntentoFallido(mensaje);
    if (r.tipo == PinLockoutProvider::Resultado::Tipo::cierreSesion) {
        error_.reset();
        render();
        // Shown before the session is closed, since the screen may be gone afterwards. Nothing
        // after that wait touches it.
        AuthWidgets::mensaje(this, r.textoMensaje, Tono::error, r.duracionMensajeMs);
        if (servicios_.cerrarSesion) co_await servicios_.cerrarSesion();
        co_return;
    }
    // The inline error and the floating message are separate texts. If this attempt started a
    // lockout, render() hides the inline one and the floating one is still shown.
    error_ = r.textoError;
    render();
    AuthWidgets::mensaje(this, r.textoMensaje, Tono::error, r.duracionMensajeMs);
}

QCoro::Task<> PinLoginScreen::entrarSuperAdmin() {
    const auto perfil = profile_.profile();
    if (!perfil) co_return;
    // The active business comes first, then the one in the profile. If both are missing, the id is
    // empty and nothing happens.
    const QString id = profile_.idNegocioActivo().value_or(perfil->idNegocio.value_or(QString()));
    if (id.isEmpty()) co_return;
    co_await activo_.loginSuperAdminSinPin(id, *perfil);
}

QCoro::Task<> PinLoginScreen::confirmarDesvinculacion() {
    QPointer<PinLoginScreen> self(this);
    // Deleted after the answer: one deleted on close would take the queued
    // resumption of the wait below with it.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(u"dialogoDesvincular"_s);
    dialog->setWindowTitle(u"¿Desvincular dispositivo?"_s);
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(AuthWidgets::titulo(u"¿Desvincular dispositivo?"_s, dialog));
    v->addWidget(AuthWidgets::texto(
        u"Esta acción cerrará la sesión del negocio en este dispositivo. Para volver a usar la aplicación, se requerirá "
        "escanear un nuevo código QR del administrador o iniciar sesión con teléfono."_s,
        dialog));
    auto* cancelar = AuthWidgets::botonTexto(u"Cancelar"_s, dialog);
    auto* aceptar = AuthWidgets::boton(u"Desvincular"_s, Tono::error, dialog);
    aceptar->setObjectName(u"botonConfirmarDesvincular"_s);
    auto* fila = new QHBoxLayout();
    fila->addWidget(cancelar);
    fila->addWidget(aceptar);
    v->addLayout(fila);
    connect(cancelar, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(aceptar, &QPushButton::clicked, dialog, &QDialog::accept);
    // The dialog is a child of the screen and dies with it. The guard then becomes null and
    // deleteLater() is not called on a destroyed object.
    QPointer<QDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (guard) guard->deleteLater();
    // Cancelling, or closing the dialog with Escape, gives Rejected and leaves the session as it
    // was.
    if (!self || result != QDialog::Accepted) co_return;
    // The lockout is cleared while the screen is known to exist; closing the session may remove
    // it.
    bloqueo_->limpiarEstadoBloqueo();
    if (servicios_.cerrarSesion) co_await servicios_.cerrarSesion();
}

void PinLoginScreen::mostrarSoporte() {
    auto* sheet = new QDialog(this);
    sheet->setObjectName(u"hojaSoporte"_s);
    // This sheet can delete itself on closing because no coroutine waits for its answer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setMaximumWidth(560);
    auto* v = new QVBoxLayout(sheet);
    v->addWidget(AuthWidgets::titulo(u"Soporte y Ayuda"_s, sheet));
    v->addWidget(AuthWidgets::texto(u"¿Cambio de PIN o asistencia?"_s, sheet));
    v->addWidget(AuthWidgets::texto(
        u"Si requieres cambiar tu PIN de administrador o necesitas asistencia técnica con el punto de venta, "
        "contáctate con nuestro equipo:"_s,
        sheet));
    v->addWidget(AuthWidgets::texto(u"Correo Electrónico"_s, sheet));
    auto* correo = AuthWidgets::texto(servicios_.correoSoporte, sheet);
    correo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(correo);
    auto* enviar = AuthWidgets::boton(u"Enviar correo"_s, Tono::primario, sheet);
    auto* copiar = AuthWidgets::botonTexto(u"Copiar"_s, sheet);
    auto* fila = new QHBoxLayout();
    fila->addWidget(enviar);
    fila->addWidget(copiar);
    v->addLayout(fila);
    auto* whatsapp = AuthWidgets::botonTexto(u"WhatsApp — Atención directa e instantánea  *Próximamente"_s, sheet);
    v->addWidget(whatsapp);
    auto* cerrar = AuthWidgets::botonTexto(u"Cerrar"_s, sheet);
    v->addWidget(cerrar);
    // Title and address are copied for the button handlers, which run after this function has
    // returned.
    const QString titulo = titulo_->text();
    const QString direccion = servicios_.correoSoporte;
    connect(cerrar, &QPushButton::clicked, sheet, &QDialog::close);
    connect(copiar, &QPushButton::clicked, this, [this, sheet, direccion] {
        QGuiApplication::clipboard()->setText(direccion);
        // Closing only schedules the deletion of the sheet, so the handler can go on. The message
        // is placed on the screen because the sheet is going away.
        sheet->close();
        AuthWidgets::mensaje(this, u"Correo "_s + direccion + u" copiado al portapapeles."_s, Tono::neutro, 3000);
    });
    connect(whatsapp, &QPushButton::clicked, this, [this] {
        AuthWidgets::mensaje(this,
                             u"La atención por WhatsApp estará disponible próximamente. Por favor escríbenos por correo."_s,
                             Tono::neutro, 3000);
    });
    connect(enviar, &QPushButton::clicked, this, [this, sheet, direccion, titulo] {
        // A lambda without captures, called at once: its parameters are copied into the coroutine
        // and last through the wait. Captures would belong to the temporary lambda, which is
        // destroyed when this statement ends.
        [](QPointer<PinLoginScreen> self, QPointer<QDialog> hoja, QString dir, QString tit) -> QCoro::Task<> {
            QUrl url(u"mailto:"_s + dir);
            QUrlQuery q;
            // Encoded by hand so that a business name cannot break the query: "A & B" becomes
            // "A%20%26%20B", and its "&" does not start another parameter.
            q.addQueryItem(u"subject"_s, QString::fromLatin1(QUrl::toPercentEncoding(u"Solicitud de cambio de PIN - "_s + tit)));
            q.addQueryItem(u"body"_s, QString::fromLatin1(QUrl::toPercentEncoding(
                                         u"Hola Soporte Cobalu,\n\nSolicito ayuda para cambiar o restablecer el PIN de "
                                         "administrador para el negocio \""_s + tit + u"\".\n\nGracias."_s)));
            url.setQuery(q);
            bool abierto = false;
            try {
                abierto = co_await UrlLauncher::launch(url);
            } catch (...) {
                // An exception from the launcher counts the same as a refusal to open the link.
                abierto = false;
            }
            if (!abierto && hoja && self) {
                // Reached only if the mail app did not open and both the sheet and the screen
                // still exist. If the user closed the sheet meanwhile, the clipboard is left
                // alone.
                QGuiApplication::clipboard()->setText(dir);
                AuthWidgets::mensaje(self, u"No se pudo abrir la app de correo. Se copió la dirección."_s, Tono::aviso, 4000);
            }
        }(this, sheet, direccion, titulo);
    });
    sheet->open();
}
