/*
 * Follows the open cash sessions of one business, picks the one on show and the one that takes
 * charges, and opens, closes and books movements on them. startEscuchaCortes seeds the state from
 * the device cache; then a stream feeds onSnapshot, which renews the picks and points the movement
 * stream at the session on show. Methods edit a copy of state_ and publish it with setState,
 * taking a fresh copy after each wait. generacion_, genMovimientos_ and genHistorial_ tell which
 * watch, session or history load an answer belongs to, so that late ones can be dropped.
 */
#include "presentation/providers/caja/cortes_caja_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>

#include <algorithm>

#include "core/storage/device_preferences.h"
#include "data/models/corte_caja_model.h"
#include "data/repositories/cortes_caja_repository_impl.h"
#include "domain/errors/error_text.h"
#include "domain/usecases/abrir_caja_use_case.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;

namespace {

// The first match in list order wins, so a user with two open sessions is represented by the
// earlier one in the list.
std::optional<CorteCaja> primeroDe(const QList<CorteCaja>& l, const QString& idUsuario) {
    for (const CorteCaja& c : l)
        if (c.idUsuario == idUsuario) return c;
    return std::nullopt;
}
std::optional<CorteCaja> porId(const QList<CorteCaja>& l, const QString& idCorte) {
    for (const CorteCaja& c : l)
        if (c.idCorte == idCorte) return c;
    return std::nullopt;
}
std::optional<CorteCaja> primero(const QList<CorteCaja>& l) {
    return l.isEmpty() ? std::nullopt : std::optional<CorteCaja>(l.first());
}
}  // namespace

QString toString(CortesCajaStatus s) {
    // The names are looked up by the enumerator's number, so their order must follow the enum's
    // declaration; a status inserted in the middle needs its name at the same position.
    static const char* nombres[] = {"initial", "checking", "loading", "abierta", "sinCaja", "error"};
    return u"CortesCajaStatus."_s + QString::fromLatin1(nombres[static_cast<int>(s)]);
}

CortesCajaProvider::CortesCajaProvider(AbrirCajaUseCase& abrir, CerrarCajaUseCase& cerrar,
                                       CortesCajaRepositoryImpl& repository, DevicePreferences& prefs, QObject* parent)
    : QObject(parent), abrir_(abrir), cerrar_(cerrar), repo_(repository), prefs_(prefs) {}

CortesCajaProvider::~CortesCajaProvider() {
    subCortes_.cancel();
    subMovimientos_.cancel();
}

void CortesCajaProvider::setState(CortesCajaState s) {
    // The new state is in place before the signal, so a directly connected slot that reads state()
    // already sees it.
    state_ = std::move(s);
    emit changed();
}

void CortesCajaProvider::ordenar(QList<MovimientoCaja>& m) {
    // Newest first; the stable sort keeps movements with the same time in the order they came.
    std::stable_sort(m.begin(), m.end(),
                     [](const MovimientoCaja& a, const MovimientoCaja& b) { return a.creadoEn > b.creadoEn; });
}

void CortesCajaProvider::escribirCache(const CorteCaja& corte) {
    if (!negocio_) return;
    CorteCaja c = corte;
    c.nombreUsuario.reset();
    // A session that carries no business is filed under the watched one, which is the key
    // startEscuchaCortes will look up.
    const QString k = claveCache(c.idNegocio.isEmpty() ? *negocio_ : c.idNegocio, c.idUsuario);
    const QString json = QString::fromUtf8(QJsonDocument(CorteCajaModel::toJson(c)).toJson(QJsonDocument::Compact));
    // The write runs on its own and nobody awaits it, so its failure has to be logged inside. Key
    // and text are passed as parameters, not captured: the coroutine frame keeps its parameters,
    // while the captures would die with this temporary lambda. The preferences are held by
    // reference and must outlive the write.
    [](DevicePreferences& p, QString k, QString v) -> QCoro::Task<> {
        try {
            co_await p.setString(k, v);
        } catch (const std::exception& e) {
            Registro::advertencia(u"[CortesCajaProvider] Error guardando corte en caché: "_s + errorText(e));
        }
    }(prefs_, k, json);
}

void CortesCajaProvider::borrarCache(const QString& idNegocio, const QString& idUsuario) {
    if (!prefs_.containsKey(claveCache(idNegocio, idUsuario))) return;
    [](DevicePreferences& p, QString k) -> QCoro::Task<> {
        try {
            co_await p.remove(k);
        } catch (const std::exception& e) {
            Registro::advertencia(u"[CortesCajaProvider] Error borrando corte en caché: "_s + errorText(e));
        }
    }(prefs_, claveCache(idNegocio, idUsuario));
}

// Watching -----------------------------------------------------------------

void CortesCajaProvider::startEscuchaCortes(const QString& idNegocio, const QString& idUsuario) {
    // A full restart happens for another business or when no stream is running. With the same
    // business and a live stream, only a change of user matters, and that is handled below without
    // a new subscription.
    if (negocio_ != idNegocio || !subCortes_.isActive()) {
        stopEscuchaCortes();
        negocio_ = idNegocio;
        usuario_ = idUsuario;
        // Raised before the new subscription is made, so callbacks of the previous stream and
        // history loads still under way no longer match.
        ++generacion_;
        CortesCajaState s = state_;
        s.status = CortesCajaStatus::checking;
        s.error.reset();
        setState(s);
        // A cached session is taken as open until the first snapshot confirms or replaces it. This
        // lets the till work without a connection: if the stream fails, onStreamError finds
        // cortePropio set and keeps the status at abierta.
        if (const auto cache = prefs_.getString(claveCache(idNegocio, idUsuario)); cache && !cache->isEmpty()) {
            try {
                const QJsonDocument doc = QJsonDocument::fromJson(cache->toUtf8());
                // Thrown to reach the catch below, so text that is not an object is treated like a
                // session that cannot be read: it is logged and the status stays at checking.
                if (!doc.isObject()) throw std::runtime_error("no es un objeto JSON");
                const CorteCaja c = CorteCajaModel::fromJson(doc.object());
                CortesCajaState t = state_;
                t.cortePropio = c;
                t.hayCajaAbierta = true;
                t.status = CortesCajaStatus::abierta;
                t.cortesActivos = {c};
                setState(t);
                Registro::advertencia(u"[CortesCajaProvider] Cargado corte activo desde caché local: "_s + c.idCorte);
            } catch (const std::exception& e) {
                Registro::advertencia(u"[CortesCajaProvider] Error decodificando corte de caché local: "_s + errorText(e));
            }
        }
        const quint64 gen = generacion_;
        QPointer<CortesCajaProvider> self(this);
        // The callbacks need both guards: self covers the provider's destruction, gen covers a
        // switch of business or a clear while the provider lives on.
        subCortes_ = repo_.streamCortesActivos(idNegocio).listen(
            [self, gen](const QList<CorteCaja>& l) {
                if (self && self->generacion_ == gen) self->onSnapshot(l);
            },
            [self, gen](std::exception_ptr e) {
                if (self && self->generacion_ == gen) self->onStreamError(errorText(e));
            });
        return;
    }
    if (usuario_ != idUsuario) {
        usuario_ = idUsuario;
        CortesCajaState s = state_;
        // The open sessions belong to the business, not to the user, so the list in memory is
        // still good and only the user's own session has to be picked again.
        s.cortePropio = primeroDe(s.cortesActivos, idUsuario);
        repickFocus(s, s.cortePropio);
        setState(s);
    }
}

// Keeps the focus on the same user while that user has a session in the list, else moves it to the
// own session or, failing that, the first. For example, with focus on B and a list of only A and
// C, where C is the current user, focus goes to C. With an empty list the session is cleared but
// the focused user is kept, so that user's next session can regain focus.
void CortesCajaProvider::repickFocus(CortesCajaState& s, const std::optional<CorteCaja>& propio) const {
    const QList<CorteCaja>& l = s.cortesActivos;
    if (!s.focusedUsuarioId) {
        s.focusedCorte = propio ? propio : primero(l);
        if (s.focusedCorte) s.focusedUsuarioId = s.focusedCorte->idUsuario;
    } else {
        s.focusedCorte = primeroDe(l, *s.focusedUsuarioId);
        if (!s.focusedCorte && !l.isEmpty()) {
            s.focusedCorte = propio ? propio : primero(l);
            s.focusedUsuarioId = s.focusedCorte->idUsuario;
        }
    }
    const std::optional<CorteCaja> c = s.focusedCorte ? s.focusedCorte : (propio ? propio : primero(l));
    // An earlier choice stands as long as its id is still in the list; a change of focus in a
    // snapshot does not by itself redirect charges.
    if (c && (!s.corteElegido || !porId(l, s.corteElegido->idCorte))) s.corteElegido = c;
}

void CortesCajaProvider::onSnapshot(QList<CorteCaja> lista) {
    if (!negocio_) return;
    // Sessions opened here without the back end are open until their opening is sent.
    for (const CorteCaja& q : repo_.cortesEncolados(*negocio_))
        if (!porId(lista, q.idCorte)) lista.append(q);
    // Without a known user the empty id is searched for.
    const QString usuario = usuario_.value_or(QString());
    QSet<QString> ids;
    for (const CorteCaja& c : lista) ids.insert(c.idCorte);
    CortesCajaState s = state_;
    // The first snapshot after a start only sets the baseline; with nothing to compare against, no
    // session can be said to have closed.
    if (snapshotVisto_) {
        // A snapshot taken while a close here runs may still hold the session.
        for (const QString& id : std::as_const(idsAbiertos_))
            if (!ids.contains(id) && !cerrando_.contains(id) && !cerradosAqui_.contains(id)) {
                ++s.cierresDetectados;
                // The count rises by one per snapshot, however many sessions went: from A and B to
                // an empty list adds 1, not 2.
                break;
            }
    }
    idsAbiertos_ = ids;
    snapshotVisto_ = true;
    const std::optional<CorteCaja> propio = primeroDe(lista, usuario);
    s.cortePropio = propio;
    s.hayCajaAbierta = !lista.isEmpty();
    // Another user's session is enough for abierta, so this status does not imply that cortePropio
    // is set.
    s.status = (propio || !lista.isEmpty()) ? CortesCajaStatus::abierta : CortesCajaStatus::sinCaja;
    s.error.reset();
    s.cortesActivos = lista;
    // The cache mirrors the snapshot: an own session that is gone must leave it too, or the next
    // start would show it as open again.
    if (propio) escribirCache(*propio);
    else borrarCache(*negocio_, usuario);
    repickFocus(s, propio);
    // After repickFocus this is empty only when the list is, since both fallbacks are taken from
    // it.
    const std::optional<CorteCaja> c = s.focusedCorte ? s.focusedCorte : (propio ? propio : primero(lista));
    if (!c) {
        s.movimientos.clear();
        subMovimientos_.cancel();
        idMovimientosVigilados_.reset();
        setState(s);
        return;
    }
    setState(s);
    // Runs after the state is published, because the movement callbacks build on state_ and
    // publishing this older copy later would undo their list. The id test keeps the running stream
    // across snapshots of the same session.
    if (idMovimientosVigilados_ != c->idCorte) escucharMovimientos(c->idCorte);
}

void CortesCajaProvider::onStreamError(const QString& mensaje) {
    CortesCajaState s = state_;
    s.error = mensaje;
    // With an own session, possibly one from the cache, the till stays usable and the error text
    // is only added. Without one the status becomes error, though the list of other users'
    // sessions is left as it was.
    if (!s.cortePropio) {
        s.status = CortesCajaStatus::error;
    } else {
        Registro::advertencia(u"[CortesCajaProvider] Error en stream de cortes remotos, pero mantenemos caja activa offline: "_s +
                mensaje);
        s.status = CortesCajaStatus::abierta;
    }
    setState(s);
}

void CortesCajaProvider::escucharMovimientos(const QString& idCorte) {
    subMovimientos_.cancel();
    idMovimientosVigilados_ = idCorte;
    // The one-off read and the stream share this number, and either may answer first. Each
    // replaces the whole list, and raising the number again shuts out both.
    const quint64 gen = ++genMovimientos_;
    cargarMovimientosIniciales(idCorte, gen);
    QPointer<CortesCajaProvider> self(this);
    subMovimientos_ = repo_.streamMovimientos(idCorte).listen(
        [self, gen](const QList<MovimientoCaja>& l) {
            if (!self || self->genMovimientos_ != gen) return;
            CortesCajaState s = self->state_;
            s.movimientos = l;
            ordenar(s.movimientos);
            self->setState(s);
        },
        [](std::exception_ptr e) { Registro::advertencia(u"Error en streamMovimientos: "_s + errorText(e)); });
}

// The id is taken by value because escucharMovimientos does not wait for this coroutine, and a
// reference could dangle once it is suspended.
QCoro::Task<> CortesCajaProvider::cargarMovimientosIniciales(QString idCorte, quint64 gen) {
    QPointer<CortesCajaProvider> self(this);
    try {
        QList<MovimientoCaja> l = co_await repo_.getMovimientos(idCorte);
        if (!self || genMovimientos_ != gen) co_return;
        ordenar(l);
        CortesCajaState s = state_;
        s.movimientos = l;
        setState(s);
    } catch (const std::exception& e) {
        Registro::advertencia(u"Error al obtener movimientos iniciales: "_s + errorText(e));
    }
}

// Changes state_ in place and emits nothing, so a caller has to publish afterwards, as
// startEscuchaCortes and clear do. They also raise generacion_, which is not done here. Forgetting
// the known ids makes the next snapshot a new baseline; otherwise the sessions of the business
// just left would be counted as closed.
void CortesCajaProvider::stopEscuchaCortes() {
    subCortes_.cancel();
    subMovimientos_.cancel();
    ++genMovimientos_;
    state_.movimientos.clear();
    idMovimientosVigilados_.reset();
    idsAbiertos_.clear();
    cerradosAqui_.clear();
    snapshotVisto_ = false;
}

void CortesCajaProvider::clear() {
    stopEscuchaCortes();
    negocio_.reset();
    usuario_.reset();
    ++generacion_;
    CortesCajaState s;
    // The count of detected closes and the tip debts survive; all else returns to its defaults. An
    // observer comparing counts therefore sees no drop when the watch ends.
    s.cierresDetectados = state_.cierresDetectados;
    s.deudaPropinaSesion = state_.deudaPropinaSesion;
    s.deudasPropinas = state_.deudasPropinas;
    setState(s);
}

// Session that receives charges --------------------------------------------

std::optional<CorteCaja> CortesCajaProvider::corteOperativo() const {
    // The user's own session takes charges ahead of any chosen one. A choice counts only while its
    // id is open, and the listed entry is returned because the stored copy may be older. With no
    // own session, a chosen X that has closed and a list of Y and Z, the result is Y.
    if (state_.cortePropio) return state_.cortePropio;
    if (state_.corteElegido)
        if (auto c = porId(state_.cortesActivos, state_.corteElegido->idCorte)) return c;
    return primero(state_.cortesActivos);
}

std::optional<CorteCaja> CortesCajaProvider::getCorteOperativoParaRol(bool esAdmin) const {
    if (state_.cortePropio) return state_.cortePropio;
    // Without the administrator role a user can charge only to their own session, even when others
    // are open.
    if (!esAdmin) return std::nullopt;
    return corteOperativo();
}

// The session is not checked against the open list; if it is not there, the next snapshot replaces
// the choice through repickFocus. An own session still goes first in corteOperativo, so this
// decides charges only for a user who has none.
void CortesCajaProvider::setCorteOperativo(const CorteCaja& corte) {
    CortesCajaState s = state_;
    s.corteElegido = corte;
    s.focusedUsuarioId = corte.idUsuario;
    s.focusedCorte = corte;
    setState(s);
    if (idMovimientosVigilados_ != corte.idCorte) escucharMovimientos(corte.idCorte);
}

void CortesCajaProvider::setFocusedUsuarioId(const QString& idUsuario) {
    if (state_.focusedUsuarioId == idUsuario) return;
    CortesCajaState s = state_;
    s.focusedUsuarioId = idUsuario;
    s.focusedCorte = primeroDe(s.cortesActivos, idUsuario);
    // A user without an open session shows no movements. Raising genMovimientos_ also discards a
    // first read still on its way, which would refill the list. corteElegido is left alone, so
    // charges keep their destination.
    if (!s.focusedCorte) {
        s.movimientos.clear();
        subMovimientos_.cancel();
        ++genMovimientos_;
        idMovimientosVigilados_.reset();
        setState(s);
        return;
    }
    s.corteElegido = s.focusedCorte;
    const QString id = s.focusedCorte->idCorte;
    setState(s);
    if (idMovimientosVigilados_ != id) escucharMovimientos(id);
}

// Opening and closing -------------------------------------------------------

QCoro::Task<std::optional<CorteCaja>> CortesCajaProvider::abrir(QString idNegocio, QString idUsuario,
                                                                bool esSuperAdmin, double fondoInicial) {
    QPointer<CortesCajaProvider> self(this);
    {
        // The block ends this copy before the wait. Snapshots may change state_ meanwhile, so the
        // result is applied to a fresh copy below.
        CortesCajaState s = state_;
        s.status = CortesCajaStatus::loading;
        s.error.reset();
        setState(s);
    }
    std::optional<CorteCaja> corte;
    QString fallo;
    try {
        AbrirCajaUseCase::Params params{fondoInicial, idNegocio, idUsuario, esSuperAdmin};
        corte = co_await abrir_.call(params);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The session was opened even if the provider is gone, so the caller still gets it, but no
    // member may be touched.
    if (!self) co_return corte;
    if (!corte) {
        CortesCajaState s = state_;
        s.error = fallo;
        s.status = CortesCajaStatus::error;
        setState(s);
        co_return std::nullopt;
    }
    CortesCajaState s = state_;
    // An opening made for someone else must not become the own session or be cached as such.
    if (usuario_ == idUsuario) {
        s.cortePropio = corte;
        escribirCache(*corte);
    }
    s.hayCajaAbierta = true;
    if (!porId(s.cortesActivos, corte->idCorte)) s.cortesActivos.append(*corte);
    // Recording the id now, without waiting for a snapshot to list it, means that a close made
    // elsewhere right after the opening is still noticed.
    idsAbiertos_.insert(corte->idCorte);
    snapshotVisto_ = true;
    s.focusedUsuarioId = idUsuario;
    s.focusedCorte = corte;
    s.corteElegido = corte;
    s.status = CortesCajaStatus::abierta;
    setState(s);
    if (idMovimientosVigilados_ != corte->idCorte) escucharMovimientos(corte->idCorte);
    co_return corte;
}

QCoro::Task<std::optional<CorteCaja>> CortesCajaProvider::cerrar(QString idCorte, std::optional<QJsonObject> auditoria) {
    QPointer<CortesCajaProvider> self(this);
    // The open list is searched first; the own and the focused session are fallbacks for one that
    // the list does not hold.
    std::optional<CorteCaja> encontrada = porId(state_.cortesActivos, idCorte);
    if (!encontrada && state_.cortePropio && state_.cortePropio->idCorte == idCorte) encontrada = state_.cortePropio;
    if (!encontrada && state_.focusedCorte && state_.focusedCorte->idCorte == idCorte) encontrada = state_.focusedCorte;
    // An unknown session or one whose close is already running gives an empty result and leaves
    // the state untouched, so a repeated request is not sent twice.
    if (!encontrada || cerrando_.contains(idCorte)) co_return std::nullopt;
    cerrando_.insert(idCorte);
    // While the close runs, the id is out of the known set and in cerrando_, so a snapshot that
    // already lacks it is not counted as a close made elsewhere. estaba remembers whether to put
    // it back on failure.
    const bool estaba = idsAbiertos_.remove(idCorte);
    {
        CortesCajaState s = state_;
        s.status = CortesCajaStatus::loading;
        s.error.reset();
        setState(s);
    }
    std::optional<CorteCaja> cerrada;
    QString fallo;
    try {
        // If the preparation throws, the close itself is not attempted and the whole call ends as
        // a failure.
        co_await repo_.prepararCierre(idCorte);
        CerrarCajaUseCase::Params params{idCorte, auditoria};
        cerrada = co_await cerrar_.call(params);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return cerrada;
    cerrando_.remove(idCorte);
    if (!cerrada) {
        if (estaba) idsAbiertos_.insert(idCorte);
        CortesCajaState s = state_;
        s.error = fallo;
        s.status = CortesCajaStatus::error;
        setState(s);
        co_return std::nullopt;
    }
    // A snapshot taken before the close may arrive now and put the id back into idsAbiertos_. The
    // next one without it would then look like a close made elsewhere; this set, kept until the
    // watch stops, prevents that.
    cerradosAqui_.insert(idCorte);
    // A close queued offline answers without business and user: they are the session's.
    if (cerrada->idNegocio.isEmpty()) cerrada->idNegocio = encontrada->idNegocio;
    if (cerrada->idUsuario.isEmpty()) cerrada->idUsuario = encontrada->idUsuario;
    if (!cerrada->nombreUsuario) cerrada->nombreUsuario = encontrada->nombreUsuario;
    // Zero is read as not answered; for a session that really began with 0 the copy changes
    // nothing.
    if (cerrada->fondoInicial == 0) cerrada->fondoInicial = encontrada->fondoInicial;
    cerrada->fechaApertura = encontrada->fechaApertura;
    CortesCajaState s = state_;
    if (s.cortePropio && s.cortePropio->idCorte == idCorte) {
        s.cortePropio.reset();
        s.status = CortesCajaStatus::sinCaja;
        // Removed at once, not at the next snapshot, so that a restart without a connection does
        // not bring the closed session back.
        borrarCache(encontrada->idNegocio, encontrada->idUsuario);
    }
    s.cortesActivos.erase(std::remove_if(s.cortesActivos.begin(), s.cortesActivos.end(),
                                         [&](const CorteCaja& c) { return c.idCorte == idCorte; }),
                          s.cortesActivos.end());
    s.hayCajaAbierta = !s.cortesActivos.isEmpty();
    if (s.focusedCorte && s.focusedCorte->idCorte == idCorte) {
        // Runs after the erase, so the closed session cannot be picked again. Unlike repickFocus,
        // this also forgets the focused user when no session is left.
        s.focusedCorte = s.cortePropio ? s.cortePropio : primero(s.cortesActivos);
        if (s.focusedCorte) s.focusedUsuarioId = s.focusedCorte->idUsuario;
        else s.focusedUsuarioId.reset();
    }
    if (s.corteElegido && s.corteElegido->idCorte == idCorte)
        s.corteElegido = s.cortePropio ? s.cortePropio : primero(s.cortesActivos);
    setState(s);
    co_return cerrada;
}

// Movements -----------------------------------------------------------------

QCoro::Task<std::optional<MovimientoCaja>> CortesCajaProvider::registrarMovimientoCaja(QString concepto,
                                                                                       TipoMovimientoCaja tipo,
                                                                                       double monto,
                                                                                       OpcionesMovimiento o) {
    QPointer<CortesCajaProvider> self(this);
    std::optional<CorteCaja> destino;
    // A requested session that is neither listed nor the own one does not stop the booking: it
    // falls through to the operative session.
    if (o.idCorte && !o.idCorte->isEmpty()) {
        destino = porId(state_.cortesActivos, *o.idCorte);
        if (!destino && state_.cortePropio && state_.cortePropio->idCorte == *o.idCorte) destino = state_.cortePropio;
    }
    if (!destino) destino = corteOperativo();
    // An empty corteOperativo means no own session and an empty list, so only a focused session,
    // such as one set through setCorteOperativo, can still match here.
    if (!destino) destino = state_.focusedUsuarioId ? state_.focusedCorte : state_.cortePropio;
    if (!destino) destino = primero(state_.cortesActivos);
    if (!destino) destino = state_.cortePropio;
    if (!destino) co_return std::nullopt;

    CortesCajaRepository::NuevoMovimiento m;
    m.concepto = concepto;
    m.idCorte = destino->idCorte;
    m.idNegocio = destino->idNegocio;
    // The movement is booked under the session's user unless the caller names another; an empty id
    // counts as not given.
    m.idUsuario = o.idUsuario && !o.idUsuario->isEmpty() ? *o.idUsuario : destino->idUsuario;
    m.metodoPago = o.metodoPago;
    m.monto = monto;
    m.subtipoSalida = o.subtipoSalida;
    m.tipo = tipo;
    m.idProveedor = o.idProveedor;
    m.idVenta = o.idVenta;
    m.auditoria = o.auditoria;
    try {
        const MovimientoCaja guardado = co_await repo_.registrarMovimiento(m);
        if (!self) co_return guardado;
        CortesCajaState s = state_;
        if (idMovimientosVigilados_ == guardado.idCorte) {
            // The stream may have delivered this movement before the call returned, so an entry
            // with the same id is dropped first and the movement appears once. For a session that
            // is not being watched the list on show stays as it is.
            s.movimientos.erase(std::remove_if(s.movimientos.begin(), s.movimientos.end(),
                                               [&](const MovimientoCaja& x) {
                                                   return x.idMovimiento == guardado.idMovimiento;
                                               }),
                                s.movimientos.end());
            s.movimientos.append(guardado);
            ordenar(s.movimientos);
        }
        s.error.reset();
        setState(s);
        if (tipo == TipoMovimientoCaja::salida && o.subtipoSalida == u"propina"_s) {
            // Neither debt load is awaited, so the caller gets the movement without waiting for
            // them; each one logs its own failure.
            cargarDeudasPropinasNegocio(destino->idNegocio);
            cargarDeudaPropinaSesion(destino->idNegocio, m.idUsuario);
        }
        co_return guardado;
    } catch (const std::exception& e) {
        if (!self) co_return std::nullopt;
        CortesCajaState s = state_;
        s.error = errorText(e);
        setState(s);
    }
    co_return std::nullopt;
}

QCoro::Task<> CortesCajaProvider::recargarMovimientos(std::optional<QString> idCorte) {
    QPointer<CortesCajaProvider> self(this);
    QString id = idCorte.value_or(QString());
    if (id.isEmpty()) {
        // When a user is focused, only that user's session counts: if there is none the reload
        // ends here, without falling back to the own session.
        const auto c = state_.focusedUsuarioId ? state_.focusedCorte : state_.cortePropio;
        if (!c) co_return;
        id = c->idCorte;
    }
    try {
        QList<MovimientoCaja> l = co_await repo_.getMovimientos(id);
        if (!self) co_return;
        ordenar(l);
        CortesCajaState s = state_;
        s.movimientos = l;
        setState(s);
    } catch (const std::exception& e) {
        Registro::advertencia(u"Error al recargar movimientos: "_s + errorText(e));
    }
}

QCoro::Task<TotalesVentasCorte> CortesCajaProvider::getTotalesVentasActuales() {
    const auto c = state_.focusedUsuarioId ? state_.focusedCorte : state_.cortePropio;
    // With no session the totals are the default ones. A repository failure, unlike in the loads
    // that log it, goes through to the caller.
    if (!c) co_return TotalesVentasCorte{};
    co_return co_await repo_.getTotalesVentasCorte(c->idCorte);
}

QCoro::Task<DetalleCorteCompleto> CortesCajaProvider::getDetalleCorteCompleto(QString idCorte) {
    co_return co_await repo_.getDetalleCorteCompleto(idCorte);
}

// Tips ---------------------------------------------------------------------

QCoro::Task<std::optional<DeudaPropina>> CortesCajaProvider::cargarDeudaPropinaSesion(QString idNegocio,
                                                                                      QString idUsuario) {
    QPointer<CortesCajaProvider> self(this);
    {
        CortesCajaState s = state_;
        s.cargandoDeudaPropina = true;
        setState(s);
    }
    std::optional<DeudaPropina> d;
    try {
        d = co_await repo_.obtenerDeudaPropinasEmpleado(idNegocio, idUsuario);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaProvider] Error al cargar propinas de sesión: "_s + errorText(e));
        // A failed load only lowers the loading flag; the debt known before stays on show.
        if (self) {
            CortesCajaState s = state_;
            s.cargandoDeudaPropina = false;
            setState(s);
        }
        co_return std::nullopt;
    }
    if (!self) co_return d;
    CortesCajaState s = state_;
    s.deudaPropinaSesion = d;
    // An empty answer clears the session's debt but leaves the user's earlier entry in the map,
    // which only a reload for the whole business can drop.
    if (d) s.deudasPropinas.insert(idUsuario, *d);
    s.cargandoDeudaPropina = false;
    setState(s);
    co_return d;
}

QCoro::Task<QHash<QString, DeudaPropina>> CortesCajaProvider::cargarDeudasPropinasNegocio(QString idNegocio) {
    QPointer<CortesCajaProvider> self(this);
    try {
        const QList<DeudaPropina> l = co_await repo_.obtenerDeudasPropinasNegocio(idNegocio);
        QHash<QString, DeudaPropina> mapa;
        for (const DeudaPropina& d : l) mapa.insert(d.idUsuario, d);
        if (!self) co_return mapa;
        CortesCajaState s = state_;
        // The map is replaced, not merged, so users missing from the answer lose their entry.
        s.deudasPropinas = mapa;
        setState(s);
        co_return mapa;
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaProvider] Error cargando deudas de propinas del negocio: "_s + errorText(e));
    }
    // After a failure the last known debts are returned, or an empty map if the provider is gone.
    co_return self ? state_.deudasPropinas : QHash<QString, DeudaPropina>{};
}

QCoro::Task<QList<MovimientoPropinaHistorial>> CortesCajaProvider::obtenerHistorialPropinas(QString idNegocio,
                                                                                            QString idUsuario) {
    co_return co_await repo_.obtenerHistorialPropinasEmpleado(idNegocio, idUsuario);
}

// History ------------------------------------------------------------------

QCoro::Task<> CortesCajaProvider::cargarHistorial(QString idNegocio, std::optional<QDateTime> hasta,
                                                  std::optional<QDateTime> desde, std::optional<QString> idCajero) {
    QPointer<CortesCajaProvider> self(this);
    // The filters are kept so that cargarMasHistorial asks for further pages of this same query.
    historialHasta_ = hasta;
    historialDesde_ = desde;
    historialCajero_ = idCajero;
    historialOffset_ = 0;
    const quint64 gen = generacion_;
    // A newer load (or filter) supersedes this one and any page still coming.
    const quint64 genHistorial = ++genHistorial_;
    {
        CortesCajaState s = state_;
        s.cargandoHistorial = true;
        s.cargandoMasHistorial = false;
        s.historial.clear();
        setState(s);
    }
    std::optional<QList<CorteCaja>> pagina;
    try {
        pagina = co_await repo_.getHistorialCortes(desde, hasta, idNegocio, idCajero, kPaginaHistorial, 0);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaProvider] Error cargando historial: "_s + errorText(e));
    }
    // When a newer load has taken over, the loading flags belong to it, so this one leaves without
    // lowering them.
    if (!self || generacion_ != gen || genHistorial_ != genHistorial) co_return;
    CortesCajaState s = state_;
    if (pagina) {
        s.historial = *pagina;
        // A full page is taken as a sign of more. When the total is an exact multiple of
        // kPaginaHistorial, one further request returns nothing and ends the paging.
        s.hayMasHistorial = pagina->size() >= kPaginaHistorial;
    }
    s.cargandoHistorial = false;
    setState(s);
}

QCoro::Task<> CortesCajaProvider::cargarMasHistorial(QString idNegocio) {
    // Only one page is fetched at a time; two overlapping requests would use the same offset and
    // append the same sessions twice.
    if (state_.cargandoHistorial || state_.cargandoMasHistorial || !state_.hayMasHistorial) co_return;
    QPointer<CortesCajaProvider> self(this);
    const quint64 gen = generacion_;
    const quint64 genHistorial = genHistorial_;
    {
        CortesCajaState s = state_;
        s.cargandoMasHistorial = true;
        setState(s);
    }
    std::optional<QList<CorteCaja>> pagina;
    try {
        pagina = co_await repo_.getHistorialCortes(historialDesde_, historialHasta_, idNegocio, historialCajero_,
                                                   kPaginaHistorial, historialOffset_ + kPaginaHistorial);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaProvider] Error cargando más historial: "_s + errorText(e));
    }
    if (!self || generacion_ != gen || genHistorial_ != genHistorial) co_return;
    CortesCajaState s = state_;
    if (pagina) {
        // The offset moves only once a page has arrived, so a failed page is asked for again. The
        // first load covers offset 0, the next asks from kPaginaHistorial, the one after from
        // twice that.
        historialOffset_ += kPaginaHistorial;
        s.historial.append(*pagina);
        s.hayMasHistorial = pagina->size() >= kPaginaHistorial;
    }
    s.cargandoMasHistorial = false;
    setState(s);
}
