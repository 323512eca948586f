/*
 * Has a person choose a six-digit PIN by typing it twice, then stores it and makes that person the
 * active employee. Keypad and keyboard feed digitos_; the sixth digit calls onPinCompleto(), which
 * moves the first entry to primera_ and, on a matching second one, starts guardarPin(). The
 * screen's state is digitos_, primera_, confirmando_, guardando_ and error_, and render() draws
 * from it after each change. While guardando_ is set, digits and backspace are ignored and signing
 * out is disabled.
 */
#include "presentation/screens/auth/configurar_pin_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "data/services/supabase_auth_bridge.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/empleados_repository.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/auth/pin_linea_estado.h"
#include "presentation/widgets/pin_keypad.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;

ConfigurarPinScreen::ConfigurarPinScreen(ProfileProvider& profile, ActiveEmpleadoProvider& activo,
                                         SupabaseAuthBridge& bridge, EmpleadosRepository& empleados,
                                         backendkit::BackendClient& client, std::function<QCoro::Task<>()> cerrarSesion,
                                         QWidget* parent)
    : QWidget(parent), profile_(profile), activo_(activo), bridge_(bridge), empleados_(empleados), client_(client),
      cerrarSesion_(std::move(cerrarSesion)) {
    setObjectName(u"configurarPinScreen"_s);
    // Lets the screen itself hold the keyboard focus, which keyPressEvent() needs.
    setFocusPolicy(Qt::StrongFocus);
    AuthWidgets::pagina(this);
    auto* outer = new QVBoxLayout(this);
    auto* column = new QWidget(this);
    column->setMaximumWidth(480);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(12);
    v->addWidget(AuthWidgets::badge(AppGlyphs::key(), Tono::neutro, column), 0, Qt::AlignHCenter);
    titulo_ = AuthWidgets::titulo(QString(), column);
    v->addWidget(titulo_);
    texto_ = AuthWidgets::texto(QString(), column);
    v->addWidget(texto_);
    puntos_ = new PinDots(column);
    v->addWidget(puntos_, 0, Qt::AlignHCenter);
    linea_ = new PinLineaEstado(40, column);
    v->addWidget(linea_);
    teclado_ = new PinKeypad(column);
    v->addWidget(teclado_, 0, Qt::AlignHCenter);
    cerrar_ = AuthWidgets::botonTexto(u"Cerrar sesión"_s, column);
    cerrar_->setObjectName(u"botonCerrarSesion"_s);
    v->addWidget(cerrar_, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    AuthWidgets::columnaCentrada(outer, column);
    outer->addStretch(1);

    connect(teclado_, &PinKeypad::digitPressed, this, &ConfigurarPinScreen::onNumberPressed);
    connect(teclado_, &PinKeypad::backspacePressed, this, &ConfigurarPinScreen::onBackspacePressed);
    connect(cerrar_, &QPushButton::clicked, this, [this] {
        if (cerrarSesion_) cerrarSesion_();
    });
    // The welcome text names the business, so it is drawn again when the profile changes.
    connect(&profile_, &ProfileProvider::changed, this, &ConfigurarPinScreen::render);
    render();
}

void ConfigurarPinScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus once the event loop runs again, after the showing is done.
    QTimer::singleShot(0, this, [this] { setFocus(); });
}

// The active business comes before the one in the profile; without either there is no value.
std::optional<QString> ConfigurarPinScreen::idNegocio() const {
    if (auto id = profile_.idNegocioActivo()) return id;
    if (profile_.profile()) return profile_.profile()->idNegocio;
    return std::nullopt;
}

// Fleet roles get a fixed word. For the rest, the name of the matching branch comes first, then
// the person's own name, then a general phrase, so the welcome is not left with a gap.
QString ConfigurarPinScreen::nombreNegocio() const {
    const auto& p = profile_.profile();
    if (p && (p->rol == UserRole::fleetManager || p->rol == UserRole::fleetOperator)) return u"Flotilla"_s;
    const auto id = idNegocio();
    for (const Negocio& n : profile_.state().sucursales)
        if (id && n.id == *id) return n.nombre;
    if (p && !p->nombre.isEmpty()) return p->nombre;
    return u"tu negocio"_s;
}

void ConfigurarPinScreen::render() {
    titulo_->setText(confirmando_ ? u"Confirma tu PIN"_s : u"Configura tu PIN de acceso"_s);
    texto_->setText(confirmando_ ? u"Ingresa nuevamente los mismos 6 dígitos para confirmar."_s
                                 : u"¡Bienvenido a "_s + nombreNegocio() +
                                       u"! Crea un PIN de 6 dígitos para acceder al POS a diario."_s);
    puntos_->setFilled(digitos_.size());
    linea_->mostrar(guardando_, error_.value_or(QString()));
    cerrar_->setEnabled(!guardando_);
}

void ConfigurarPinScreen::onNumberPressed(int digit) {
    // The length check keeps a seventh digit out.
    if (guardando_ || digitos_.size() >= 6) return;
    digitos_ += QString::number(digit);
    error_.reset();
    // Drawn before the sixth digit is acted on, so the dots and the cleared error are up to date
    // when onPinCompleto() runs.
    render();
    if (digitos_.size() == 6) onPinCompleto();
}

// Works on the current entry alone: with no digits left in the confirming step it does nothing and
// does not return to the first entry.
void ConfigurarPinScreen::onBackspacePressed() {
    if (guardando_ || digitos_.isEmpty()) return;
    digitos_.chop(1);
    error_.reset();
    render();
}

// The keypad decides whether a typed key is its own; keyPressEvent() passes the others to QWidget.
bool ConfigurarPinScreen::handleKeyEvent(QKeyEvent* e) {
    return teclado_->teclaEscrita(e);
}

void ConfigurarPinScreen::keyPressEvent(QKeyEvent* event) {
    if (!handleKeyEvent(event)) QWidget::keyPressEvent(event);
}

// Runs once per six digits. The first time it keeps them and asks again; the second time it
// compares: 123456 twice is saved, while 123456 and then 123457 starts over.
void ConfigurarPinScreen::onPinCompleto() {
    if (!confirmando_) {
        primera_ = digitos_;
        digitos_.clear();
        confirmando_ = true;
        render();
        return;
    }
    if (digitos_ == primera_) {
        guardarPin();
        return;
    }
    error_ = u"Los PIN no coinciden. Intenta de nuevo."_s;
    // Both entries are dropped, so a slip in the first one can be corrected too.
    digitos_.clear();
    primera_.clear();
    confirmando_ = false;
    render();
}

// Turns an error's text into words for the person. Connection trouble is tested first and wins
// over the rest; a text with "Exception:" is shown without that mark, so "Exception: PIN corto"
// becomes "PIN corto"; others get a general message.
QString ConfigurarPinScreen::mensajeDeError(const QString& texto) {
    if (texto.contains(u"circuit breaker"_s) || texto.contains(u"conexión"_s))
        return u"Problema de conexión temporal. Intenta de nuevo."_s;
    if (texto.contains(u"Exception:"_s)) return QString(texto).remove(u"Exception:"_s).trimmed();
    return u"Error al guardar tu PIN. Por favor reintenta."_s;
}

// Stores the PIN in the fleet's row or in the employee's, then activates the employee. A failure
// clears both entries and goes back to the first step with a message.
QCoro::Task<> ConfigurarPinScreen::guardarPin() {
    QPointer<ConfigurarPinScreen> self(this);
    // Set before the first wait, so that further key presses cannot change digitos_ or start a
    // second save.
    guardando_ = true;
    error_.reset();
    render();
    const auto perfil = profile_.profile();
    const bool esFlotilla = perfil && (perfil->rol == UserRole::fleetManager || perfil->rol == UserRole::fleetOperator);
    const auto negocio = idNegocio();
    const auto flotilla = profile_.state().idFlotilla;
    auto reiniciar = [this](const QString& mensaje) {
        guardando_ = false;
        error_ = mensaje;
        digitos_.clear();
        primera_.clear();
        confirmando_ = false;
        render();
    };
    // Needs a profile and either a business with a non-empty id or a fleet; otherwise it stops
    // before a request is made.
    if (!perfil || ((!negocio || negocio->isEmpty()) && !flotilla)) {
        reiniciar(u"Error: Identidad de negocio/flotilla no encontrada."_s);
        co_return;
    }
    if (negocio && !negocio->isEmpty()) bridge_.setNegocioSeleccionado(negocio);
    bridge_.clearLastFailure();

    // Filled in for both uses below: writing a missing employee row, and activating the employee
    // even when just the PIN was updated.
    Empleado registro;
    registro.id = perfil->id;
    registro.nombre = perfil->nombre;
    registro.email = perfil->email;
    registro.telefono = perfil->telefono;
    // Fleet managers and operators are activated as administrators.
    registro.rol = esFlotilla ? UserRole(UserRole::admin) : perfil->rol;
    registro.pinAcceso = digitos_;
    registro.creadoEn = Clock::now();
    std::optional<QString> fallo;
    try {
        // For a fleet role with a fleet, the PIN goes on the fleet's own row and no employee row
        // is written.
        if (esFlotilla && flotilla) {
            QJsonObject values;
            values.insert(u"pin_acceso"_s, digitos_);
            co_await client_.from(u"flotillas"_s).update(values).eq(u"id"_s, *flotilla);
        } else {
            // An existing row of the owner keeps everything but the new PIN (the back
            // end stores its hash); only a missing row is written whole.
            const auto fila = co_await client_.from(u"empleados_negocio"_s).select(u"id"_s).eq(u"id"_s, perfil->id)
                                  .eq(u"id_negocio"_s, *negocio).maybeSingle();
            if (fila) {
                QJsonObject values;
                values.insert(u"pin_acceso"_s, digitos_);
                co_await client_.from(u"empleados_negocio"_s).update(values).eq(u"id"_s, perfil->id)
                    .eq(u"id_negocio"_s, *negocio);
            } else {
                co_await empleados_.guardarEmpleado(registro, *negocio);
            }
        }
        // The screen may have been destroyed during the requests, and activo_ is reached through
        // it.
        if (!self) co_return;
        // A named value, not a temporary inside the awaited call.
        const QString idNegocioActivo = negocio.value_or(QString());
        co_await activo_.activarEmpleadoRecienCreado(registro, idNegocioActivo);
    } catch (const std::exception& e) {
        // The text is kept until the check below, because resetting the form touches the screen.
        fallo = errorText(e);
    }
    if (!self) co_return;
    if (fallo) reiniciar(mensajeDeError(*fallo));
    // On success saving stays on: the guard replaces the screen.
}
