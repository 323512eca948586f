/*
 * Loads a user's profile, follows its access fields live, and keeps the selected branch in step
 * with the auth bridge. loadProfile fetches the profile, opens a row stream on the employee, looks
 * up the fleet for fleet roles and then has cargarSucursalesFor fill the branches. loadProfile and
 * clearProfile bump generation_, and the loading coroutines compare it after their waits, so a
 * superseded load stops without writing its result.
 */
#include "presentation/providers/auth/profile_provider.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "backendkit/row_stream.h"
#include "data/repositories/profile_repository_impl.h"
#include "data/services/supabase_auth_bridge.h"
#include "domain/repositories/negocio_repository.h"
#include "domain/repositories/profile_repository.h"

using namespace Qt::StringLiterals;

namespace {
// A missing, null or non-string value gives nullopt, which keeps "no value" apart from an empty
// text.
std::optional<QString> textoOpcional(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    return std::nullopt;
}
// Likewise keeps a missing flag apart from false.
std::optional<bool> boolOpcional(const QJsonValue& v) {
    if (v.isBool()) return v.toBool();
    return std::nullopt;
}
}  // namespace

ProfileProvider::ProfileProvider(ProfileRepository& repository, NegocioRepository& negocios,
                                 SupabaseAuthBridge& bridge, backendkit::BackendClient& client, QObject* parent)
    : QObject(parent), repository_(repository), negocios_(negocios), bridge_(bridge), client_(client) {
    // Lets idNegocioActivo answer with the business the bridge already asks for before a profile
    // is loaded.
    state_.idNegocioSeleccionado = bridge_.idNegocioSolicitado();
}

ProfileProvider::~ProfileProvider() { cancelarSuscripcion(); }

void ProfileProvider::setState(ProfileState s) {
    state_ = std::move(s);
    emit changed();
}

// The selection made here comes first, then the one the bridge asks for, and last the profile's
// own business.
std::optional<QString> ProfileProvider::idNegocioActivo() const {
    if (state_.idNegocioSeleccionado) return state_.idNegocioSeleccionado;
    if (bridge_.idNegocioSolicitado()) return bridge_.idNegocioSolicitado();
    if (state_.profile && state_.profile->idNegocio) return state_.profile->idNegocio;
    return std::nullopt;
}

std::optional<Negocio> ProfileProvider::negocioActual() const {
    if (state_.sucursales.isEmpty()) return std::nullopt;
    const auto activo = idNegocioActivo();
    for (const Negocio& n : state_.sucursales)
        if (activo && n.id == *activo) return n;
    // The active id may not be among the branches; the first one stands in for it.
    return state_.sucursales.first();
}

void ProfileProvider::cancelarSuscripcion() {
    // Deleting the stream also cuts its connections, so rows for the former employee no longer
    // reach onEmpleadoRows.
    if (empleadoStream_) delete empleadoStream_.data();
    empleadoStream_ = nullptr;
}

// A failure here is only logged: the profile stays usable but gets no live changes.
void ProfileProvider::suscribirEmpleado(const QString& uid) {
    cancelarSuscripcion();
    try {
        empleadoStream_ = client_.from(u"empleados_negocio"_s).stream({u"id"_s, u"id_negocio"_s}).eq(u"id"_s, uid)
                              .listen(this);
        connect(empleadoStream_, &backendkit::RowStream::rowsChanged, this, &ProfileProvider::onEmpleadoRows);
        connect(empleadoStream_, &backendkit::RowStream::errorOccurred, this, [](const QString& message) {
            qDebug().noquote() << "DEBUG-REALTIME: Error en stream de empleado: " + message;
        });
    } catch (const std::exception& e) {
        qDebug().noquote() << "DEBUG-REALTIME: Error en stream de empleado: " + QString::fromUtf8(e.what());
    }
}

void ProfileProvider::onEmpleadoRows(const QJsonArray& rows) {
    // Rows need a profile to be merged into; an empty result leaves the current one as it is.
    if (rows.isEmpty() || !state_.profile) return;
    const QJsonObject row = rows.first().toObject();
    const UserProfile& p = *state_.profile;
    const auto estado = boolOpcional(row.value("estado_acceso"_L1));
    const auto restringir = boolOpcional(row.value("restringir_fuera_horario"_L1));
    const auto inicio = textoOpcional(row.value("hora_inicio"_L1));
    const auto fin = textoOpcional(row.value("hora_fin"_L1));
    const auto nombrePos = textoOpcional(row.value("nombre_pos"_L1));
    // A row without a text in nombre_pos keeps the current name, whereas the other fields are
    // compared with the row as it stands.
    const QString nombre = nombrePos.value_or(p.nombre);
    // A row can arrive because of columns not followed here; without this test it would notify
    // readers for nothing.
    if (estado == p.estadoAcceso && restringir == p.restringirFueraHorario && inicio == p.horaInicio &&
        fin == p.horaFin && nombre == p.nombre)
        return;
    // The PIN columns are removed from a copy so that they don't end up in the log line.
    QJsonObject visible = row;
    visible.remove("pin_acceso"_L1);
    visible.remove("pin_erp"_L1);
    qDebug().noquote() << "DEBUG-REALTIME: Cambio recibido en empleados_negocio: " +
                              QString::fromUtf8(QJsonDocument(visible).toJson(QJsonDocument::Compact));
    ProfileState s = state_;
    // `p` refers into state_, so the new profile has to be built before setState replaces it.
    s.profile = p.copyWith({.estadoAcceso = estado,
                            .horaFin = fin,
                            .horaInicio = inicio,
                            .nombre = nombre,
                            .restringirFueraHorario = restringir});
    setState(std::move(s));
}

QCoro::Task<> ProfileProvider::loadProfile(QString uid, bool force) {
    QPointer<ProfileProvider> self(this);
    // Asking again for the same user does nothing while it is loading, loaded or not found. After
    // an error the call goes through, so a retry needs no `force`.
    if (!force && state_.uidSolicitado == uid &&
        (state_.status == ProfileStatus::loading || state_.status == ProfileStatus::loaded ||
         state_.status == ProfileStatus::notFound))
        co_return;
    // Raised before the first wait, so an earlier load that is still running finds itself out of
    // date when it resumes.
    const quint64 generation = ++generation_;
    {
        ProfileState s = state_;
        s.uidSolicitado = uid;
        s.status = ProfileStatus::loading;
        setState(std::move(s));
    }
    // Rows for the previous user must not be merged while the new profile is on its way.
    cancelarSuscripcion();

    // `self` is tested first because generation_ can't be read once the object is destroyed.
    auto vigente = [&] { return self && generation == generation_; };
    try {
        const std::optional<UserProfile> found = co_await repository_.getProfile(uid);
        if (!vigente()) co_return;
        if (!found) {
            ProfileState s = state_;
            s.status = ProfileStatus::notFound;
            setState(std::move(s));
            co_return;
        }
        ProfileState s = state_;
        s.profile = found;
        s.status = ProfileStatus::loaded;
        state_ = s;  // notified after the branches
        // Comes after state_ has the profile, since onEmpleadoRows ignores rows that arrive
        // without one.
        suscribirEmpleado(uid);

        if (found->rol == UserRole::fleetManager || found->rol == UserRole::fleetOperator) {
            try {
                const auto flotilla = co_await client_.from(u"flotillas"_s).select(u"id, nombre"_s)
                                          .eq(u"id_administrador"_s, uid).limit(1).maybeSingle();
                if (!vigente()) co_return;
                if (flotilla) {
                    // Written straight into state_: `s` was copied before the wait, and a row from
                    // the stream may have changed the profile since.
                    state_.nombreFlotilla = flotilla->value("nombre"_L1).toString();
                    // Going through QVariant gives text for a numeric id as well as for a string
                    // one.
                    state_.idFlotilla = flotilla->value("id"_L1).toVariant().toString();
                }
            } catch (const std::exception& e) {
                if (!vigente()) co_return;
                // A failed fleet lookup does not fail the load, which goes on to the branches.
                qDebug().noquote() << "Error cargando flotilla en ProfileProvider: " + QString::fromUtf8(e.what());
            }
        } else {
            // Drops the fleet that an earlier user with a fleet role may have left.
            state_.nombreFlotilla.reset();
            state_.idFlotilla.reset();
        }
        if (!state_.idNegocioSeleccionado) state_.idNegocioSeleccionado = bridge_.idNegocioSolicitado();
        // Passes on this load's generation, so both stop together. Failures of the branch queries
        // are caught inside, so they don't turn the loaded status into an error.
        co_await cargarSucursalesFor(generation);
        if (!vigente()) co_return;
    } catch (const std::exception& e) {
        if (!vigente()) co_return;
        state_.errorMessage = QString::fromUtf8(e.what());
        state_.status = ProfileStatus::error;
    }
    emit changed();
}

// Uses the current generation, so a later loadProfile or clearProfile also stops a reload.
QCoro::Task<> ProfileProvider::cargarSucursales() { co_await cargarSucursalesFor(generation_); }

QCoro::Task<> ProfileProvider::cargarSucursalesFor(quint64 generation) {
    QPointer<ProfileProvider> self(this);
    if (!state_.profile || state_.profile->id.isEmpty()) co_return;
    auto vigente = [&] { return self && generation == generation_; };
    // A copy, because the stream can replace the profile in state_ during the waits below.
    const UserProfile profile = *state_.profile;
    try {
        QList<Negocio> lista;
        // Roles other than these two leave the list empty and get their own business from the
        // fallback further down.
        if (profile.rol == UserRole::superAdmin) {
            lista = co_await negocios_.getTodosLosNegociosSoporte();
        } else if (profile.rol == UserRole::admin) {
            lista = co_await negocios_.getNegociosPorPerfil(profile.id);
            if (!vigente()) co_return;
            if (profile.idNegocio) {
                bool esta = false;
                for (const Negocio& n : lista) esta = esta || n.id == *profile.idNegocio;
                // The profile's own business goes first when the query left it out: {B, C} with
                // own business A becomes {A, B, C}, which makes A the default if nothing valid is
                // selected.
                if (!esta) {
                    const auto propio = co_await negocios_.getNegocio(*profile.idNegocio);
                    if (!vigente()) co_return;
                    if (propio) lista.prepend(*propio);
                }
            }
        }
        if (!vigente()) co_return;
        if (lista.isEmpty() && profile.idNegocio) {
            const auto propio = co_await negocios_.getNegocio(*profile.idNegocio);
            if (!vigente()) co_return;
            if (propio) lista = {*propio};
        }
        // No wait follows until state_ is assigned, so no change from the stream can be lost in
        // between.
        ProfileState s = state_;
        s.sucursales = lista;
        const std::optional<QString> candidato =
            s.idNegocioSeleccionado ? s.idNegocioSeleccionado : bridge_.idNegocioSolicitado();
        bool esSucursal = false;
        for (const Negocio& n : lista) esSucursal = esSucursal || (candidato && n.id == *candidato);
        // A selection holds only if it is in the list: with {A, B}, candidate B stays, while
        // candidate X is replaced by A.
        if (candidato && esSucursal) {
            s.idNegocioSeleccionado = candidato;
            bridge_.setNegocioSeleccionado(candidato);
        } else if (!lista.isEmpty()) {
            s.idNegocioSeleccionado = lista.first().id;
            bridge_.setNegocioSeleccionado(s.idNegocioSeleccionado);
        } else {
            // With no list to check against, the profile's own business goes before the candidate.
            s.idNegocioSeleccionado = profile.idNegocio ? profile.idNegocio : candidato;
            if (s.idNegocioSeleccionado) bridge_.setNegocioSeleccionado(s.idNegocioSeleccionado);
        }
        // The profile follows the selection, so both name the same business.
        if (s.profile && s.idNegocioSeleccionado) s.profile = s.profile->copyWith({.idNegocio = s.idNegocioSeleccionado});
        state_ = std::move(s);
    } catch (const std::exception& e) {
        if (!vigente()) co_return;
        // The earlier branches and selection stay, and readers are still notified below.
        qDebug().noquote() << "Error cargando sucursales: " + QString::fromUtf8(e.what());
    }
    emit changed();
}

QCoro::Task<> ProfileProvider::cambiarSucursalActiva(QString idNegocio) {
    if (!state_.profile) co_return;
    bool esSucursal = false;
    for (const Negocio& n : state_.sucursales) esSucursal = esSucursal || n.id == idNegocio;
    // The exception reaches the caller when it awaits the task; nothing has been changed by then.
    if (!esSucursal) throw std::runtime_error("No tienes acceso a esta sucursal.");
    ProfileState s = state_;
    s.idNegocioSeleccionado = idNegocio;
    s.profile = s.profile->copyWith({.idNegocio = idNegocio});
    // The bridge is switched before changed() goes out, so a reader that reacts with a request
    // already finds the new business there.
    bridge_.setNegocioSeleccionado(idNegocio);
    setState(std::move(s));
    co_return;
}

// Clearing uidSolicitado and the status lets the same user be loaded again without `force`.
void ProfileProvider::clearProfile() {
    ++generation_;  // a load still running belongs to the signed-out user
    cancelarSuscripcion();
    ProfileState s = state_;
    s.profile.reset();
    s.status = ProfileStatus::initial;
    s.sucursales.clear();
    s.idNegocioSeleccionado.reset();
    s.uidSolicitado.reset();
    setState(std::move(s));
}
