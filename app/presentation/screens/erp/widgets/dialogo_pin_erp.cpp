/*
 * Runs the PIN dialog as a small state machine over fase_. abrir() checks the role, asks the back
 * end whether a PIN exists and picks the starting phase; keypad presses then fill pin_ or
 * confirmacion_, and validarOConfigurar() passes a complete entry to verificar() or guardar().
 * Those two set ocupado_ while their request runs, which blocks the keys, a second submission and
 * closing by an outside press. The fields are the single source of what is shown: code changes
 * them and then calls refrescar().
 */
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backendkit/backend_request_error.h"
#include "backendkit/backend_unreachable_error.h"
#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "data/datasources/pin_erp_remote_data_source.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/pin_keypad.h"

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kIconoConfigurar = 0xE1FF;
constexpr char32_t kIconoAcceso = 0xE10B;
constexpr char32_t kIconoBorrar = 0xE0AE;
const QString kBorrar = u"borrar"_s;  // the key drawn as the backspace icon

QLabel* texto(QWidget* parent, int px, int peso, QRgb color) {
    auto* l = new UiTextoColor(QString(), QColor::fromRgba(color), parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(l, px, peso);
    return l;
}

struct Objetivo {
    QString idNegocio;
    QString id;
    bool admin = false;
};

// Works out whose PIN is meant. The business id comes from the profile, or from the active
// business when the profile has none. The person is the active employee if there is one, otherwise
// the profile's owner, and the admin flag is read from that same person. With neither present,
// admin stays false and abrir() turns the request down.
Objetivo objetivoDe(const DialogoPinErp::Servicios& s) {
    Objetivo o;
    const std::optional<UserProfile>& perfil = s.perfil.profile();
    const std::optional<Empleado>& activo = s.empleado.empleadoActivo();
    if (perfil && perfil->idNegocio && !perfil->idNegocio->isEmpty()) o.idNegocio = *perfil->idNegocio;
    if (o.idNegocio.isEmpty()) o.idNegocio = s.perfil.idNegocioActivo().value_or(QString());
    if (activo) {
        o.id = activo->id;
        o.admin = activo->rol.esAdministrador();
    } else if (perfil) {
        o.id = perfil->id;
        o.admin = perfil->rol.esAdministrador();
    }
    return o;
}

}  // namespace

DialogoPinErp::Servicios DialogoPinErp::serviciosDe(AppContainer& c) {
    return {c.get<ActiveEmpleadoProvider>(), c.get<ProfileProvider>(), c.get<PinErpRemoteDataSource>()};
}

DialogoPinErp::DialogoPinErp(Servicios s, Fase fase, QString idNegocio, QString idObjetivo, bool cierraAlTocarFuera,
                             QWidget* parent)
    : QDialog(parent),
      s_(s),
      fase_(fase),
      idNegocio_(std::move(idNegocio)),
      idObjetivo_(std::move(idObjetivo)),
      cierraAlTocarFuera_(cierraAlTocarFuera) {
    setObjectName(u"DialogoPinErp"_s);
    setWindowTitle(u"PIN de Consola ERP"_s);
    // The widgets must exist before refrescar() writes to them, so the order of these two calls
    // matters.
    construir();
    refrescar();
    if (cierraAlTocarFuera_) qApp->installEventFilter(this);
}

DialogoPinErp::~DialogoPinErp() = default;

void DialogoPinErp::construir() {
    setMaximumWidth(400);
    UiEstilo::pagina(this);
    UiEstilo::temaOscuro(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);

    icono_ = new UiTextoColor(ErpIcono{kIconoAcceso}.texto(), QColor::fromRgba(AppTheme::kBrightBlue),
                              AppGlyphs::font(40), this);
    icono_->setAlignment(Qt::AlignCenter);
    col->addWidget(icono_);
    titulo_ = texto(this, 19, QFont::Bold, AppPalette::kSlate50);
    titulo_->setObjectName(u"tituloPin"_s);
    col->addWidget(titulo_);
    linea_ = texto(this, 13, QFont::Normal, AppPalette::kSlate400);
    col->addWidget(linea_);

    cabeceraPin_ = texto(this, 12, QFont::DemiBold, AppPalette::kSlate300);
    col->addWidget(cabeceraPin_);
    puntosPin_ = new PinDots(this);
    puntosPin_->setObjectName(u"puntosPin"_s);
    col->addWidget(puntosPin_, 0, Qt::AlignHCenter);

    bloqueConfirmacion_ = new QWidget(this);
    auto* conf = new QVBoxLayout(bloqueConfirmacion_);
    conf->setContentsMargins(0, 0, 0, 0);
    conf->setSpacing(AppTheme::kSpaceS);
    QLabel* cabeceraConf = texto(bloqueConfirmacion_, 12, QFont::DemiBold, AppPalette::kSlate300);
    cabeceraConf->setText(u"Confirmar PIN"_s);
    conf->addWidget(cabeceraConf);
    puntosConfirmacion_ = new PinDots(bloqueConfirmacion_);
    puntosConfirmacion_->setObjectName(u"puntosConfirmacion"_s);
    conf->addWidget(puntosConfirmacion_, 0, Qt::AlignHCenter);
    col->addWidget(bloqueConfirmacion_);

    errorL_ = texto(this, 13, QFont::DemiBold, AppPalette::kRed400);
    errorL_->setObjectName(u"errorPin"_s);
    col->addWidget(errorL_);

    teclado_ = new QWidget(this);
    auto* grid = new QGridLayout(teclado_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(AppTheme::kSpaceS);
    const QStringList teclas{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, QString(), u"0"_s, kBorrar};
    // The index gives the cell: row i / 3, column i % 3. The empty entry at index 9 leaves the
    // bottom left cell blank, so "0" (index 10) lands in row 3, column 1 and the backspace (index
    // 11) in row 3, column 2.
    for (int i = 0; i < teclas.size(); ++i) {
        if (teclas[i].isEmpty()) continue;
        auto* b = new QPushButton(teclado_);
        b->setObjectName(u"teclaErp"_s);
        // tecla() finds a button by this property, since the backspace key has an icon and no
        // text.
        b->setProperty("tecla", teclas[i]);
        b->setProperty("pinKey", true);
        b->setAccessibleName(teclas[i] == kBorrar ? u"Borrar"_s : teclas[i]);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(76, 56);
        if (teclas[i] == kBorrar) {
            b->setIcon(ErpIconHelper::icon(ErpIcono{kIconoBorrar}, QColor::fromRgba(AppPalette::kSlate50), 22));
            b->setIconSize(QSize(22, 22));
        } else {
            b->setText(teclas[i]);
        }
        const QString t = teclas[i];
        connect(b, &QPushButton::clicked, this, [this, t] { onKeyPress(t); });
        grid->addWidget(b, i / 3, i % 3);
    }
    // Three keys of 76 with two gaps by four keys of 56 with three gaps; this has to follow any
    // change to the key size or the grid spacing.
    teclado_->setFixedSize(3 * 76 + 2 * AppTheme::kSpaceS, 4 * 56 + 3 * AppTheme::kSpaceS);
    col->addWidget(teclado_, 0, Qt::AlignHCenter);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(AppTheme::kSpaceM);
    cancelar_ = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary, this);
    cancelar_->setObjectName(u"cancelarPin"_s);
    cancelar_->setAutoDefault(false);
    botones->addWidget(cancelar_, 1);
    guardar_ = new UiBoton(u"Guardar PIN"_s, UiEstilo::Variante::primary, this);
    guardar_->setObjectName(u"guardarPin"_s);
    guardar_->setAutoDefault(false);
    // The spinner lives in a layout inside the button, and refrescar() blanks the button's text
    // while it shows, so the two do not overlap.
    auto* fila = new QHBoxLayout(guardar_);
    fila->setContentsMargins(0, 0, 0, 0);
    spinner_ = AuthWidgets::spinner(guardar_, 18);
    fila->addWidget(spinner_, 0, Qt::AlignCenter);
    botones->addWidget(guardar_, 1);
    col->addLayout(botones);

    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // The task can be dropped: a QCoro task starts running at once and goes on after its handle is
    // destroyed.
    connect(guardar_, &QPushButton::clicked, this, [this] { (void)validarOConfigurar(); });
}

// Derives everything that changes on screen from fase_, pin_, confirmacion_, error_ and ocupado_,
// so it can be called after any change to them and in any state.
void DialogoPinErp::refrescar() {
    const bool config = modoConfiguracion();
    icono_->setText(ErpIcono{config ? kIconoConfigurar : kIconoAcceso}.texto());
    titulo_->setText(config ? u"Configurar PIN de Consola ERP"_s : u"PIN de Consola ERP"_s);
    if (fase_ == Fase::acceso)
        linea_->setText(u"Ingresa tu PIN de 6 dígitos de administración financiera."_s);
    else if (fase_ == Fase::actual)
        linea_->setText(u"Para cambiarlo, ingresa primero tu PIN actual de la Consola ERP."_s);
    else
        linea_->setText(u"Crea un PIN seguro de 6 dígitos para ingresar al ERP y autorizar movimientos financieros."_s);
    cabeceraPin_->setText(fase_ == Fase::nuevo ? u"Nuevo PIN (6 dígitos)"_s : fase_ == Fase::actual ? u"PIN actual"_s : QString());
    cabeceraPin_->setVisible(fase_ != Fase::acceso);
    puntosPin_->setFilled(int(pin_.size()));
    bloqueConfirmacion_->setVisible(fase_ == Fase::nuevo);
    puntosConfirmacion_->setFilled(int(confirmacion_.size()));
    errorL_->setText(error_);
    errorL_->setVisible(!error_.isEmpty());
    // Only the creation phase has a save button; the other two submit by themselves on the sixth
    // digit.
    guardar_->setVisible(fase_ == Fase::nuevo);
    guardar_->setEnabled(!ocupado_);
    guardar_->setText(ocupado_ ? QString() : u"Guardar PIN"_s);
    spinner_->setVisible(ocupado_);
    // Blocks have just been shown or hidden, so the window is fitted to its new content.
    adjustSize();
}

void DialogoPinErp::setError(const QString& texto) {
    error_ = texto;
    refrescar();
}

QString DialogoPinErp::textoError() const { return error_; }

// Returns null when no key carries that text.
QPushButton* DialogoPinErp::tecla(const QString& texto) const {
    for (QPushButton* b : teclado_->findChildren<QPushButton*>())
        if (b->property("tecla").toString() == texto) return b;
    return nullptr;
}

void DialogoPinErp::onKeyPress(const QString& tecla) {
    if (ocupado_) return;
    // While creating a PIN, the first six digits fill pin_ and the following ones go to the
    // confirmation: after "123456", a seventh key becomes the first digit of confirmacion_. In the
    // other phases the target is pin_ throughout.
    QString& destino = fase_ == Fase::nuevo && pin_.size() == 6 ? confirmacion_ : pin_;
    if (tecla == kBorrar) {
        if (destino.isEmpty()) return;
        destino.chop(1);
        error_.clear();
        Haptics::selection();
        refrescar();
        return;
    }
    // Digits beyond the sixth are dropped without a vibration or a repaint.
    if (destino.size() >= 6) return;
    destino.append(tecla);
    error_.clear();
    Haptics::light();
    refrescar();
    // Comes after refrescar() so that the sixth dot is already filled when the check begins. A new
    // PIN does not take this path, because it still needs its confirmation and the save button.
    if (fase_ != Fase::nuevo && pin_.size() == 6) (void)validarOConfigurar();
}

// Entry point for both the keypad and the save button. It does the local checks, length first and
// then the match with the confirmation, so that an incomplete or mismatched entry never reaches
// the back end.
QCoro::Task<> DialogoPinErp::validarOConfigurar() {
    if (ocupado_) co_return;
    const QString pin = pin_.trimmed();
    if (pin.size() != 6) {
        setError(u"El PIN debe ser exactamente de 6 dígitos."_s);
        co_return;
    }
    if (fase_ != Fase::nuevo) {
        co_await verificar(pin);
        co_return;
    }
    if (confirmacion_.trimmed() != pin) {
        setError(u"Los PINs no coinciden. Verifica e intenta de nuevo."_s);
        co_return;
    }
    co_await guardar(pin);
}

// Checks the typed PIN online, for access or before a replacement. The PIN is taken by value, so
// the coroutine keeps its own copy even though pin_ is cleared further down.
QCoro::Task<> DialogoPinErp::verificar(QString pin) {
    QPointer<DialogoPinErp> self(this);
    ocupado_ = true;
    error_.clear();
    refrescar();
    // Three outcomes are kept apart: empty means that the call threw and fallo has the reason,
    // false means that the PIN was refused, and true that it matched.
    std::optional<bool> ok;
    QString fallo;
    try {
        ok = co_await s_.pines.verificar(idNegocio_, idObjetivo_, pin);
    } catch (const backendkit::BackendUnreachableError&) {
        fallo = QString::fromUtf8(kSinConexion);
    } catch (const std::exception& e) {
        // The back end's lockout text, or what else went wrong.
        fallo = errorText(e);
    }
    // The dialog may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self) co_return;
    ocupado_ = false;
    if (ok && *ok) {
        Haptics::medium();
        if (fase_ == Fase::acceso) {
            accept();
            co_return;
        }
        // The verified PIN is kept because guardar() sends it along with the new one. When the
        // dialog starts in the creation phase, pinActual_ stays unset.
        pinActual_ = pin;
        pin_.clear();
        fase_ = Fase::nuevo;
        refrescar();
        co_return;
    }
    Haptics::heavy();
    // The next attempt starts from an empty entry; setError() below also repaints the dots.
    pin_.clear();
    if (fallo.isEmpty()) fallo = fase_ == Fase::acceso ? u"PIN de ERP incorrecto."_s : u"PIN actual incorrecto."_s;
    setError(fallo);
}

// Stores the new PIN and closes the dialog as accepted. If that fails, the phase and both entries
// stay as they are, so the save button can be pressed again without retyping.
QCoro::Task<> DialogoPinErp::guardar(QString pin) {
    QPointer<DialogoPinErp> self(this);
    ocupado_ = true;
    error_.clear();
    refrescar();
    QString fallo;
    try {
        co_await s_.pines.establecer(idNegocio_, idObjetivo_, pinActual_, pin);
    } catch (const backendkit::BackendUnreachableError&) {
        fallo = QString::fromUtf8(kSinConexion);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return;
    ocupado_ = false;
    if (!fallo.isEmpty()) {
        setError(u"Error al guardar PIN: "_s + fallo);
        co_return;
    }
    // The device's record never holds the PIN itself, only that the console is open to it.
    if (const std::optional<Empleado>& activo = s_.empleado.empleadoActivo(); activo && activo->id == idObjetivo_) {
        // The provider hands out a const reference, so the flag is set on a copy that is then
        // given back. This is skipped when the active employee is not the person whose PIN was
        // saved.
        Empleado copia = *activo;
        copia.accesoErp = true;
        s_.empleado.actualizarEmpleadoActivo(copia);
    }
    Haptics::medium();
    accept();
}

// Installed on the whole application, and only when cierraAlTocarFuera_ is set, so it sees presses
// meant for other windows too. While a request is running, such a press does not close the dialog.
bool DialogoPinErp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isVisible() && !ocupado_) {
        auto* w = qobject_cast<QWidget*>(watched);
        const auto* me = static_cast<QMouseEvent*>(event);
        // A press on the window behind the dialog (not on the dialog or a popup of it).
        if (w && w->window() != this && !isAncestorOf(w) && !rect().contains(mapFromGlobal(me->globalPosition().toPoint()))) {
            // Returning true consumes the press, so it closes the dialog without also acting on
            // the widget underneath.
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Shared path of both public requests; gives true only when the dialog ends as accepted. A person
// who is not an administrator, a failed query and a cancelled dialog all give false. Servicios
// holds references, so the copy kept by this coroutine relies on the providers living through its
// waits.
QCoro::Task<bool> DialogoPinErp::abrir(QWidget* context, Servicios s, bool configuracion) {
    const Objetivo o = objetivoDe(s);
    if (!o.admin) {
        FloatingMessages::error(configuracion ? u"Solo los administradores pueden configurar el PIN de la Consola ERP."_s
                                              : u"Solo los administradores pueden acceder a la Consola ERP."_s,
                                4000);
        co_return false;
    }
    QPointer<QWidget> ctx(context);
    bool tienePin = false;
    try {
        tienePin = co_await s.pines.tienePin(o.idNegocio, o.id);
    } catch (const backendkit::BackendUnreachableError&) {
        FloatingMessages::error(QString::fromUtf8(kSinConexion), 4000);
        co_return false;
    } catch (const std::exception& e) {
        FloatingMessages::error(u"Error al consultar el PIN de la Consola ERP: "_s + errorText(e), 4000);
        co_return false;
    }
    // A context that was given but is gone by now means its screen closed during the query, so
    // nothing opens. A null context from the start is allowed and gives a dialog without a parent.
    if (context && !ctx) co_return false;
    // Without a PIN the dialog starts by creating one, whatever was requested. With one,
    // configuration asks for the current PIN first and access asks just for the PIN.
    const Fase fase = !tienePin ? Fase::nuevo : configuracion ? Fase::actual : Fase::acceso;
    // The configuracion flag is also passed as cierraAlTocarFuera, so an outside press closes the
    // dialog when configuring but not when asking for access.
    auto* dialogo = new DialogoPinErp(s, fase, o.idNegocio, o.id, configuracion, ctx ? ctx->window() : nullptr);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(dialogo);
    co_return codigo == QDialog::Accepted;
}

// Someone who has no PIN yet creates it here, and saving it gives true just as a correct PIN does.
QCoro::Task<bool> DialogoPinErp::solicitarAcceso(QWidget* context, Servicios s) {
    co_return co_await abrir(context, s, false);
}

QCoro::Task<bool> DialogoPinErp::solicitarConfiguracion(QWidget* context, Servicios s) {
    co_return co_await abrir(context, s, true);
}
