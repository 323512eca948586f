/*
 * Decides whether a charge may go ahead, offering to open a cash session when none serves the
 * acting role. The short overload only finds the container and delegates; the long one looks for a
 * session, asks the user, pushes the opening screen and then reads the provider again. Widgets and
 * providers can disappear during the waits, so guarded pointers are tested after them.
 */
#include "presentation/screens/caja/validar_caja_para_cobro.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/caja/apertura_caja_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/acting_role.h"

using namespace Qt::StringLiterals;

namespace {

// "Cancelar" / "Abrir mi caja"; Escape (or closing it) answers false.
QCoro::Task<bool> preguntarAbrirCaja(QWidget* context, QString titulo, QString texto) {
    // The dialog hangs from the top-level window of the context; a null context gives it no
    // parent.
    auto* d = new QDialog(context ? context->window() : nullptr);
    d->setObjectName(u"dialogoAbrirCaja"_s);
    d->setWindowTitle(titulo);
    d->setMaximumWidth(440);
    auto* col = new QVBoxLayout(d);
    col->setContentsMargins(24, 24, 24, 20);
    col->setSpacing(12);
    auto* t = new QLabel(titulo, d);
    t->setProperty("role", u"title"_s);
    col->addWidget(t);
    auto* cuerpo = new QLabel(texto, d);
    cuerpo->setWordWrap(true);
    col->addWidget(cuerpo);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* cancelar = new QPushButton(u"Cancelar"_s, d);
    cancelar->setProperty("variant", u"text"_s);
    auto* abrir = new QPushButton(u"Abrir mi caja"_s, d);
    abrir->setObjectName(u"abrirMiCaja"_s);
    fila->addWidget(cancelar);
    fila->addWidget(abrir);
    col->addLayout(fila);
    // The lambda and this coroutine share the flag, so reading the answer doesn't depend on the
    // dialog still existing. It starts false, and only the accept button changes it.
    auto elegido = std::make_shared<bool>(false);
    QObject::connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(abrir, &QPushButton::clicked, d, [d, elegido] {
        *elegido = true;
        // Accepting can resume the awaiting coroutine, so the flag has to be set before this call.
        d->accept();
    });
    co_await Navigator::navigatorKey()->showDialog(d);
    co_return *elegido;
}

}  // namespace

QCoro::Task<bool> validarCajaParaCobro(QWidget* context) {
    AppContainer* c = ShellRoutes::container();
    if (!c) co_return false;
    co_return co_await validarCajaParaCobro(*c, context);
}

QCoro::Task<bool> validarCajaParaCobro(AppContainer& container, QWidget* context) {
    QPointer<QWidget> ctx(context);
    QPointer<CortesCajaProvider> cortes(&container.get<CortesCajaProvider>());
    const bool esAdmin =
        ActingRole::esAdministrador(ActingRole::of(container.get<ActiveEmpleadoProvider>(), container.get<ProfileProvider>()));
    if (cortes->getCorteOperativoParaRol(esAdmin)) co_return true;

    const QString titulo = esAdmin ? u"Sin cajas abiertas"_s : u"Caja cerrada"_s;
    const QString texto = esAdmin ? u"No hay ninguna caja abierta en el negocio actualmente. Debes abrir una caja para "
                                    u"comenzar a registrar cobros."_s
                                  : u"Para poder realizar cobros y ventas debes realizar la apertura de tu caja con tu "
                                    u"fondo inicial."_s;
    const bool abrir = co_await preguntarAbrirCaja(context, titulo, texto);
    // A refusal, or a caller destroyed during the question, ends here before the opening screen is
    // created.
    if (!abrir || !ctx) co_return false;
    auto* apertura = new AperturaCajaScreen(container, AperturaCajaScreen::Opciones::empujada());
    co_await Navigator::navigatorKey()->pushForResult(apertura);
    if (!ctx || !cortes) co_return false;
    // The opening screen's own result is not used. What counts is whether the provider now holds
    // an operative session, so backing out without opening one answers false.
    co_return cortes->corteOperativo().has_value();
}
