/*
 * Lists the open register sessions as buttons and makes the tapped one the session that takes the
 * charge. The rows are rebuilt from the providers whenever one of them signals a change, so the
 * list follows sessions and employee names while the dialog is up. A tap writes the session into
 * CortesCajaProvider and then ends the dialog with a result code. show() wraps this as a coroutine
 * that turns the code into a bool, and pushes the register opening screen when the user asks for
 * their own.
 */
#include "presentation/screens/caja/dialogo_seleccion_caja_cobro.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/caja/apertura_caja_screen.h"

using namespace Qt::StringLiterals;

DialogoSeleccionCajaCobro::DialogoSeleccionCajaCobro(CortesCajaProvider& cortes, EmpleadosProvider* empleados,
                                                     ProfileProvider& profile, QWidget* parent)
    : QDialog(parent), cortes_(cortes), empleados_(empleados), profile_(profile) {
    setObjectName(u"DialogoSeleccionCajaCobro"_s);
    setWindowTitle(u"Selecciona una Caja"_s);
    setMaximumWidth(520);
    resize(480, 480);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(10);
    col->addWidget(new UiTexto(u"Selecciona una Caja"_s, UiEstilo::Rol::title, this));
    col->addWidget(new UiTexto(u"Tu caja personal no está abierta. Elige en qué caja abierta registrarás este cobro:"_s,
                               UiEstilo::Rol::muted, this));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cuerpo = new QWidget(scroll);
    lista_ = new QVBoxLayout(cuerpo);
    lista_->setContentsMargins(0, 0, 0, 0);
    lista_->setSpacing(8);
    scroll->setWidget(cuerpo);
    col->addWidget(scroll, 1);
    auto* propia = new UiBoton(u"Abrir mi propia caja"_s, UiEstilo::Variante::secondary, this);
    // A code of its own, so that show() can tell this exit from a cancel, which also returns false
    // there.
    connect(propia, &QPushButton::clicked, this, [this] { done(kAbrirPropia); });
    col->addWidget(propia);
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    col->addWidget(cancelar);
    connect(&cortes_, &CortesCajaProvider::changed, this, &DialogoSeleccionCajaCobro::render);
    // The employees provider may be null; the names then come from the profile or the id.
    if (empleados_) connect(empleados_, &EmpleadosProvider::changed, this, &DialogoSeleccionCajaCobro::render);
    render();
}

// Swallows Escape, which QDialog would otherwise turn into reject().
void DialogoSeleccionCajaCobro::keyPressEvent(QKeyEvent* event) {
    // Not dismissed from outside: only its buttons end it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// The first employee with the id wins, whatever the name holds. An empty profile name falls
// through to the id, so user "u7" reads "Cajero (u7)".
QString DialogoSeleccionCajaCobro::resolverNombreCajero(const QList<Empleado>& empleados,
                                                        const std::optional<UserProfile>& profile,
                                                        const QString& idUsuario) {
    for (const Empleado& e : empleados)
        if (e.id == idUsuario) return e.nombre;
    if (profile && profile->id == idUsuario && !profile->nombre.isEmpty()) return profile->nombre;
    return u"Cajero ("_s + idUsuario + u")"_s;
}

// An opening at 15:05 UTC reads "Abierta a las 09:05" on a machine set to UTC-6.
QString DialogoSeleccionCajaCobro::lineaApertura(const QDateTime& fechaApertura, double fondoInicial) {
    return u"Abierta a las "_s + fechaApertura.toLocalTime().toString(u"HH:mm"_s) + u" · Fondo: "_s +
           Formato::dineroSinSeparador(fondoInicial);
}

void DialogoSeleccionCajaCobro::render() {
    while (QLayoutItem* item = lista_->takeAt(0)) {
        // Deletion is deferred because a provider signal can bring control here while a row's own
        // click handler is still running. The layout item itself belongs to the caller after
        // takeAt; the stretch has an item but no widget.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const QList<Empleado> empleados = empleados_ ? empleados_->empleados() : QList<Empleado>{};
    for (const CorteCaja& corte : cortes_.cortesActivos()) {
        auto* fila = new QPushButton(lista_->parentWidget());
        fila->setObjectName(u"caja_"_s + corte.idCorte);
        fila->setCursor(Qt::PointingHandCursor);
        fila->setMinimumHeight(64);
        UiEstilo::variante(fila, UiEstilo::Variante::secondary);
        auto* filaCol = new QVBoxLayout(fila);
        filaCol->setContentsMargins(14, 8, 14, 8);
        auto* nombre = new QLabel(resolverNombreCajero(empleados, profile_.profile(), corte.idUsuario), fila);
        UiEstilo::colorTexto(nombre, AppTheme::current().text);
        UiEstilo::fuente(nombre, AppTokens::kTextBody, 700);
        auto* linea = new UiTexto(lineaApertura(corte.fechaApertura, corte.fondoInicial), UiEstilo::Rol::muted, fila);
        // The labels cover most of the button, so they let the mouse through for the click to
        // reach it.
        nombre->setAttribute(Qt::WA_TransparentForMouseEvents);
        linea->setAttribute(Qt::WA_TransparentForMouseEvents);
        filaCol->addWidget(nombre);
        filaCol->addWidget(linea);
        // The session is captured by copy, as the provider's list may change before the tap. It is
        // stored before done(), so whoever awaits show() finds it in place on resuming.
        connect(fila, &QPushButton::clicked, this, [this, corte] {
            cortes_.setCorteOperativo(corte);
            cortes_.setFocusedUsuarioId(corte.idUsuario);
            done(kElegida);
        });
        lista_->addWidget(fila);
    }
    // Keeps a short list at the top; the next render takes it out along with the rows.
    lista_->addStretch();
}

// The container is used again after the dialog closes, so it must outlive the coroutine.
QCoro::Task<bool> DialogoSeleccionCajaCobro::show(AppContainer& container, QWidget* context) {
    // The context widget can be destroyed while the dialog is open; the guarded pointer turns null
    // then and the opening screen is not pushed. A null context has the same effect.
    QPointer<QWidget> ctx(context);
    auto* dialogo = new DialogoSeleccionCajaCobro(container.get<CortesCajaProvider>(), &container.get<EmpleadosProvider>(),
                                                  container.get<ProfileProvider>(), context ? context->window() : nullptr);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(dialogo);
    if (codigo == kElegida) co_return true;
    if (codigo == kAbrirPropia && ctx) {
        auto* apertura = new AperturaCajaScreen(container, AperturaCajaScreen::Opciones::empujada());
        // The result of the opening screen is dropped: the call returns false even if a register
        // was opened, and the caller has to look at the session state again.
        co_await Navigator::navigatorKey()->pushForResult(apertura);
    }
    co_return false;
}
