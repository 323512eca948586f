/*
 * Serves groups, categories and transactions from a local mirror backed by a remote source. The
 * three reads describe their local, remote and store steps in a Lectura and share
 * primeroDelDispositivo, which answers from the mirror when it has rows and starts revalidar to
 * renew them. Most writes wait for the remote call and then store its answer locally, so a refused
 * write leaves the mirror unchanged. The background refreshes share the life flag and the counter
 * with the repository, since they can still be running when it is destroyed.
 */
#include "data/repositories/erp_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QUuid>

#include <functional>

#include "data/datasources/erp_remote_data_source.h"
#include "data/datasources/local/erp_local_data_source.h"
#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

// One counted background refresh; the count drops when it ends, whatever happens.
struct EnCurso {
    // Raises the count through the stored pointer, which must not be null. Keep it as a single
    // local: a copy would lower the count a second time for one raise.
    explicit EnCurso(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    ~EnCurso() { --*count; }
    std::shared_ptr<int> count;
};

// The steps of one cached read. The callables must own what they capture, because the struct is
// copied into a refresh that can outlast the read; the two names serve only the log lines.
template <typename T>
struct Lectura {
    std::function<QCoro::Task<QList<T>>()> delDispositivo;
    std::function<QCoro::Task<QList<T>>()> remota;
    std::function<QCoro::Task<>(QList<T>)> guardar;
    QString nombre;        // "getGrupos"
    QString revalidacion;  // "grupos"
};

// Takes its arguments by value because nobody awaits it, so the coroutine frame has to own them.
// For the same reason errors are logged here: no caller would receive them.
template <typename T>
QCoro::Task<> revalidar(Lectura<T> l, std::shared_ptr<bool> vivo, std::shared_ptr<int> enCurso) {
    const EnCurso marca(std::move(enCurso));
    try {
        QList<T> filas = co_await l.remota();
        // The store step goes through a raw pointer to the mirror, which may be gone once the
        // repository is.
        if (!*vivo) co_return;
        co_await l.guardar(std::move(filas));
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ErpRepository] Error revalidación "_s + l.revalidacion + u": "_s + errorText(e);
    }
}

// With 3 rows in the mirror the caller gets those 3 at once, and newer ones show up on a later
// read. With an empty mirror or a forced read the caller waits for the back end.
template <typename T>
QCoro::Task<QList<T>> primeroDelDispositivo(Lectura<T> l, bool forceRefresh, std::shared_ptr<bool> vivo,
                                            std::shared_ptr<int> enCurso) {
    if (!forceRefresh) {
        QList<T> cache = co_await l.delDispositivo();
        // An empty mirror looks the same as a business without rows, so such a business asks the
        // back end on each read.
        if (!cache.isEmpty()) {
            (void)revalidar(l, vivo, enCurso);  // not awaited
            co_return cache;
        }
    }
    try {
        QList<T> filas = co_await l.remota();
        // Torn down while the back end answered: the mirror may be gone too.
        if (!*vivo) co_return QList<T>{};
        // Storing comes before returning, so the next read finds these rows. If storing throws,
        // the handler below leads to the device read as well.
        co_await l.guardar(filas);
        co_return filas;
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ErpRepository] Fallo remoto en "_s + l.nombre + u", fallback a local: "_s +
                                  errorText(e);
    }
    if (!*vivo) co_return QList<T>{};
    // The fallback read sits after the handler because C++ does not allow co_await inside a catch
    // block. It may return an empty list, so a failed request does not show as an error to the
    // caller.
    co_return co_await l.delDispositivo();
}

QString nuevaOperacion() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

QCoro::Task<QList<GrupoNegocio>> ErpRepositoryImpl::getGrupos(QString idNegocio, bool forceRefresh) {
    // The callables capture these pointers and not this, because a background refresh can run on
    // after the repository is destroyed.
    ErpLocalDataSource* local = &local_;
    ErpRemoteDataSource* remote = &remote_;
    Lectura<GrupoNegocio> l{[local, idNegocio] { return local->getGrupos(idNegocio); },
                            [remote, idNegocio] { return remote->getGrupos(idNegocio); },
                            [local, idNegocio](QList<GrupoNegocio> g) { return local->saveGrupos(idNegocio, std::move(g)); },
                            u"getGrupos"_s, u"grupos"_s};
    co_return co_await primeroDelDispositivo(std::move(l), forceRefresh, vivo_, enCurso_);
}

QCoro::Task<QList<ErpCategoria>> ErpRepositoryImpl::getCategorias(QString idNegocio, bool forceRefresh) {
    ErpLocalDataSource* local = &local_;
    ErpRemoteDataSource* remote = &remote_;
    Lectura<ErpCategoria> l{
        [local, idNegocio] { return local->getCategorias(idNegocio); },
        [remote, idNegocio] { return remote->getCategorias(idNegocio); },
        [local, idNegocio](QList<ErpCategoria> c) { return local->saveCategorias(idNegocio, std::move(c)); },
        u"getCategorias"_s, u"categorías"_s};
    co_return co_await primeroDelDispositivo(std::move(l), forceRefresh, vivo_, enCurso_);
}

QCoro::Task<QList<ErpTransaccion>> ErpRepositoryImpl::getTransacciones(QString idNegocio, bool forceRefresh) {
    ErpLocalDataSource* local = &local_;
    ErpRemoteDataSource* remote = &remote_;
    Lectura<ErpTransaccion> l{[local, idNegocio] { return local->getTransacciones(idNegocio); },
                              [remote, idNegocio] { return remote->getTransacciones(idNegocio); },
                              [local, idNegocio](QList<ErpTransaccion> t) {
                                  return local->reemplazarTransacciones(idNegocio, std::move(t));
                              },
                              u"getTransacciones"_s, u"transacciones"_s};
    co_return co_await primeroDelDispositivo(std::move(l), forceRefresh, vivo_, enCurso_);
}

// The mirror gets the row the back end returned, not the one passed in, so values set by the
// server are kept.
QCoro::Task<GrupoNegocio> ErpRepositoryImpl::guardarGrupo(GrupoNegocio grupo) {
    GrupoNegocio guardado = co_await remote_.guardarGrupo(std::move(grupo));
    co_await local_.saveGrupo(guardado);
    co_return guardado;
}

QCoro::Task<> ErpRepositoryImpl::eliminarGrupo(QString idGrupo, QString idNegocio) {
    // One request: the back end detaches the group's categories in the same statement.
    co_await remote_.eliminarGrupo(idGrupo, std::move(idNegocio));
    // Runs only after the back end accepted the deletion. The id was copied into the first call
    // because it is still needed here.
    co_await local_.deleteGrupo(std::move(idGrupo));
}

QCoro::Task<ErpCategoria> ErpRepositoryImpl::guardarCategoria(ErpCategoria categoria) {
    ErpCategoria guardada = co_await remote_.guardarCategoria(std::move(categoria));
    co_await local_.saveCategoria(guardada);
    co_return guardada;
}

QCoro::Task<> ErpRepositoryImpl::eliminarCategoria(QString idCategoria, QString idNegocio) {
    co_await remote_.eliminarCategoria(idCategoria, std::move(idNegocio));
    co_await local_.deleteCategoria(std::move(idCategoria));
}

// Two calls without an operation id carry two different ones. A caller repeating the same
// operation must pass the same id itself.
QCoro::Task<ErpTransaccion> ErpRepositoryImpl::registrarTransaccion(ErpTransaccion transaccion, QString idOperacion) {
    if (idOperacion.isEmpty()) idOperacion = nuevaOperacion();
    ErpTransaccion guardada = co_await remote_.registrarTransaccion(std::move(transaccion), std::move(idOperacion));
    co_await local_.saveTransaccion(guardada);
    co_return guardada;
}

// Nothing is returned to store, so this call leaves the mirror alone; a later getTransacciones
// refresh brings in the result.
QCoro::Task<> ErpRepositoryImpl::realizarTransferencia(QString idGrupoDestino, QString idGrupoOrigen, QString idNegocio,
                                                       QString idUsuario, QString concepto, double monto,
                                                       QString idOperacion) {
    if (idOperacion.isEmpty()) idOperacion = nuevaOperacion();
    co_await remote_.realizarTransferencia(std::move(idGrupoDestino), std::move(idGrupoOrigen), std::move(idNegocio),
                                           std::move(idUsuario), std::move(concepto), monto, std::move(idOperacion));
}

QCoro::Task<QList<ErpTransaccion>> ErpRepositoryImpl::procesarCorteCaja(QString idCorte, QString idNegocio,
                                                                        QString idUsuario) {
    QList<ErpTransaccion> creadas =
        co_await remote_.procesarCorteCajaAvanzado(std::move(idCorte), std::move(idNegocio), std::move(idUsuario));
    // A cut that creates no transactions skips the mirror write and returns the empty list.
    if (!creadas.isEmpty()) co_await local_.saveTransacciones(creadas);
    co_return creadas;
}

QCoro::Task<ErpCategoria> ErpRepositoryImpl::garantizarCategoriaIngresoPorDefecto(QString idNegocio) {
    ErpCategoria c = co_await remote_.garantizarCategoriaIngresoPorDefecto(std::move(idNegocio));
    co_await local_.saveCategoria(c);
    co_return c;
}

// Defaults created remotely are not copied here; later reads of groups and categories fetch them.
QCoro::Task<> ErpRepositoryImpl::inicializarDefaults(QString idNegocio) {
    co_await remote_.inicializarDefaults(std::move(idNegocio));
}
