/*
 * Holds the ledger of one business (groups, categories and movements) as a single state value and
 * answers the console's questions from it. Changes follow one pattern: wait for the repository,
 * check that the answer still matters, copy state_, alter the copy and pass it to setState, which
 * signals. Loads are guarded by generation_ and writes by sigue with the business id. The copy has
 * to be taken after the last wait, or it would undo what changed meanwhile.
 */
#include "presentation/providers/erp/erp_provider.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <cmath>

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/erp_repository.h"

using namespace Qt::StringLiterals;

namespace {

void registrarFallo(const char* que, const std::exception& e) {
    qDebug().noquote() << u"[ErpProvider] Error al "_s + QString::fromUtf8(que) + u": "_s + errorText(e);
}

// Replaces the element with the same key or appends it, then sorts by orden.
template <typename T, typename Key>
void colocar(QList<T>& lista, const T& nuevo, Key clave) {
    // clave picks the field that identifies an element. The sort runs after a replacement too,
    // since the new version may carry another orden, and being stable it keeps elements with equal
    // orden in their present order.
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const T& x) { return clave(x) == clave(nuevo); });
    if (it != lista.end()) *it = nuevo; else lista.append(nuevo);
    std::stable_sort(lista.begin(), lista.end(), [](const T& a, const T& b) { return a.orden < b.orden; });
}

}  // namespace

ErpProvider::ErpProvider(ErpRepository& repo, QObject* parent) : QObject(parent), repo_(repo) {
    state_.fechaReferencia = Clock::now();
}

ErpProvider::~ErpProvider() { *vivo_ = false; }

// totales_ is dropped before the signal, so a listener that reacts at once does not meet figures
// from the previous state.
void ErpProvider::setState(ErpState s) {
    state_ = std::move(s);
    totales_.reset();
    emit changed();
}

void ErpProvider::limpiar() {
    // Makes a load in flight fail its vigente check, so it cannot fill the emptied state again.
    ++generation_;
    ErpState vacio;
    vacio.fechaReferencia = Clock::now();
    setState(std::move(vacio));
}

// Reads groups, categories and movements one after another and publishes them together at the end,
// so listeners never see new groups beside old movements. A failure ends in the error status
// instead of being raised.
QCoro::Task<> ErpProvider::cargarDatos(QString idNegocio, bool forceRefresh) {
    if (idNegocio.isEmpty()) co_return;
    const bool mismo = idNegocio == state_.idNegocio;
    // A held business is read again: the device answers and the back end refreshes it
    // behind, seen at the next load. Only a load already running is not doubled.
    if (mismo && !forceRefresh && state_.status == ErpStatus::loading) co_return;
    const quint64 generation = ++generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    // *vivo comes first on purpose: generation_ is a member and may only be read while the object
    // exists.
    auto vigente = [&] { return *vivo && generation == generation_; };
    ErpState s = state_;
    if (!mismo) {
        // Another business: nothing of the previous ledger or its group context stays.
        s.grupos.clear();
        s.categorias.clear();
        s.transacciones.clear();
        s.idGrupoSeleccionado.reset();
    }
    s.idNegocio = idNegocio;
    s.status = ErpStatus::loading;
    // Signalled before the first read. For the same business the lists held so far stay visible
    // while loading.
    setState(std::move(s));
    try {
        QList<GrupoNegocio> grupos = co_await repo_.getGrupos(idNegocio, forceRefresh);
        if (!vigente()) co_return;
        QList<ErpCategoria> categorias = co_await repo_.getCategorias(idNegocio, forceRefresh);
        if (!vigente()) co_return;
        const bool hayIngreso =
            std::any_of(categorias.begin(), categorias.end(), [](const ErpCategoria& c) { return c.esIngreso(); });
        // A ledger without an income category gets a default one. If creating it fails, the load
        // goes on without it, as the inner catch only logs.
        if (!hayIngreso) {
            try {
                ErpCategoria ingreso = co_await repo_.garantizarCategoriaIngresoPorDefecto(idNegocio);
                if (!vigente()) co_return;
                categorias.append(std::move(ingreso));
            } catch (const std::exception& e) {
                if (!vigente()) co_return;
                qDebug().noquote() << u"[ErpProvider] Error al auto-generar categoría de ingreso por defecto: "_s +
                                          errorText(e);
            }
        }
        QList<ErpTransaccion> transacciones = co_await repo_.getTransacciones(idNegocio, forceRefresh);
        if (!vigente()) co_return;
        // Copied now and not at the start, so a group selected while the load ran is kept.
        ErpState listo = state_;
        listo.grupos = std::move(grupos);
        listo.categorias = std::move(categorias);
        listo.transacciones = std::move(transacciones);
        listo.status = ErpStatus::loaded;
        setState(std::move(listo));
    } catch (const std::exception& e) {
        if (!vigente()) co_return;
        registrarFallo("cargar el libro", e);
        // Only the status changes, so the lists already held remain beside the error.
        ErpState fallo = state_;
        fallo.status = ErpStatus::error;
        setState(std::move(fallo));
    }
}

QCoro::Task<ErpTransaccion> ErpProvider::registrarTransaccion(ErpTransaccion transaccion, QString idOperacion) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        ErpTransaccion guardada = co_await repo_.registrarTransaccion(std::move(transaccion), std::move(idOperacion));
        // When the provider has moved on, the state is left alone but the caller still gets the
        // stored movement.
        if (!sigue(guardada.idNegocio, vivo)) co_return guardada;
        // The groups carry the balances that balanceActivo shows, so they are read again, with a
        // forced refresh, after a movement is stored.
        QList<GrupoNegocio> grupos = co_await repo_.getGrupos(guardada.idNegocio, true);
        if (!sigue(guardada.idNegocio, vivo)) co_return guardada;
        ErpState s = state_;
        const auto it = std::find_if(s.transacciones.begin(), s.transacciones.end(), [&](const ErpTransaccion& t) {
            return t.idTransaccion == guardada.idTransaccion;
        });
        // A movement whose id is already listed is replaced in place; a new one goes to the front.
        if (it != s.transacciones.end()) *it = guardada; else s.transacciones.prepend(guardada);
        s.grupos = std::move(grupos);
        setState(std::move(s));
        co_return guardada;
    } catch (const std::exception& e) {
        registrarFallo("registrar transacción", e);
        throw;
    }
}

QCoro::Task<ErpCategoria> ErpProvider::guardarCategoria(ErpCategoria categoria) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        ErpCategoria guardada = co_await repo_.guardarCategoria(std::move(categoria));
        if (!sigue(guardada.idNegocio, vivo)) co_return guardada;
        ErpState s = state_;
        // Covers new and edited categories alike: a known id is replaced, an unknown one appended.
        colocar(s.categorias, guardada, [](const ErpCategoria& c) { return c.idCategoriaErp; });
        setState(std::move(s));
        co_return guardada;
    } catch (const std::exception& e) {
        registrarFallo("guardar categoría", e);
        throw;
    }
}

QCoro::Task<GrupoNegocio> ErpProvider::guardarGrupo(GrupoNegocio grupo) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        GrupoNegocio guardado = co_await repo_.guardarGrupo(std::move(grupo));
        if (!sigue(guardado.idNegocio, vivo)) co_return guardado;
        ErpState s = state_;
        colocar(s.grupos, guardado, [](const GrupoNegocio& g) { return g.idGrupo; });
        setState(std::move(s));
        co_return guardado;
    } catch (const std::exception& e) {
        registrarFallo("guardar grupo", e);
        throw;
    }
}

QCoro::Task<> ErpProvider::eliminarCategoria(QString idCategoria) {
    // Taken before the wait, because state_ may belong to another business by the time the
    // repository answers.
    const QString idNegocio = state_.idNegocio;
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repo_.eliminarCategoria(idCategoria, idNegocio);
    } catch (const std::exception& e) {
        registrarFallo("eliminar categoría", e);
        throw;
    }
    // The category leaves the list only after the repository has deleted it; a failure has been
    // rethrown above.
    if (!sigue(idNegocio, vivo)) co_return;
    ErpState s = state_;
    s.categorias.removeIf([&](const ErpCategoria& c) { return c.idCategoriaErp == idCategoria; });
    setState(std::move(s));
}

QCoro::Task<> ErpProvider::eliminarGrupo(QString idGrupo) {
    const QString idNegocio = state_.idNegocio;
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repo_.eliminarGrupo(idGrupo, idNegocio);
    } catch (const std::exception& e) {
        registrarFallo("eliminar grupo", e);
        throw;
    }
    if (!sigue(idNegocio, vivo)) co_return;
    ErpState s = state_;
    s.grupos.removeIf([&](const GrupoNegocio& g) { return g.idGrupo == idGrupo; });
    // A selection pointing at the deleted group would make selectedGrupo find nothing and
    // balanceActivo show 0, so the view returns to all groups.
    if (s.idGrupoSeleccionado == idGrupo) s.idGrupoSeleccionado.reset();
    // Categories of the deleted group are kept but lose their group, which makes them appear in
    // every group's context.
    for (ErpCategoria& c : s.categorias)
        if (c.idGrupo == idGrupo) c = c.copyWith({.idGrupo = std::optional<QString>{}});
    setState(std::move(s));
}

QCoro::Task<> ErpProvider::transferirFondos(QString idGrupoDestino, QString idGrupoOrigen,
                                            std::optional<QString> idUsuario, QString concepto, double monto,
                                            QString idOperacion) {
    const QString idNegocio = state_.idNegocio;
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        // A missing user is passed on as an empty string.
        const QString usuario = idUsuario.value_or(QString());
        co_await repo_.realizarTransferencia(idGrupoDestino, idGrupoOrigen, idNegocio, usuario, concepto, monto, idOperacion);
    } catch (const std::exception& e) {
        registrarFallo("transferir fondos", e);
        throw;
    }
    if (!sigue(idNegocio, vivo)) co_return;
    // The ledger is read again instead of being patched here. Forcing it also gets past the early
    // return for a load already running.
    co_await cargarDatos(idNegocio, true);
}

QCoro::Task<> ErpProvider::inicializarDefaults() {
    const QString idNegocio = state_.idNegocio;
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    // Shows loading while the defaults are created. The reload below must therefore be forced:
    // cargarDatos would otherwise see this same business as loading and return at once.
    ErpState cargando = state_;
    cargando.status = ErpStatus::loading;
    setState(std::move(cargando));
    try {
        co_await repo_.inicializarDefaults(idNegocio);
    } catch (const std::exception&) {
        // The error status is set only if this business is still the current one, while the error
        // itself is raised in either case.
        if (sigue(idNegocio, vivo)) {
            ErpState fallo = state_;
            fallo.status = ErpStatus::error;
            setState(std::move(fallo));
        }
        throw;
    }
    if (!sigue(idNegocio, vivo)) co_return;
    co_await cargarDatos(idNegocio, true);
}

// Works for the business given, whether or not it is the one shown. A failure is logged and
// answered with an empty list, so the caller receives no exception for it.
QCoro::Task<QList<ErpTransaccion>> ErpProvider::alimentarIngresoPorCorteCaja(QString idCorte, QString idNegocio,
                                                                             QString idUsuario) {
    qDebug().noquote() << u"[ErpProvider] Procesando corte de caja "_s + idCorte + u" contablemente..."_s;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        QList<ErpTransaccion> creadas = co_await repo_.procesarCorteCaja(idCorte, idNegocio, idUsuario);
        // The movements have been created by now, so they are returned even when there is no
        // provider left to refresh.
        if (!*vivo) co_return creadas;
        // Another business may have become active meanwhile: its ledger stays as it is.
        if (idNegocio == state_.idNegocio) co_await cargarDatos(idNegocio, true);
        qDebug().noquote() << u"[ErpProvider] Corte de caja procesado con éxito: "_s + QString::number(creadas.size()) +
                                  u" transacciones generadas."_s;
        co_return creadas;
    } catch (const std::exception& e) {
        registrarFallo("alimentar ingreso por corte de caja", e);
    }
    co_return QList<ErpTransaccion>{};
}

// No value means all groups. An unchanged choice returns early and sends no signal.
void ErpProvider::seleccionarGrupo(std::optional<QString> idGrupo) {
    if (idGrupo == state_.idGrupoSeleccionado) return;
    ErpState s = state_;
    s.idGrupoSeleccionado = std::move(idGrupo);
    setState(std::move(s));
}

// Empty both when no group is selected and when the selected id is not among the loaded groups.
std::optional<GrupoNegocio> ErpProvider::selectedGrupo() const {
    if (!state_.idGrupoSeleccionado) return std::nullopt;
    for (const GrupoNegocio& g : state_.grupos)
        if (g.idGrupo == *state_.idGrupoSeleccionado) return g;
    return std::nullopt;
}

QString ErpProvider::nombreGrupoActivo() const {
    const auto g = selectedGrupo();
    return g ? g->nombre : u"Total"_s;
}

double ErpProvider::balanceActivo() const {
    // A selected group that is not loaded shows 0, not the sum of all groups.
    if (state_.idGrupoSeleccionado) {
        const auto g = selectedGrupo();
        return g ? g->balance : 0.0;
    }
    qint64 centavos = 0;
    // Added in whole cents so that binary fractions do not build up: 10.10 and 20.20 become 1010 +
    // 2020 = 3030, shown as 30.30.
    for (const GrupoNegocio& g : state_.grupos) centavos += std::llround(g.balance * 100.0);
    return static_cast<double>(centavos) / 100.0;
}

QList<ErpCategoria> ErpProvider::categoriasParaContextoActivo() const {
    if (!state_.idGrupoSeleccionado) return state_.categorias;
    QList<ErpCategoria> out;
    // A category without a group belongs to every context, so it is listed beside those of the
    // selected group.
    for (const ErpCategoria& c : state_.categorias)
        if (!c.idGrupo || c.idGrupo == state_.idGrupoSeleccionado) out << c;
    return out;
}

namespace {
// Works on the full list it is given, so the two callers below return main categories of all
// groups, whatever the selection.
QList<ErpCategoria> principales(const QList<ErpCategoria>& todas, QLatin1String tipo) {
    QList<ErpCategoria> out;
    for (const ErpCategoria& c : todas)
        if (c.tipo == tipo && c.esPrincipal()) out << c;
    return out;
}
}  // namespace

QList<ErpCategoria> ErpProvider::categoriasPrincipalesIngresos() const {
    return principales(state_.categorias, QLatin1String("ingreso"));
}

QList<ErpCategoria> ErpProvider::categoriasPrincipalesGastos() const {
    return principales(state_.categorias, QLatin1String("gasto"));
}

QList<ErpCategoria> ErpProvider::subcategoriasDe(const QString& idCategoria) const {
    QList<ErpCategoria> out;
    // A category without a parent never equals an id, so main categories are left out. Only direct
    // children are returned.
    for (const ErpCategoria& c : state_.categorias)
        if (c.idCategoriaPadre == idCategoria) out << c;
    return out;
}

// Lets figures be gathered under the main category. If "b" has parent "a", then "b" gives "a" and
// "a" gives itself. It climbs one level only.
QString ErpProvider::resolverCategoriaPrincipalId(const std::optional<QString>& idCategoria) const {
    if (!idCategoria) return u"sin_categoria"_s;
    for (const ErpCategoria& c : state_.categorias) {
        if (c.idCategoriaErp != *idCategoria) continue;
        return c.esSubcategoria() ? *c.idCategoriaPadre : *idCategoria;
    }
    // An id that is not in the loaded list is returned as it came, so its amounts keep a key of
    // their own and do not fall under "sin_categoria".
    return *idCategoria;
}
