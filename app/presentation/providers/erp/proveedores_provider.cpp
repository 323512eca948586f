/*
 * Feeds a supplier list from one repository stream and passes creates, updates and deletes to the
 * same repository. actualizar and eliminar also change the local list once the write succeeds,
 * while crear leaves the new supplier to a later snapshot. A failed write sets only the message; a
 * stream failure also moves the status to error. disposed_ silences notifications, and vivo_
 * protects coroutines that resume after destruction.
 */
#include "presentation/providers/erp/proveedores_provider.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include "domain/entities/proveedor_paleta.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

QString toString(ProveedoresStatus status) {
    switch (status) {
    case ProveedoresStatus::initial: return u"ProveedoresStatus.initial"_s;
    case ProveedoresStatus::loading: return u"ProveedoresStatus.loading"_s;
    case ProveedoresStatus::loaded: return u"ProveedoresStatus.loaded"_s;
    case ProveedoresStatus::error: return u"ProveedoresStatus.error"_s;
    }
    return {};
}

ProveedoresProvider::ProveedoresProvider(ProveedoresRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

ProveedoresProvider::~ProveedoresProvider() {
    *vivo_ = false;
    // The stream callbacks capture this, so they must be cut off before the members go.
    suscripcion_.cancel();
}

void ProveedoresProvider::notificar() {
    if (!disposed_) emit changed();
}

// status_ stays as it is, so a failed write does not turn a loaded list into an error state.
void ProveedoresProvider::fallo(const std::exception& e) {
    errorMessage_ = errorText(e);
    notificar();
}

std::optional<Proveedor> ProveedoresProvider::porId(const QString& idProveedor) const {
    for (const Proveedor& p : proveedores_)
        if (p.idProveedor == idProveedor) return p;
    return std::nullopt;
}

void ProveedoresProvider::startEscuchaProveedores(const QString& idNegocio) {
    if (disposed_) return;
    // The id alone is not enough: the same business with an inactive subscription goes on and
    // subscribes again.
    if (idNegocio_ == idNegocio && suscripcion_.isActive()) return;
    idNegocio_ = idNegocio;
    suscripcion_.cancel();
    status_ = ProveedoresStatus::loading;
    errorMessage_.reset();
    // A screen may start it while it is being built: notify after this step.
    QTimer::singleShot(0, this, [this] { notificar(); });
    suscripcion_ = repository_.streamProveedores(idNegocio).listen(
        [this](const QList<Proveedor>& lista) {
            proveedores_ = lista;
            status_ = ProveedoresStatus::loaded;
            notificar();
        },
        [this](std::exception_ptr e) {
            // The last list received is kept beside the error.
            errorMessage_ = errorText(e);
            status_ = ProveedoresStatus::error;
            notificar();
        });
}

// Forgetting the business makes the next start subscribe again, even for the same id.
void ProveedoresProvider::stopEscucha() {
    idNegocio_.reset();
    suscripcion_.cancel();
    proveedores_.clear();
    status_ = ProveedoresStatus::initial;
}

// Sets only these three fields and leaves a missing colour or icon to the other overload.
QCoro::Task<std::optional<Proveedor>> ProveedoresProvider::crear(QString idNegocio, QString nombre,
                                                                 std::optional<QString> telefono) {
    ProveedoresRepository::NuevoProveedor n;
    n.idNegocio = std::move(idNegocio);
    n.nombre = std::move(nombre);
    n.telefono = std::move(telefono);
    co_return co_await crear(std::move(n));
}

QCoro::Task<std::optional<Proveedor>> ProveedoresProvider::crear(ProveedoresRepository::NuevoProveedor proveedor) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Defaults apply only where the caller chose nothing. first() needs the palette to have at
    // least one colour.
    if (!proveedor.color) proveedor.color = ProveedorPaleta::colores().first();
    if (!proveedor.icono) proveedor.icono = u"truck"_s;
    try {
        Proveedor p = co_await repository_.crearProveedor(std::move(proveedor));
        co_return p;
    } catch (const std::exception& e) {
        if (*vivo) fallo(e);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> ProveedoresProvider::actualizar(Proveedor proveedor) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        const Proveedor guardado = co_await repository_.actualizarProveedor(std::move(proveedor));
        // The write has already succeeded, so the answer is true even if the provider is gone; the
        // same holds below when the supplier is not in the list.
        if (!*vivo) co_return true;
        for (Proveedor& p : proveedores_) {
            if (p.idProveedor != guardado.idProveedor) continue;
            p = guardado;
            notificar();
            break;
        }
        co_return true;
    } catch (const std::exception& e) {
        if (*vivo) fallo(e);
    }
    co_return false;
}

QCoro::Task<bool> ProveedoresProvider::eliminar(QString idProveedor) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repository_.eliminarProveedor(idProveedor);
        if (!*vivo) co_return true;
        // Removed at once, without waiting for the next snapshot.
        proveedores_.removeIf([&](const Proveedor& p) { return p.idProveedor == idProveedor; });
        notificar();
        co_return true;
    } catch (const std::exception& e) {
        if (*vivo) fallo(e);
    }
    co_return false;
}

// Final: startEscuchaProveedores returns at once from here on. Writes still run and answer their
// callers, but changed() is no longer emitted.
void ProveedoresProvider::dispose() {
    disposed_ = true;
    suscripcion_.cancel();
}
