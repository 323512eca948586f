/*
 * Finds the manager's fleet, lists its couriers and switches their access. iniciar runs in a fixed
 * order: fleet id, courier list, then the change stream, whose signals trigger a new read of the
 * list. intentarCambiarAcceso looks for an active order before it cuts access and otherwise hands
 * over to aplicarEstado, which writes, informs the user and reloads. State changes pass through
 * setState, and coroutines check vivo_ after waiting because the provider may have been destroyed.
 */
#include "presentation/providers/flotilla/estatus_repartidores_provider.h"

#include <algorithm>

#include <QtCore/QJsonArray>

#include "backendkit/backend_client.h"
#include "backendkit/row_stream.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

// Missing or null text fields become empty strings, and so do the contact fields when there is no
// profile. The disconnection reason stays unset unless it is a string, so no reason differs from
// an empty one.
RepartidorFlotilla RepartidorFlotilla::fromJson(const QJsonObject& row) {
    RepartidorFlotilla r;
    r.id = row.value(u"id"_s).toString();
    const QJsonObject perfil = row.value(u"profiles"_s).toObject();
    r.nombre = perfil.value(u"display_name"_s).toString();
    r.email = perfil.value(u"email"_s).toString();
    r.telefono = perfil.value(u"telefono"_s).toString();
    const QString estado = row.value(u"estado_aprobacion"_s).toString();
    // A row without a state counts as "pendiente", for which activo() is false.
    r.estadoAprobacion = estado.isEmpty() ? u"pendiente"_s : estado;
    const QJsonValue motivo = row.value(u"motivo_desconexion"_s);
    if (motivo.isString()) r.motivoDesconexion = motivo.toString();
    return r;
}

// Three approved couriers out of five give "3 de 5".
QString EstatusRepartidoresState::conteoAcceso() const {
    const auto conAcceso = std::count_if(repartidores.begin(), repartidores.end(),
                                         [](const RepartidorFlotilla& r) { return r.activo(); });
    return QString::number(conAcceso) + u" de "_s + QString::number(repartidores.size());
}

const QStringList& EstatusRepartidoresProvider::estadosActivos() {
    // The stored "en camino" (with a space) counts as on the way too.
    static const QStringList e{u"preparado"_s, u"aceptado"_s, u"en_camino"_s, u"en camino"_s, u"repartidor_en_puerta"_s};
    return e;
}

EstatusRepartidoresProvider::EstatusRepartidoresProvider(backendkit::BackendClient& client, QString idUsuario,
                                                         Avisar avisar, QObject* parent)
    : QObject(parent), client_(client), idUsuario_(std::move(idUsuario)), avisar_(std::move(avisar)) {}

EstatusRepartidoresProvider::~EstatusRepartidoresProvider() {
    *vivo_ = false;
    // The QPointer is null if the stream has already been destroyed, so it is not deleted twice.
    if (stream_) stream_->deleteLater();
}

// Replaces the whole state. Callers must copy state_ after their last co_await; a copy taken
// earlier would undo changes made while they were suspended.
void EstatusRepartidoresProvider::setState(EstatusRepartidoresState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> EstatusRepartidoresProvider::iniciar() {
    const std::shared_ptr<bool> vivo = vivo_;
    {
        EstatusRepartidoresState s = state_;
        s.cargando = true;
        setState(std::move(s));
    }
    try {
        // The fleet is looked up only until one is found; later calls reuse its id. With no user
        // id or no fleet, the steps below do nothing and loading ends with an empty list.
        if (state_.idFlotilla.isEmpty() && !idUsuario_.isEmpty()) {
            const backendkit::FilterBuilder q =
                client_.from(u"flotillas"_s).select(u"id"_s).eq(u"id_administrador"_s, idUsuario_).limit(1);
            const std::optional<QJsonObject> f = co_await q.maybeSingle();
            if (!*vivo) co_return;
            if (f) {
                EstatusRepartidoresState s = state_;
                s.idFlotilla = f->value(u"id"_s).toString();
                setState(std::move(s));
            }
        }
        // If this read throws, suscribir is skipped, and calling iniciar again can still open the
        // stream.
        co_await cargarRepartidores();
        if (!*vivo) co_return;
        suscribir();
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        if (avisar_) avisar_(u"Error al cargar estatus de repartidores: "_s + errorText(e), u"error"_s);
    }
    // Success and failure both arrive here, so loading ends either way.
    if (!*vivo) co_return;
    EstatusRepartidoresState s = state_;
    s.cargando = false;
    setState(std::move(s));
}

// Does not catch a failed query; iniciar and aplicarEstado do, and tell the user.
QCoro::Task<> EstatusRepartidoresProvider::cargarRepartidores() {
    if (state_.idFlotilla.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    // The profile is embedded under "profiles", the key that fromJson reads, so the two must stay
    // in step.
    const backendkit::FilterBuilder q = client_.from(u"repartidores"_s)
                                            .select(u"*, profiles!repartidores_id_fkey(display_name, email, telefono)"_s)
                                            .eq(u"id_flotilla"_s, state_.idFlotilla)
                                            .order(u"created_at"_s, false);
    const QJsonArray rows = co_await q;
    if (!*vivo) co_return;
    EstatusRepartidoresState s = state_;
    s.repartidores.clear();
    for (const QJsonValue& v : rows) s.repartidores.append(RepartidorFlotilla::fromJson(v.toObject()));
    setState(std::move(s));
}

bool EstatusRepartidoresProvider::siguiendoCambios() const { return stream_ && stream_->hasRows(); }

void EstatusRepartidoresProvider::suscribir() {
    // One stream is enough: calling iniciar again does not open a second while the first exists.
    if (state_.idFlotilla.isEmpty() || stream_) return;
    stream_ = client_.from(u"repartidores"_s).stream({u"id"_s}).eq(u"id_flotilla"_s, state_.idFlotilla).listen(this);
    // The rows in the signal are ignored and the list is read again, because the query in
    // cargarRepartidores also brings the profiles.
    connect(stream_, &backendkit::RowStream::rowsChanged, this, [this](const QJsonArray&) { cargarRepartidores(); });
}

// An empty answer covers a switch that was applied and one that failed, with failures reported
// through avisar_. Only a returned order means that the caller must ask for a reason and then call
// aplicarEstado itself.
QCoro::Task<std::optional<PedidoActivoRepartidor>> EstatusRepartidoresProvider::intentarCambiarAcceso(
    QString idRepartidor, bool activar) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Giving access needs no order check.
    if (!activar) {
        try {
            const backendkit::FilterBuilder q = client_.from(u"ventas"_s)
                                                    .select(u"id_venta, folio, folio_mandado, estado_pedido"_s)
                                                    .eq(u"id_repartidor"_s, idRepartidor)
                                                    .in(u"estado_pedido"_s, estadosActivos())
                                                    .limit(1);
            const QJsonArray rows = co_await q;
            if (!*vivo) co_return std::nullopt;
            if (!rows.isEmpty()) {
                const QJsonObject v = rows.first().toObject();
                QString folio = v.value(u"folio_mandado"_s).toString();
                // The errand folio comes first, then the numeric one: null and 152 give "152",
                // while null in both gives "N/A".
                if (folio.isEmpty() && !v.value(u"folio"_s).isNull())
                    folio = QString::number(v.value(u"folio"_s).toVariant().toLongLong());
                co_return PedidoActivoRepartidor{v.value(u"id_venta"_s).toString(), folio.isEmpty() ? u"N/A"_s : folio};
            }
        } catch (const std::exception& e) {
            // If the orders can't be read, access is left as it was rather than cut without
            // knowing.
            if (*vivo && avisar_) avisar_(u"Error al cambiar acceso: "_s + errorText(e), u"error"_s);
            co_return std::nullopt;
        }
    }
    co_await aplicarEstado(idRepartidor, activar, std::nullopt);
    co_return std::nullopt;
}

// Without a reason the column is left out of the update, so this call does not clear a stored one.
QCoro::Task<bool> EstatusRepartidoresProvider::aplicarEstado(QString idRepartidor, bool activar,
                                                            std::optional<QString> motivo) {
    const std::shared_ptr<bool> vivo = vivo_;
    QJsonObject valores;
    valores.insert(u"estado_aprobacion"_s, activar ? u"aprobado"_s : u"suspendido"_s);
    if (motivo) valores.insert(u"motivo_desconexion"_s, *motivo);
    try {
        // Selecting the id makes the update return the rows it wrote. The empty check below relies
        // on that, and its exception lands in this function's own catch, which informs the user
        // and answers false.
        const backendkit::FilterBuilder q =
            client_.from(u"repartidores"_s).update(valores).eq(u"id"_s, idRepartidor).select(u"id"_s);
        const QJsonArray escritos = co_await q;
        // A courier out of the manager's reach writes nothing: that is no success.
        if (escritos.isEmpty()) throw std::runtime_error("el repartidor no es de tu flotilla");
        // The row is already written, so the answer is true even though nobody is left to notify.
        if (!*vivo) co_return true;
        if (avisar_)
            avisar_(activar ? u"Acceso activado correctamente."_s : u"Acceso desactivado."_s,
                    activar ? u"exito"_s : u"neutro"_s);
        // Reads the couriers again, so the list shows the stored state without waiting for the
        // stream.
        co_await cargarRepartidores();
        co_return true;
    } catch (const std::exception& e) {
        if (*vivo && avisar_) avisar_(u"Error al cambiar acceso: "_s + errorText(e), u"error"_s);
        co_return false;
    }
}
