/*
 * Turns the cart into a sale in three ways: sent to the kitchen, charged, or saved over an
 * existing order. Each entry method refuses to start while another action holds the shared busy
 * flag; then the action checks the cart, builds a draft and waits for dialogs or the database.
 * Those waits can outlast the screen and this object, so later steps use copies and guarded
 * pointers taken beforehand. Once a sale or edit is stored, stock, printing and clearing the cart
 * go ahead regardless, and only steps on the interface ask whether it is still shown.
 */
#include "presentation/screens/pos/acciones_venta_pos.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "core/di/app_container.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "core/platform/haptics.h"
#include "core/storage/device_preferences.h"
#include "domain/enums/momento_aplicacion_precio.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/caja_devolucion_adapter.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/cobro/cobro_screen.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/caja/validar_caja_para_cobro.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/modal_resumen_pedido_mesero.h"
#include "presentation/screens/pos/dialogo_progreso_pos.h"
#include "presentation/screens/pos/dialogo_reembolso_pedido.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/utils/acting_role.h"
#include "presentation/utils/devolucion_caja.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

namespace {

// Device preference read in enviar(); when it was never set, the customer's ticket is not printed.
constexpr const char* kPrefOrdenCliente = "imprimir_orden_cliente_automatico";

// Clears the busy flag when the action ends, however it ends.
struct Ocupacion {
    // Shared with the owner, so clearing the flag is still valid when the owner is destroyed
    // during a wait.
    std::shared_ptr<bool> flag;
    explicit Ocupacion(std::shared_ptr<bool> f) : flag(std::move(f)) { *flag = true; }
    ~Ocupacion() { *flag = false; }
    // A copy would lower the flag when it went out of scope, while the action was still running.
    Ocupacion(const Ocupacion&) = delete;
    Ocupacion& operator=(const Ocupacion&) = delete;
};

// A booking needs a date and time still ahead: a day chosen without a time gives
// none (the order would reach no agenda), and today's time the picker no longer
// offers stays in the text after the day changed.
bool reservaSinFecha(const CartState& c) {
    if (c.modality != OrderModality::agendar) return false;
    // One reading of the clock serves both the parsing and the comparison. At 14:00, "0|13:00"
    // gives today at 13:00 and is refused, while "1|13:00" is tomorrow and passes.
    const QDateTime ahora = Clock::now();
    const std::optional<QDateTime> fecha = AccionesVentaPos::parseScheduled(c.scheduled, ahora);
    return !fecha || *fecha < ahora;
}
constexpr const char* kReservaSinFecha = "Selecciona fecha y hora para reservar";

// Side work that must not stop the sale: started, not awaited; a failure is one log line.
QCoro::Task<> sinEsperar(QCoro::Task<> tarea, QString prefijo) {
    try {
        co_await std::move(tarea);
    } catch (const std::exception& e) {
        qWarning().noquote() << prefijo + errorText(e);
    }
}

// The refund notice: amber, in bold.
void avisoEnNegrita(const QString& texto, int ms) {
    FloatingMessage* m = FloatingMessages::warning(texto, ms);
    if (!m) return;
    // Finds the text label by comparing its content, so other labels in the message keep their
    // font.
    for (QLabel* l : m->findChildren<QLabel*>())
        if (l->text() == texto) UiEstilo::fuente(l, AppTokens::kTextBody, QFont::Bold);
}

QString textoFecha(const std::optional<QDateTime>& f) {
    return f ? f->toString(Qt::ISODate) : u"null"_s;
}

// The charge: phone, the full-screen page on the root stack; wide, the dialog.
// Completes when it closes.
QCoro::Task<> abrirCobro(AppContainer& container, VariantePos variante, QWidget* desde, AperturaCobro apertura) {
    // On the phone the starting widget is not used, since the page goes on the navigator; only the
    // dialog needs it.
    if (variante == VariantePos::telefono) {
        auto* pagina = new CobroScreen(container, std::move(apertura));
        co_await Navigator::navigatorKey()->pushForResult(pagina);
        co_return;
    }
    co_await CobroDialog::show(desde, container, std::move(apertura));
}

}  // namespace

AccionesVentaPos::AccionesVentaPos(AppContainer& container, VariantePos variante, QWidget* host, Enlaces enlaces,
                                   QObject* parent)
    : QObject(parent), container_(container), variante_(variante), host_(host), enlaces_(std::move(enlaces)) {
    // Fills in a refresh only when the caller gave none and the container holds a dashboard. The
    // link is copied into running actions, so it guards the provider with a pointer that turns
    // null when the provider is destroyed.
    if (!enlaces_.refrescarDashboard && container_.has<DashboardProvider>()) {
        QPointer<DashboardProvider> tablero(&container_.get<DashboardProvider>());
        enlaces_.refrescarDashboard = [tablero] {
            if (tablero) tablero->refresh();
        };
    }
}

// ---- prefixes of the log --------------------------------------------------

QString AccionesVentaPos::prefijoDraft() const {
    return variante_ == VariantePos::telefono ? u"=== [DEBUG DRAFT] scheduled: "_s
                                              : u"=== [DEBUG DRAFT TABLET] scheduled: "_s;
}
QString AccionesVentaPos::prefijoOrdenCliente() const {
    return variante_ == VariantePos::telefono ? u"[POS Body] Error al imprimir ticket de orden de cliente: "_s
                                              : u"[Tablet Layout] Error al imprimir ticket de orden de cliente: "_s;
}

// ---- reading the holders --------------------------------------------------

std::optional<UserRole> AccionesVentaPos::rolActual() const {
    return ActingRole::of(container_.get<ActiveEmpleadoProvider>(), container_.get<ProfileProvider>());
}

// Says who is asking for the action, for permission checks and the audit entry. The active
// employee comes before the signed-in profile, and a fixed name stands in when neither has one.
AccionesVentaPos::Solicitante AccionesVentaPos::solicitante() const {
    const std::optional<Empleado>& emp = container_.get<ActiveEmpleadoProvider>().empleadoActivo();
    const std::optional<UserProfile>& perfil = container_.get<ProfileProvider>().profile();
    Solicitante s;
    s.rol = rolActual();
    // Name and id are chosen separately: an employee with an empty name takes the profile's name
    // but keeps their own id.
    if (emp && !emp->nombre.isEmpty()) s.nombre = emp->nombre;
    else if (perfil && !perfil->nombre.isEmpty()) s.nombre = perfil->nombre;
    else s.nombre = u"Cajero"_s;
    if (emp) s.id = emp->id;
    else if (perfil) s.id = perfil->id;
    return s;
}

// Reads "days|hour:minute", with days counted from the given moment. On 10 March "2|14:30" gives
// 12 March 14:30, and "0|25:10" gives 11 March 01:10. A missing text, part or number gives no
// value instead of a guessed date; text after a further separator is ignored.
std::optional<QDateTime> AccionesVentaPos::parseScheduled(const std::optional<QString>& texto, const QDateTime& ahora) {
    if (!texto) return std::nullopt;
    const QStringList partes = texto->split(u'|');
    if (partes.size() < 2) return std::nullopt;
    bool ok = false;
    const int dias = partes[0].toInt(&ok);
    if (!ok) return std::nullopt;
    const QStringList hm = partes[1].split(u':');
    if (hm.size() < 2) return std::nullopt;
    bool okH = false, okM = false;
    const int horas = hm[0].toInt(&okH);
    const int minutos = hm[1].toInt(&okM);
    if (!okH || !okM) return std::nullopt;
    // Only the date is kept from this sum, so the present time of day does not leak into the
    // result.
    const QDate dia = ahora.toLocalTime().addSecs(qint64(dias) * 86400).date();
    // Hours and minutes beyond their range carry over, as a calendar does.
    return QDateTime(dia, QTime(0, 0)).addSecs(qint64(horas) * 3600 + qint64(minutos) * 60);
}

// Takes a snapshot of the cart and of who is selling, and changes neither. It gives no value when
// the profile has no business or the cart is empty, so callers must test the result before going
// on.
std::optional<VentaDraft> AccionesVentaPos::buildDraft() const {
    const std::optional<UserProfile>& perfil = container_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) return std::nullopt;
    const CartProvider& cart = container_.get<CartProvider>();
    if (cart.isEmpty()) return std::nullopt;
    const CartState& c = cart.state();
    const std::optional<Empleado>& emp = container_.get<ActiveEmpleadoProvider>().empleadoActivo();

    VentaDraft d;
    d.idNegocio = *perfil->idNegocio;
    const QString beneficiario = c.idEmpleado.value_or(QString()).trimmed();
    // A tip with a named recipient puts the sale under that employee. With a tip of 20 and
    // recipient " e7 " the user is "e7"; with a tip of 0 it is the active employee, or the profile
    // when there is none.
    if (cart.propina() > 0 && !beneficiario.isEmpty()) d.idUsuario = beneficiario;
    else d.idUsuario = emp ? emp->id : perfil->id;
    d.tipoEntrega = OrderModalities::toTipoEntrega(c.modality);
    // The amounts come from the cart's own calculations, so price changes must be applied to the
    // cart before the draft is built.
    d.subtotal = cart.subtotal();
    d.costoEnvio = cart.delivery();
    d.total = cart.total();
    d.descuento = cart.descuentoTotal();
    // A coupon without an id leaves the field unset, although its discount is already within the
    // cart's figures.
    if (c.cupon && !c.cupon->idCupon.isEmpty()) d.idCupon = c.cupon->idCupon;
    d.puntosCanjeados = c.puntosACanjear;
    d.descuentoPuntos = cart.descuentoPuntos();
    d.esRedondeoConPuntos = c.esRedondeoConPuntos;
    d.cargoExtra = cart.cargoExtraTotal();
    d.cargoExtraPorcentaje = c.cargoExtraPorcentaje;
    d.cargoExtraConcepto = c.cargoExtraConcepto;
    d.propina = cart.propina();
    d.idCliente = c.clienteId;
    d.idDireccion = c.direccionId;
    d.direccionEntregaSnapshot = c.direccionResumen;
    d.telefonoCliente = c.clienteTelefono;
    d.idMesa = c.mesaId;
    d.personas = 1;
    d.nombreClienteMostrador = c.clienteNombre;
    d.origenVenta = u"pos"_s;
    // Days count from the moment of building, so this must use the same clock as the check in
    // reservaSinFecha().
    d.agendadoPara = parseScheduled(c.scheduled, Clock::now());
    d.subTipoEntrega = c.subTipoEntrega;
    if (c.vehiculo) {
        const QString id = c.vehiculo->id.trimmed();
        // A vehicle without an id is not linked to a record, but its description is still saved in
        // the snapshot below.
        if (!id.isEmpty()) d.idVehiculoCliente = id;
        d.vehiculoSnapshot = c.vehiculo->toSnapshot(c.numeroTapetes);
    }
    d.numeroTapetes = c.numeroTapetes;
    d.observacionesRecepcion = c.observacionesRecepcion;
    for (const CartItem& it : c.items) d.detalles << it.toDetalleDraft();
    qDebug().noquote() << prefijoDraft() + c.scheduled.value_or(u"null"_s) + u", modality: "_s +
                              (c.modality ? OrderModalities::name(*c.modality) : u"null"_s) + u" ==="_s;
    qDebug().noquote() << u"parsed agendadoPara: "_s + textoFecha(d.agendadoPara);
    return d;
}

// ---- interface pieces -----------------------------------------------------

bool AccionesVentaPos::montada(const QWidget* posicion) {
    if (!posicion) return false;
    // Climbs from the widget itself, and the nearest sheet or dialog decides. With neither above
    // it, the widget is part of a page and existing is enough.
    for (const QWidget* w = posicion; w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<const BottomSheet*>(w)) return !sheet->isDone();
        if (auto* dialog = qobject_cast<const QDialog*>(w)) return dialog->isVisible();
    }
    return true;
}

// Closes the sheet that holds the widget. A cart sheet closes through its own method; otherwise
// the nearest bottom sheet ends with 0, unless it has already ended. A widget outside any sheet is
// left as it is.
void AccionesVentaPos::cerrarHoja(QWidget* posicion) {
    if (!posicion) return;
    if (auto* hoja = qobject_cast<CartSheet*>(posicion)) {
        hoja->cerrar();
        return;
    }
    for (QWidget* w = posicion; w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<BottomSheet*>(w)) {
            if (!sheet->isDone()) sheet->done(0);
            return;
        }
}

void AccionesVentaPos::toast(QWidget* posicion, const QString& mensaje) {
    Q_UNUSED(posicion);
    FloatingMessages::error(mensaje);
}

// Shows the progress dialog without waiting for it and returns it, so that the caller can end it
// through cerrarProgreso().
QDialog* AccionesVentaPos::abrirProgreso(QWidget* posicion, const QString& mensaje) {
    Navigator* nav = Navigator::navigatorKey();
    // Prefers the navigator's window, which does not depend on the sheet the action came from; the
    // widget's window is the second choice.
    QWidget* padre = nav->exists() ? nav->view()->window() : (posicion ? posicion->window() : nullptr);
    auto* dialogo = new DialogoProgresoPos(mensaje, padre);
    // The navigator owns it from here; its wait ends when it is closed below.
    (void)nav->showDialog(dialogo);
    return dialogo;
}

void AccionesVentaPos::cerrarProgreso(QDialog* dialogo) {
    // The cast gives null for a null pointer or another kind of dialog, and the call then does
    // nothing.
    if (auto* d = qobject_cast<DialogoProgresoPos*>(dialogo)) d->terminar();
}

// Returns once the cashier has closed the notice. The dialog's result is not read: the edit is
// already stored and cannot be declined here.
QCoro::Task<> AccionesVentaPos::confirmarReembolso(QWidget* posicion, QString folio, double monto) {
    Navigator* nav = Navigator::navigatorKey();
    QWidget* padre = nav->exists() ? nav->view()->window() : (posicion ? posicion->window() : nullptr);
    auto* dialogo = new DialogoReembolsoPedido(folio, monto, padre);
    co_await nav->showDialog(dialogo);
}

// ---- events ---------------------------------------------------------------

QJsonObject AccionesVentaPos::auditoriaEdicion(const Solicitante& solicitante, const QStringList& agregados,
                                               const QStringList& eliminados,
                                               const std::optional<QString>& idAutorizacion,
                                               const QString& idAutorizador) {
    // Builds one description from the parts that exist, so an edit that only adds items has no
    // "Eliminados" section and no dangling separator.
    QStringList partes;
    if (!agregados.isEmpty()) partes << u"Agregados: "_s + agregados.join(u", "_s);
    if (!eliminados.isEmpty()) partes << u"Eliminados: "_s + eliminados.join(u", "_s);
    // The recorded method follows from the requester's role alone, not from whether an
    // authorization id is present.
    const bool admin = ActingRole::esAdministrador(solicitante.rol);
    // The keys are present in every entry; a missing authorization or authorizer is written as
    // JSON null and not left out.
    return QJsonObject{{u"descripcion"_s, partes.join(u" · "_s)},
                       {u"metodo_autorizacion"_s, admin ? u"admin_directo"_s : u"pin"_s},
                       {u"id_usuario_solicitante"_s, solicitante.id},
                       {u"id_autorizacion"_s, idAutorizacion ? QJsonValue(*idAutorizacion) : QJsonValue()},
                       {u"id_admin_autorizador"_s, idAutorizador.isEmpty() ? QJsonValue() : QJsonValue(idAutorizador)}};
}

// ---- the actions ----------------------------------------------------------

QCoro::Task<> AccionesVentaPos::correr(QPointer<AccionesVentaPos> acciones, Accion accion, QWidget* posicion) {
    // The owner may be destroyed between scheduling and running. The member pointer can be called
    // only after this check.
    if (!acciones) co_return;
    co_await (acciones.data()->*accion)(posicion);
}

QCoro::Task<> AccionesVentaPos::onSendOrder(QWidget* posicion) {
    // A second tap during a running action is dropped without a message. No wait lies between this
    // test and the raising of the flag in enviar(), so two taps cannot both pass.
    if (*ocupada_) co_return;
    co_await enviar(posicion);
}

QCoro::Task<> AccionesVentaPos::onCheckout(QWidget* posicion) {
    if (*ocupada_) co_return;
    co_await cobrar(posicion);
}

QCoro::Task<> AccionesVentaPos::onSaveEdit(QWidget* posicion) {
    if (*ocupada_) co_return;
    co_await guardar(posicion);
}

// Stores the order and sends it to the kitchen without charging. The cart is cleared only after
// the order exists, so a cancelled or failed attempt leaves it as it was.
QCoro::Task<> AccionesVentaPos::enviar(QWidget* posicion) {
    // Lives in the coroutine's frame, so the flag stays up across every wait below and drops on
    // each return or exception.
    Ocupacion ocupacion(ocupada_);
    Haptics::medium();
    QPointer<QWidget> pos(posicion);
    CartProvider& cart = container_.get<CartProvider>();
    QPointer<AccionesVentaPos> self(this);
    if (reservaSinFecha(cart.state())) {
        toast(pos, QString::fromUtf8(kReservaSinFecha));
        co_return;
    }
    if (ActingRole::esMesero(rolActual())) {
        // Waiters get a summary to confirm first; declining leaves the cart untouched.
        const bool confirmado = co_await ModalResumenPedidoMesero::show(posicion, cart);
        if (!confirmado) co_return;
    }
    // The summary may have stayed open while the screen went away. buildDraft() uses this object,
    // so both it and the place of the action must still be there.
    if (!self || !montada(pos)) co_return;
    const std::optional<VentaDraft> draft = buildDraft();
    if (!draft) {
        toast(pos, u"No hay productos en el carrito"_s);
        co_return;
    }
    // Everything the follow-up needs, taken before the wait.
    VentasProvider& ventas = container_.get<VentasProvider>();
    CatalogoProvider& catalogo = container_.get<CatalogoProvider>();
    PrintersProvider& printers = container_.get<PrintersProvider>();
    // Copied because this object may be destroyed during the wait; members must not be used after
    // the order is created.
    const Enlaces enlaces = enlaces_;
    const VariantePos variante = variante_;
    const QString prefijoOrden = prefijoOrdenCliente();
    DevicePreferences* prefs = SessionRoutes::session().prefs;

    const VentaDraft enviado = *draft;
    // The function owns its copy of the draft, while the provider is held by reference and must
    // last until the call ends.
    std::function<QCoro::Task<std::optional<Venta>>()> crear = [&ventas, enviado]() {
        return ventas.crearPedido(enviado);
    };
    const std::optional<Venta> venta =
        co_await conLoading<std::optional<Venta>>(pos, u"Enviando a cocina…"_s, std::move(crear));
    // Once the order exists its follow-up runs even when the screen is gone;
    // only the interface steps need it shown.
    if (!venta) {
        FloatingMessages::error(u"Error: "_s + ventas.state().error.value_or(QString()));
        co_return;
    }
    // Uses the items that were sent, not the cart, which could have changed during the wait.
    catalogo.descontarStockDeVenta(enviado.detalles);
    {
        // A supplied link replaces the provider's printing. The false here marks a new order;
        // guardar() passes true with the lists before and after the edit.
        QCoro::Task<> comandas = enlaces.imprimirComandas
                                     ? enlaces.imprimirComandas(pos, *venta, false, std::nullopt, std::nullopt)
                                     : printers.printKitchenTickets(pos, *venta, false);
        (void)sinEsperar(std::move(comandas), u"[PrintersProvider] Error al imprimir comandas: "_s);
    }
    // Only an eat-in order without a table gets a customer's ticket here, and only if this device
    // asks for it.
    if (enviado.tipoEntrega == TipoEntrega::local && !enviado.idMesa) {
        const bool imprimir = prefs && prefs->getBool(QString::fromLatin1(kPrefOrdenCliente)).value_or(false);
        if (imprimir && montada(pos)) {
            // Unlike the kitchen tickets this one is awaited, so an error must be caught here or
            // it would skip closing the sheet and clearing the cart.
            try {
                if (enlaces.imprimirOrdenCliente) co_await enlaces.imprimirOrdenCliente(pos, *venta);
                else co_await printers.printCashierTicket(pos, *venta);
            } catch (const std::exception& e) {
                qWarning().noquote() << prefijoOrden + errorText(e);
            }
        }
    }
    // Asked again because the printing above may have waited. On wide layouts the cart is not in a
    // sheet to close.
    if (variante == VariantePos::telefono && montada(pos)) cerrarHoja(pos);
    cart.clear();
    if (enlaces.refrescarDashboard) enlaces.refrescarDashboard();
}

// Prepares the charge and opens it with a draft, so no sale is stored by this method. It does not
// clear the cart either.
QCoro::Task<> AccionesVentaPos::cobrar(QWidget* posicion) {
    Ocupacion ocupacion(ocupada_);
    Haptics::heavy();
    QPointer<QWidget> pos(posicion);
    CartProvider& cart = container_.get<CartProvider>();
    if (reservaSinFecha(cart.state())) {
        toast(pos, QString::fromUtf8(kReservaSinFecha));
        co_return;
    }
    const PreciosProgramadosProvider& precios = container_.get<PreciosProgramadosProvider>();
    // Applies the price rules valid at charging time. It must run before buildDraft(), or the
    // draft would carry the old prices and totals.
    cart.recalcularPreciosDinamicosAlCobrar(
        [&precios](const QString& idProducto, const std::optional<QString>& idCategoria, const QDateTime& momento) {
            return precios.obtenerReglaActivaPara(idProducto, idCategoria, momento,
                                                  MomentoAplicacionPrecio(MomentoAplicacionPrecio::alCobrar));
        });
    const std::optional<VentaDraft> draft = buildDraft();
    if (!draft) {
        toast(pos, u"No hay productos en el carrito"_s);
        co_return;
    }
    const Enlaces enlaces = enlaces_;
    const VariantePos variante = variante_;
    const QPointer<QWidget> host = host_;
    AppContainer& container = container_;
    // This check can wait on the user, so the container, links and layout were copied to locals
    // first. A refusal leaves the sheet open and the cart as it is.
    const bool caja = co_await validarCajaParaCobro(container, posicion);
    if (!caja || !montada(pos)) co_return;
    // From here only what was taken before the wait is used.
    if (variante == VariantePos::telefono) cerrarHoja(pos);
    // On the phone the sheet has just been closed, so the charge starts from the host behind it;
    // on wide layouts the original position is still there.
    QWidget* desde = variante == VariantePos::telefono ? host.data() : pos.data();
    // A supplied link takes over the whole charge, and the standard screen is then not opened.
    if (enlaces.cobrarDraft) {
        co_await enlaces.cobrarDraft(desde, *draft);
        co_return;
    }
    AperturaCobro apertura;
    apertura.draft = *draft;
    co_await abrirCobro(container, variante, desde, std::move(apertura));
}

// Saves the cart over the order being edited, in this order: permission, write, kitchen tickets,
// refund notice, clearing, and a new charge if one is due. Every return before the write succeeds
// leaves the cart in edit mode.
QCoro::Task<> AccionesVentaPos::guardar(QWidget* posicion) {
    Ocupacion ocupacion(ocupada_);
    Haptics::heavy();
    QPointer<QWidget> pos(posicion);
    CartProvider& cart = container_.get<CartProvider>();
    if (!cart.state().editingVentaId) co_return;
    const std::optional<VentaDraft> draft = buildDraft();
    if (!draft) {
        toast(pos, u"No hay productos en el carrito"_s);
        co_return;
    }
    const std::optional<UserProfile>& perfil = container_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio) co_return;
    const QString idNegocio = *perfil->idNegocio;
    // Copied out because clearing the cart later ends the edit and its id.
    const QString idVenta = *cart.state().editingVentaId;

    VentasProvider& ventas = container_.get<VentasProvider>();
    const Enlaces enlaces = enlaces_;
    const VariantePos variante = variante_;
    const QPointer<QWidget> host = host_;
    AppContainer& container = container_;
    Navigator* nav = Navigator::navigatorKey();

    // Taken once, so the permission check, the audit entry and the final step speak of the same
    // person even if the active employee changes during a wait.
    const Solicitante sol = solicitante();
    const QStringList eliminados = cart.itemsEliminadosResumen();
    // Waiters may add items but not remove registered ones, and for them no authorization is
    // offered.
    if (ActingRole::esMesero(sol.rol) && !eliminados.isEmpty()) {
        toast(pos, u"No puedes eliminar productos ya registrados. Solicítalo a un Administrador."_s);
        co_return;
    }
    std::optional<QString> idAutorizacion;
    QString idAutorizador;
    // Others who are not administrators need one to approve removals. A cashier who only adds goes
    // straight through, as does an administrator who removes; a cashier who removes one item has
    // to wait for approval.
    if (!eliminados.isEmpty() && !ActingRole::esAdministrador(sol.rol)) {
        OpcionesAutorizacion opciones;
        opciones.folio = cart.state().editingFolio;
        opciones.itemsEliminados = eliminados;
        const QString concepto = u"Modificar Pedido "_s + cart.state().editingFolio.value_or(QString());
        const std::optional<ResultadoAutorizacion> autorizacion = co_await DialogoAutorizacionAdmin::mostrar(
            container, posicion, u"parcial"_s, concepto, cart.subtotal(), std::move(opciones));
        // Closing the dialog and being refused are treated alike: nothing is saved.
        if (!autorizacion || !autorizacion->autorizado) co_return;
        if (!montada(pos)) co_return;  // nothing saved: the cart stays in edit mode
        // Kept for the audit entry, which links the removal to the approval and to the person who
        // gave it.
        idAutorizacion = autorizacion->idAutorizacion;
        idAutorizador = autorizacion->idAutorizador;
    }

    const QStringList agregados = cart.itemsAgregadosResumen();
    // A separate copy, since the audit data is added to it and the draft itself is constant.
    VentaDraft enviado = *draft;
    // The edit writes its entries (and the refund's) in its own transaction.
    if (!agregados.isEmpty() || !eliminados.isEmpty())
        enviado.auditoria = auditoriaEdicion(sol, agregados, eliminados, idAutorizacion, idAutorizador);
    std::function<QCoro::Task<std::optional<EditarPedidoResultado>>()> editar = [&ventas, enviado, idNegocio,
                                                                                 idVenta]() {
        return ventas.editarPedido(enviado, idNegocio, idVenta);
    };
    const std::optional<EditarPedidoResultado> resultado =
        co_await conLoading<std::optional<EditarPedidoResultado>>(pos, u"Guardando cambios…"_s, std::move(editar));
    // The phone's sheet must still be open, whereas on wide layouts the page that hosts the action
    // is what counts.
    bool visible = variante == VariantePos::telefono ? montada(pos) : montada(host);
    if (!resultado) {
        FloatingMessages::error(u"Error: "_s + ventas.state().error.value_or(QString()));
        co_return;
    }
    const Venta& venta = resultado->venta;
    const double devolver = resultado->montoDevolver;
    {
        // Both lists are copied before cart.clear() empties them; the ticket compares an order
        // before and after its edit and needs the two.
        const QList<CartItem> originales = cart.state().originalItems;
        const QList<CartItem> actuales = cart.state().items;
        QCoro::Task<> comandas =
            enlaces.imprimirComandas ? enlaces.imprimirComandas(pos, venta, true, originales, actuales)
                                     : container.get<PrintersProvider>().printKitchenTickets(pos, venta, true, originales,
                                                                                             actuales);
        (void)sinEsperar(std::move(comandas), u"[PrintersProvider] Error al imprimir comandas: "_s);
    }
    // A refund is announced in a dialog only while there is a screen for it; the notice further
    // down appears either way.
    if (devolver > 0 && visible) {
        co_await confirmarReembolso(pos, venta.folio, devolver);
        // The dialog waited, so visibility is worked out again. Wide layouts now need both the
        // original position and the host.
        visible = montada(pos) && (variante == VariantePos::telefono || montada(host));
    }
    if (variante == VariantePos::telefono && visible) cerrarHoja(pos);
    cart.clear();
    // Runs even when the screen has gone, because the stored edit has changed the figures.
    if (enlaces.refrescarDashboard) enlaces.refrescarDashboard();

    // The edit booked the refund in the register in its own transaction.
    if (devolver > 0) avisoEnNegrita(textoDevolucion(venta, devolver), 6000);

    const QString folio = venta.folio;
    // Three endings follow. A waiter whose edit needs a new charge leaves it to the cashier, an
    // edit without one simply ends, and for other roles the charge opens at once.
    if (resultado->requiereRecobro && ActingRole::esMesero(sol.rol)) {
        FloatingMessages::warning(u"Pedido "_s + folio + u" editado · el cajero cobrará la diferencia"_s);
        // Goes back only if the page is still shown and another lies below it; otherwise the pop
        // could take away a page the user has since opened.
        if (visible && nav->canPop()) nav->pop();
    } else if (!resultado->requiereRecobro) {
        FloatingMessages::success(u"Pedido "_s + folio + u" actualizado"_s);
        if (visible && nav->canPop()) nav->pop();
    } else {
        FloatingMessages::warning(u"Pedido "_s + folio + u" editado · re-cobrar diferencia"_s);
        // Without a visible screen the charge is not opened; the warning above has already said
        // that the difference is due.
        if (!visible) co_return;
        // The difference goes into an open register, as every charge does.
        if (!co_await validarCajaParaCobro(container, host.data())) co_return;
        // Phone: on the root stack; wide: from the layout's own position.
        if (enlaces.cobrarVenta) {
            co_await enlaces.cobrarVenta(host.data(), venta);
            co_return;
        }
        // Opened with the stored sale instead of a draft, because this order already exists and
        // only its difference is to be collected.
        AperturaCobro apertura;
        apertura.venta = venta;
        co_await abrirCobro(container, variante, host.data(), std::move(apertura));
    }
}
