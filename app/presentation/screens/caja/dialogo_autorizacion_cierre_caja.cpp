/*
 * Asks for a PIN in a modal dialog and turns it into an approval for closing the session.
 * mostrar() opens the dialog and waits; the button or Enter runs validarPinLocal(), which tries
 * the active employee's own PIN first and the sales repository second. A failure is written to
 * errorTexto_ and painted by render(), leaving the dialog open for another try. A success starts
 * the alert, stores resultado_ and accepts, in that order, because mostrar() reads the result once
 * the dialog ends.
 */
#include "presentation/navigation/navigator.h"
#include "presentation/screens/caja/caja_estilo.h"
#include "presentation/screens/caja/dialogo_autorizacion_cierre_caja.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "backendkit/backend_request_error.h"
#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/utils/money.h"
#include "data/repositories/ventas_repository_impl.h"
#include "domain/errors/empleado_fuera_de_turno_exception.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"

using namespace Qt::StringLiterals;

namespace {

// The alert must never hold the close back: started, not awaited.
QCoro::Task<> alertar(VentasRepositoryImpl* ventas, QString id, QString nombre, QString negocio, QString motivo,
                      double monto, QJsonObject metadata) {
    // Nobody awaits this task, so an exception leaving it would reach no caller; it is logged here
    // and the close goes on. The arguments are taken by value because the coroutine can still be
    // running after the dialog and its strings are gone.
    try {
        co_await ventas->emitirAlertaAdminInformativa(id, nombre, negocio, motivo, u"cierre_caja"_s, monto,
                                                      u"Cierre de Caja Realizado"_s, std::nullopt, metadata);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[DialogoAutorizacionCierreCaja] Error al enviar alerta: "_s + errorText(e);
    }
}

}  // namespace

DialogoAutorizacionCierreCaja::Servicios DialogoAutorizacionCierreCaja::serviciosDe(AppContainer& c) {
    Servicios s;
    s.activo = &c.get<ActiveEmpleadoProvider>();
    s.profile = &c.get<ProfileProvider>();
    // The cast is unchecked: the container must hold a VentasRepositoryImpl under
    // VentasRepository. The concrete type is needed because servicios_.ventas is declared as one.
    s.ventas = static_cast<VentasRepositoryImpl*>(&c.get<VentasRepository>());
    return s;
}

DialogoAutorizacionCierreCaja::DialogoAutorizacionCierreCaja(Servicios servicios, QString nombreCajero,
                                                             QString idCorte, QString idNegocio,
                                                             double efectivoContado, double efectivoEsperado,
                                                             QWidget* parent)
    : QDialog(parent),
      servicios_(servicios),
      nombreCajero_(std::move(nombreCajero)),
      idCorte_(std::move(idCorte)),
      idNegocio_(std::move(idNegocio)),
      contado_(efectivoContado),
      esperado_(efectivoEsperado) {
    setObjectName(u"dialogoAutorizacionCierreCaja"_s);
    setWindowTitle(u"Autorización de Cierre"_s);
    setModal(true);
    setMaximumWidth(480);
    setMinimumWidth(320);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(12);

    auto* cabecera = new QHBoxLayout();
    auto* textos = new QVBoxLayout();
    auto* titulo = new UiTexto(u"Autorización de Cierre"_s, UiEstilo::Rol::title, this);
    auto* sub = new UiTexto(u"Ingresa tu PIN de 6 dígitos para autorizar el corte"_s, UiEstilo::Rol::muted, this);
    textos->addWidget(titulo);
    textos->addWidget(sub);
    cabecera->addLayout(textos, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    cerrar->setIcono(AppGlyphs::close());
    UiEstilo::compacto(cerrar);
    cerrar->setObjectName(u"botonCerrarAutorizacion"_s);
    cerrar->setAccessibleName(u"Cerrar"_s);
    cerrar->setFixedSize(36, 36);
    cerrar->setAutoDefault(false);  // Enter in the PIN field submits, never closes
    cabecera->addWidget(cerrar, 0, Qt::AlignTop);
    v->addLayout(cabecera);

    // Only what was counted: the expected figure stays hidden from the cashier.
    auto* resumen = new UiSuperficie(AppTheme::current().background, AppTheme::current().border, AppTokens::kRadiusM, this);
    auto* r = new QHBoxLayout(resumen);
    auto* cajero = new QLabel(u"Cajero: "_s + nombreCajero_, resumen);
    CajaEstilo::aplicar(cajero, CajaEstilo::Letra{CajaEstilo::tinta(), 0, 600});
    // Only the display is clamped, so a count of -1 is shown as zero; contado_ keeps its raw value
    // for the difference computed later.
    auto* monto = new QLabel(Money::format(std::max(0.0, contado_)), resumen);
    monto->setObjectName(u"montoAutorizacion"_s);
    CajaEstilo::aplicar(monto, CajaEstilo::Letra{CajaEstilo::color(AppTheme::kPrimaryBlue), 16, 800});
    r->addWidget(cajero, 1);
    r->addWidget(monto);
    v->addWidget(resumen);

    auto* etiqueta = new QLabel(u"PIN de Empleado (6 dígitos)"_s, this);
    CajaEstilo::aplicar(etiqueta, CajaEstilo::Letra{CajaEstilo::tinta(), 0, 600});
    v->addWidget(etiqueta);
    pin_ = new QLineEdit(this);
    pin_->setObjectName(u"campoPinCierre"_s);
    pin_->setEchoMode(QLineEdit::Password);
    pin_->setMaxLength(6);
    // Lengths from 0 to 6 are all acceptable on purpose. QLineEdit emits returnPressed only for
    // acceptable input, so demanding exactly six digits here would make Enter do nothing on a
    // short PIN instead of showing the message from validarPinLocal().
    pin_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), pin_));
    pin_->setInputMethodHints(Qt::ImhDigitsOnly);
    pin_->setPlaceholderText(u"Ingresa tu PIN de 6 dígitos"_s);
    UiEstilo::fuente(pin_, 20, 400, 6);
    v->addWidget(pin_);
    error_ = new QLabel(this);
    error_->setObjectName(u"errorPinCierre"_s);
    error_->setWordWrap(true);
    CajaEstilo::aplicar(error_, CajaEstilo::Letra{CajaEstilo::color(AppTheme::kDanger), 13});
    v->addWidget(error_);

    auto* nota = new UiAviso(UiEstilo::Tono::warning, this);
    nota->setText(u"Nota: El cierre se autoriza de inmediato y se enviará una notificación informativa a los "
                  "administradores."_s);
    v->addWidget(nota);

    autorizar_ = new UiBoton(u"Autorizar y Cerrar Turno"_s, UiEstilo::Variante::danger, this);
    autorizar_->setIcono(AppGlyphs::lock());
    autorizar_->setObjectName(u"botonAutorizarCierre"_s);
    autorizar_->setMinimumHeight(48);
    // Enter already submits through returnPressed; as an auto-default button this one could also
    // be clicked by the same key press.
    autorizar_->setAutoDefault(false);
    v->addWidget(autorizar_);

    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(autorizar_, &QPushButton::clicked, this, [this] { validarPinLocal(); });
    // The returned task is dropped. A QCoro task starts at once and runs on by itself, so the slot
    // need not wait for it.
    connect(pin_, &QLineEdit::returnPressed, this, [this] { validarPinLocal(); });
    // Focus is requested once control is back in the event loop, after the constructor has
    // finished. The timer is tied to pin_, so it does not fire if the field is destroyed first.
    QTimer::singleShot(0, pin_, [p = QPointer<QLineEdit>(pin_)] {
        if (p) p->setFocus();
    });
    // Puts the widgets in their starting state: no spinner, and the error label hidden because
    // errorTexto_ is empty.
    render();
}

// Copies verificando_ and errorTexto_ to the widgets. It watches nothing, so whoever changes
// either field must call it afterwards.
void DialogoAutorizacionCierreCaja::render() {
    // While the PIN is checked a spinner stands in for the label.
    autorizar_->setOcupado(verificando_);
    error_->setText(errorTexto_.value_or(QString()));
    error_->setVisible(errorTexto_.has_value());
}

QCoro::Task<> DialogoAutorizacionCierreCaja::validarPinLocal() {
    // The button and Enter both lead here, so a second press during a check is ignored. terminado_
    // does the same after an approval, which keeps one dialog from sending two alerts.
    if (verificando_ || terminado_) co_return;
    // The dialog may be destroyed while the repository call is pending. After that await, self has
    // to be tested before any member is touched.
    QPointer<DialogoAutorizacionCierreCaja> self(this);
    const QString pin = pin_->text().trimmed();
    // Shorter input gets past the validator: "1234" has size 4 and stops here, before any lookup.
    if (pin.size() != 6) {
        errorTexto_ = u"Ingresa tu PIN de 6 dígitos."_s;
        render();
        co_return;
    }
    // The business is taken from the session, then from the profile's idNegocio, then from
    // idNegocioActivo(). The choice stays in this local, and idNegocio_ is left as it was.
    QString negocio = idNegocio_;
    if (negocio.isEmpty() && servicios_.profile) {
        const auto& perfil = servicios_.profile->profile();
        negocio = perfil && perfil->idNegocio ? *perfil->idNegocio
                                              : servicios_.profile->idNegocioActivo().value_or(QString());
    }
    if (negocio.isEmpty()) co_return;
    // Set before the first suspension, so that a press arriving while the lookup is pending meets
    // the guard at the top.
    verificando_ = true;
    errorTexto_.reset();
    render();

    std::optional<ResultadoAprobacionCierre> aprobado;
    try {
        const auto& empleado = servicios_.activo ? servicios_.activo->empleadoActivo() : std::nullopt;
        // This path answers without suspending or calling the repository. It needs an active
        // employee, and when the PIN is not theirs the repository is tried next.
        if (empleado && servicios_.activo->esPinPropio(negocio, pin)) {
            aprobado = ResultadoAprobacionCierre::aprobado(empleado->id, empleado->nombre);
        } else if (servicios_.ventas) {
            std::optional<VentasRepositoryImpl::AutorizadorConfirmado> quien;
            try {
                // The acting employee's own PIN passes off shift too.
                const std::optional<QString> propio = empleado ? std::optional<QString>(empleado->id) : std::nullopt;
                quien = co_await servicios_.ventas->confirmarPinAutorizador(negocio, pin, propio);
            } catch (const EmpleadoFueraDeTurnoException&) {
                // Rethrown to the outer handlers so that the general catch below does not swallow
                // it and report an off-shift employee as a wrong PIN.
                throw;
            } catch (const backendkit::BackendRequestError& e) {
                // P0001 is PostgreSQL's code for an exception raised by a database function, so
                // its message is meant to be shown. Other codes are logged and leave quien empty,
                // which ends in the wrong-PIN message.
                if (e.code() == u"P0001"_s) throw;
                qWarning().noquote() << u"Error en verificarPinAutorizacion: "_s + errorText(e);
            } catch (const std::exception& e) {
                // A lookup that could not run counts as no authoriser.
                qWarning().noquote() << u"Error en verificarPinAutorizacion: "_s + errorText(e);
            }
            if (!self) co_return;
            if (quien) {
                aprobado = ResultadoAprobacionCierre::aprobado(quien->id, quien->nombre);
                // Only the repository path sets idAutorizacion here; the own-PIN path leaves it as
                // aprobado() made it.
                aprobado->idAutorizacion = quien->idAutorizacion;
            }
        }
    } catch (const backendkit::BackendRequestError& e) {
        // The back end's own refusal (its lock after failed attempts) reads as it is.
        if (!self) co_return;
        // Cleared on each failure path so the employee can try again; otherwise the guard would
        // refuse every later press.
        verificando_ = false;
        errorTexto_ = QString::fromUtf8(e.what());
        Haptics::heavy();
        render();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        verificando_ = false;
        errorTexto_ = u"Error al verificar PIN: "_s + errorText(e);
        render();
        co_return;
    }
    if (!self) co_return;
    // Reached when no authoriser matched, when the lookup failed and was only logged, or when
    // there is no sales repository.
    if (!aprobado) {
        verificando_ = false;
        errorTexto_ = u"PIN incorrecto. Ingresa tu PIN de 6 dígitos."_s;
        Haptics::heavy();
        render();
        co_return;
    }
    Haptics::medium();
    // verificando_ stays true from here on, so the button remains busy until the dialog closes.
    terminado_ = true;
    // With 950 counted and 1000 expected, monto is 950 and diferencia is -50. With nothing
    // counted, monto falls back to 1000 and diferencia is -1000: negative means cash is short.
    const double monto = contado_ > 0 ? contado_ : esperado_;
    const double diferencia = contado_ - esperado_;
    if (servicios_.ventas) {
        const QJsonObject metadata{{u"id_corte"_s, idCorte_},
                                   {u"efectivo_contado"_s, contado_},
                                   {u"efectivo_esperado"_s, esperado_},
                                   {u"diferencia"_s, diferencia}};
        const QString motivo = u"Cierre de turno autorizado por "_s + aprobado->nombreAutorizador + u" (Dif: $"_s +
                               Money::fixed2(diferencia) + u")"_s;
        alertar(servicios_.ventas, aprobado->idAutorizador, aprobado->nombreAutorizador, negocio, motivo, monto,
                metadata);
    }
    // Must come before accept(), which ends the wait in mostrar().
    resultado_ = aprobado;
    accept();
}

QCoro::Task<std::optional<ResultadoAprobacionCierre>> DialogoAutorizacionCierreCaja::mostrar(
    QWidget* context, Servicios servicios, QString nombreCajero, QString idCorte, QString idNegocio,
    double efectivoContado, double efectivoEsperado) {
    // Deleted only after the answer is read.
    QPointer<DialogoAutorizacionCierreCaja> dialog = new DialogoAutorizacionCierreCaja(
        servicios, nombreCajero, idCorte, idNegocio, efectivoContado, efectivoEsperado, context);
    // Through the navigator, so that leaving the screens ends the wait too.
    co_await Navigator::navigatorKey()->showDialog(dialog);
    // Empty when the dialog was closed without an approval, or when it was destroyed during the
    // wait and the pointer became null.
    co_return dialog ? dialog->resultado() : std::nullopt;
}
