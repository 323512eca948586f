/*
 * Keeps two carts equal by exchanging whole snapshots through one database node. A local change
 * starts a timer, whose timeout makes pushLocal write the cart stamped with this object's writer
 * id. The listener hands incoming maps to applyRemoteMap, which drops those with its own id,
 * rebuilds the lines from the local catalogue and gives the result to the cart. host and join set
 * the pairing code first and listen afterwards, since both the path and the listener depend on it.
 * update must have supplied the business before either can pair.
 */
#include "presentation/providers/cart/cart_sync_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUuid>

#include <cmath>

#include "core/platform/identity/database_value_listener.h"
#include "core/platform/identity/realtime_database.h"
#include "data/models/json_text.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/cart/cart_provider.h"

using namespace Qt::StringLiterals;

namespace {

// A code already taken is drawn again; after this many tries hosting gives up.
constexpr int kIntentosCodigo = 8;

// A missing key and an explicit null both give none, so a field the other device left empty
// arrives as empty.
std::optional<QString> textoOpt(const QJsonObject& m, const QString& key) {
    const QJsonValue v = m.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    return JsonText::of(v);
}

// Accepts JSON numbers alone: 12.5 is read, while the text "12.5" gives none.
std::optional<double> numeroOpt(const QJsonObject& m, const QString& key) {
    const QJsonValue v = m.value(key);
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

}  // namespace

// The writer id is new for each object, so two devices, or two runs on one device, are told apart.
CartSyncProvider::CartSyncProvider(RealtimeDatabase* db, QObject* parent)
    : QObject(parent), db_(db), writerId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    pushTimer_.setSingleShot(true);
    pushTimer_.setInterval(250);
    // The returned task is dropped, so nobody receives an exception from it; pushLocal catches its
    // write errors itself.
    connect(&pushTimer_, &QTimer::timeout, this, [this] { pushLocal(); });
}

CartSyncProvider::~CartSyncProvider() { dispose(); }

QString CartSyncProvider::rutaCarrito(const QString& idNegocio, const QString& code) {
    return u"negocios/"_s + idNegocio + u"/cajas/"_s + code + u"/cart"_s;
}

void CartSyncProvider::update(CartProvider* cart, Productos productos, std::optional<QString> idNegocio) {
    cart_ = cart;
    productos_ = std::move(productos);
    idNegocio_ = std::move(idNegocio);
    // update may be called repeatedly. Without the flag each call would add a connection, and one
    // change would run onLocalChange several times.
    if (!subscribedToCart_ && cart) {
        connect(cart, &CartProvider::changed, this, &CartSyncProvider::onLocalChange);
        subscribedToCart_ = true;
    }
}

void CartSyncProvider::onLocalChange() {
    // Changes made while a received cart is being applied are not local; writing them back would
    // bounce the same cart between the devices.
    if (!state_.code || applyingRemote_) return;
    // Changes at 0, 100 and 200 ms lead to one write at about 450 ms.
    pushTimer_.start();  // restarts: a burst of changes gives one write
}

QCoro::Task<> CartSyncProvider::pushLocal() {
    if (!cart_ || !idNegocio_ || !state_.code || !db_) co_return;
    QVariantMap m = cart_->toSyncMap().toVariantMap();
    // Added after the cart's own keys. The listener also reports this device's writes, and
    // applyRemoteMap recognises them by this value.
    m.insert(u"writer"_s, writerId_);
    m.insert(u"updatedAt"_s, RealtimeDatabase::serverTimestamp());
    const QString ruta = rutaCarrito(*idNegocio_, *state_.code);
    try {
        co_await db_->ref(ruta).set(m);
    } catch (const std::exception& e) {
        // Not retried: the next local change writes the whole cart again.
        qWarning().noquote() << u"[CartSync] No se pudo escribir el carrito compartido: "_s + errorText(e);
    }
}

QCoro::Task<std::optional<QString>> CartSyncProvider::host() {
    if (!idNegocio_ || !db_) co_return std::nullopt;
    QPointer<CartSyncProvider> self(this);
    // Also cancels a pending push, which would otherwise still go to the previous code.
    stopListening();
    // Copied because update may replace the business while the coroutine is suspended; all tries
    // then stay under one business.
    const QString negocio = *idNegocio_;
    // A code whose node already holds a cart belongs to another live pairing: draw
    // again. The cart is created only while its node is empty, so two hosts that
    // draw one code at once do not share it.
    std::optional<QVariantMap> carrito;
    // One snapshot serves every try. Changes made to the cart while a code is being sought are not
    // in it.
    if (cart_) {
        QVariantMap m = cart_->toSyncMap().toVariantMap();
        m.insert(u"writer"_s, writerId_);
        m.insert(u"updatedAt"_s, RealtimeDatabase::serverTimestamp());
        carrito = m;
    }
    std::optional<QString> libre;
    // The exception is stored so that the check on self comes before any member is touched: the
    // object may have been destroyed while the database was answering.
    std::exception_ptr fallo;
    try {
        for (int i = 0; i < kIntentosCodigo && !libre; ++i) {
            // The upper bound is exclusive, so codes run from 100000 to 999999 and have six digits
            // without padding.
            const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
            const DatabaseReference ref = db_->ref(rutaCarrito(negocio, code));
            // Without a cart there is nothing to create, so an empty node is enough to accept the
            // code, and nothing is written to reserve it.
            if (!carrito) {
                const QVariant actual = co_await ref.get();
                if (!self) co_return std::nullopt;
                if (actual.isNull()) libre = code;
                continue;
            }
            const QVariantMap m = *carrito;
            const DatabaseReference::TransactionUpdate crear = [m](const QVariant& actual) -> std::optional<QVariant> {
                // Returning none abandons the transaction, leaving the other pairing's cart
                // untouched; committed is then false and the loop draws another code.
                if (!actual.isNull()) return std::nullopt;
                return m;
            };
            const DatabaseTransactionResult r = co_await ref.runTransaction(crear);
            if (!self) co_return std::nullopt;
            if (r.committed) libre = code;
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!self) co_return std::nullopt;
    if (fallo) {
        // A failed attempt ends unpaired, and observers are told before the exception reaches the
        // caller.
        state_ = CartSyncState{};
        emit changed();
        std::rethrow_exception(fallo);
    }
    if (!libre) throw std::runtime_error("no se encontró un código libre");
    CartSyncState s;
    s.code = libre;
    s.isHost = true;
    state_ = s;
    // Needs state_ already set, because the path is built from its code.
    startListening();
    emit changed();
    co_return libre;
}

// Reads the node before touching the current pairing, so an unknown code returns false and leaves
// that pairing as it was.
QCoro::Task<bool> CartSyncProvider::join(QString code) {
    if (!idNegocio_ || !db_) co_return false;
    QPointer<CartSyncProvider> self(this);
    const QVariant v = co_await db_->ref(rutaCarrito(*idNegocio_, code)).get();
    if (!self) co_return false;
    // An empty node gives a null value and not a map, so it counts as no shared cart.
    if (v.typeId() != QMetaType::QVariantMap) co_return false;
    stopListening();
    CartSyncState s;
    s.code = code;
    s.isHost = false;
    state_ = s;
    // Applied straight from the value just read, so the guest has the cart before the listener
    // first reports.
    applyRemoteMap(QJsonObject::fromVariantMap(v.toMap()));
    startListening();
    emit changed();
    co_return true;
}

// Ends the pairing on this device alone: the node stays in the database and the local cart keeps
// its lines.
QCoro::Task<> CartSyncProvider::unpair() {
    stopListening();
    setState(CartSyncState{});
    co_return;
}

void CartSyncProvider::dispose() {
    stopListening();
    if (cart_ && subscribedToCart_) disconnect(cart_, &CartProvider::changed, this, &CartSyncProvider::onLocalChange);
    // Cleared so that a later update can connect again.
    subscribedToCart_ = false;
}

void CartSyncProvider::startListening() {
    if (!db_ || !idNegocio_ || !state_.code) return;
    remoteSub_ = db_->ref(rutaCarrito(*idNegocio_, *state_.code)).onValue();
    connect(remoteSub_.get(), &DatabaseValueListener::value, this, [this](const QVariant& v) {
        // A null value, as when the node is deleted, is ignored, so the local cart is not emptied.
        if (v.typeId() == QMetaType::QVariantMap) applyRemoteMap(QJsonObject::fromVariantMap(v.toMap()));
    });
}

// Stops both directions together: the timer that would write and the subscription that receives.
void CartSyncProvider::stopListening() {
    pushTimer_.stop();
    remoteSub_.reset();
}

void CartSyncProvider::applyRemoteMap(const QJsonObject& m) {
    // Must come first. An echo of an older write could otherwise overwrite changes made here since
    // then.
    if (m.value(u"writer"_s).toString() == writerId_) return;
    if (!cart_) return;
    CartRemoteState r;
    const QList<Producto> productos = productos_ ? productos_() : QList<Producto>();
    const QJsonObject items = m.value(u"items"_s).toObject();
    // QJsonObject iterates in key order, so the rebuilt lines are ordered by line id.
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!it.value().isObject()) continue;
        const QJsonObject l = it.value().toObject();
        const QString idProducto = JsonText::of(l.value(u"p"_s));
        const Producto* producto = nullptr;
        for (const Producto& p : productos) {
            if (p.id == idProducto) {
                producto = &p;
                break;
            }
        }
        // A line carries just the product id, so one whose product is not in the local catalogue
        // cannot be rebuilt and is left out.
        if (!producto) continue;
        CartItem item;
        // The sender's line id is kept, so the same line has the same id on both devices.
        item.id = it.key();
        item.producto = *producto;
        // An id that matches no variant leaves the line without one.
        if (const auto v = textoOpt(l, u"v"_s)) {
            for (const ProductoVariante& pv : producto->variantes) {
                if (pv.idVariante == *v) {
                    item.variante = pv;
                    break;
                }
            }
        }
        for (const QJsonValue& o : l.value(u"o"_s).toArray()) {
            const QString idOpcion = JsonText::of(o);
            bool hallada = false;
            for (const GrupoPersonalizacion& g : producto->gruposPersonalizacion) {
                for (const OpcionPersonalizacion& op : g.opciones) {
                    if (op.id == idOpcion) {
                        item.opciones.append(op);
                        hallada = true;
                        break;
                    }
                }
                // The inner break leaves just the option loop; this one stops the group search, so
                // an option id found in two groups is added once.
                if (hallada) break;
            }
        }
        const QJsonValue q = l.value(u"q"_s);
        // Fractions are cut toward zero, so 2.9 becomes 2; a missing or non-numeric quantity
        // becomes 1.
        item.qty = q.isDouble() ? int(std::trunc(q.toDouble())) : 1;
        item.notas = textoOpt(l, u"n"_s);
        r.items.append(item);
    }
    if (const auto mod = textoOpt(m, u"modality"_s)) r.modality = OrderModalities::fromName(*mod);
    r.scheduled = textoOpt(m, u"scheduled"_s);
    r.mesa = textoOpt(m, u"mesa"_s);
    r.mesaId = textoOpt(m, u"mesaId"_s);
    r.clienteId = textoOpt(m, u"clienteId"_s);
    r.clienteNombre = textoOpt(m, u"clienteNombre"_s);
    r.clienteTelefono = textoOpt(m, u"clienteTelefono"_s);
    r.direccionId = textoOpt(m, u"direccionId"_s);
    r.direccionResumen = textoOpt(m, u"direccionResumen"_s);
    r.editingVentaId = textoOpt(m, u"editingVentaId"_s);
    r.editingFolio = textoOpt(m, u"editingFolio"_s);
    if (const auto t = textoOpt(m, u"tipoTarifaEnvio"_s)) r.tipoTarifaEnvio = TipoTarifaEnvio::fromString(*t);
    r.costoEnvioEspecial = numeroOpt(m, u"costoEnvioEspecial"_s);
    r.descuentoMonto = numeroOpt(m, u"descuentoMonto"_s);
    r.descuentoPorcentaje = numeroOpt(m, u"descuentoPorcentaje"_s);
    r.propina = numeroOpt(m, u"propina"_s);
    // The flag covers exactly this call, so the changed() emitted inside it does not start a push.
    applyingRemote_ = true;
    cart_->applyRemoteState(r);
    applyingRemote_ = false;
}
