/*
 * Holds an errand form as typed text, checks it and files it with one back-end call. The setters
 * and the task methods each replace the state and emit changed. guardar joins that text with the
 * customer and address held by the cart, checks customer, fee and tasks in that order, and stops
 * at the first failure with a notice. Its result is both returned and kept in creado, and
 * guardando turns away a second call while one is running.
 */
#include "presentation/providers/flotilla/formulario_mandado_provider.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/cart/cart_provider.h"

using namespace Qt::StringLiterals;

FormularioMandadoProvider::FormularioMandadoProvider(backendkit::BackendClient& client, CartProvider& cart,
                                                     AvisarError avisar, QObject* parent)
    : QObject(parent), client_(client), cart_(&cart), avisar_(std::move(avisar)) {}

FormularioMandadoProvider::~FormularioMandadoProvider() { *vivo_ = false; }

void FormularioMandadoProvider::setState(FormularioMandadoState s) {
    state_ = std::move(s);
    emit changed();
}

void FormularioMandadoProvider::setNombreOrigen(const QString& v) {
    FormularioMandadoState s = state_;
    s.nombreOrigen = v;
    setState(std::move(s));
}

void FormularioMandadoProvider::setLinkOrigen(const QString& v) {
    FormularioMandadoState s = state_;
    s.linkOrigen = v;
    setState(std::move(s));
}

void FormularioMandadoProvider::setCostoEnvio(const QString& v) {
    FormularioMandadoState s = state_;
    s.costoEnvio = v;
    setState(std::move(s));
}

// Blank text returns false without emitting changed, so the caller can tell that nothing was
// added.
bool FormularioMandadoProvider::agregarTarea(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    FormularioMandadoState s = state_;
    s.tareas << t;
    setState(std::move(s));
    return true;
}

void FormularioMandadoProvider::eliminarTarea(int indice) {
    // QList::removeAt needs a valid index, so a stale one from the view is ignored here.
    if (indice < 0 || indice >= state_.tareas.size()) return;
    FormularioMandadoState s = state_;
    s.tareas.removeAt(indice);
    setState(std::move(s));
}

QCoro::Task<std::optional<MandadoCreado>> FormularioMandadoProvider::guardar() {
    // cart_ is a QPointer and turns null if the cart is destroyed before the form.
    if (state_.guardando || !cart_) co_return std::nullopt;
    // This reference into the cart is used only before the wait. The phone is copied because the
    // result needs it afterwards.
    const CartState& c = cart_->state();
    const QString telefono = c.clienteTelefono.value_or(QString());
    // A customer without a phone is refused as well as a missing customer.
    if (!c.clienteId || telefono.isEmpty()) {
        avisar_(u"Por favor selecciona o registra un cliente para el mandado."_s);
        co_return std::nullopt;
    }
    bool ok = false;
    double costo = state_.costoEnvio.trimmed().toDouble(&ok);
    // "35.00" gives 35; "abc", "" or "nan" gives 0 and is refused by the next check.
    if (!ok || !std::isfinite(costo)) costo = 0;
    if (costo <= 0) {
        avisar_(u"Ingresa un costo de envío válido."_s);
        co_return std::nullopt;
    }
    if (state_.tareas.isEmpty()) {
        avisar_(u"Por favor agrega al menos una tarea a la lista."_s);
        co_return std::nullopt;
    }
    const std::shared_ptr<bool> vivo = vivo_;
    {
        FormularioMandadoState s = state_;
        s.guardando = true;
        setState(std::move(s));
    }
    // A missing address or summary is sent as JSON null, while blank origin fields go as empty
    // strings.
    QJsonObject args{{u"p_id_cliente"_s, *c.clienteId},
                     {u"p_id_direccion"_s, c.direccionId ? QJsonValue(*c.direccionId) : QJsonValue()},
                     {u"p_costo_envio"_s, costo},
                     {u"p_nombre_origen"_s, state_.nombreOrigen.trimmed()},
                     {u"p_link_origen"_s, state_.linkOrigen.trimmed()},
                     {u"p_nombre_destino"_s, c.direccionResumen ? QJsonValue(*c.direccionResumen) : QJsonValue()},
                     {u"p_tareas"_s, QJsonArray::fromStringList(state_.tareas)}};
    std::optional<MandadoCreado> creado;
    QString fallo;
    try {
        const QJsonObject r = (co_await client_.rpc(u"fn_crear_mandado"_s, args).execute()).toObject();
        creado = MandadoCreado{r.value(u"id_venta"_s).toString(), r.value(u"folio"_s).toString(),
                               r.value(u"pin_entrega"_s).toString(), telefono};
    } catch (const std::exception& e) {
        fallo = u"Error guardando mandado: "_s + errorText(e);
    }
    // The errand is returned even if the form has closed, because the back end has already filed
    // it. After a failure creado is empty.
    if (!*vivo) co_return creado;
    if (!fallo.isEmpty()) avisar_(fallo);
    // Copied after the wait so that text typed meanwhile is kept. A failed attempt also clears the
    // creado of an earlier one.
    FormularioMandadoState s = state_;
    s.guardando = false;
    s.creado = creado;
    setState(std::move(s));
    co_return creado;
}
