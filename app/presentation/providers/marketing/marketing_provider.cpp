/*
 * Keeps one business's coupons in memory, sends coupon writes to the use cases and looks coupons
 * up by code. start sets the business and begins a load; without a business, the loads, writes and
 * lookups return at once. The write methods prepare a coupon and pass the call to escribir, which
 * reloads the list afterwards. Loads and lookups remember the business they began with and drop
 * their answer if another is held by then.
 */
#include "presentation/providers/marketing/marketing_provider.h"

#include <QtCore/QDebug>

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/usecases/crear_cupon_use_case.h"
#include "domain/usecases/editar_cupon_use_case.h"
#include "domain/usecases/eliminar_cupon_use_case.h"
#include "domain/usecases/get_cupon_por_codigo_use_case.h"
#include "domain/usecases/get_cupones_use_case.h"

using namespace Qt::StringLiterals;

// The use cases are held by reference and must outlive this provider.
MarketingProvider::MarketingProvider(GetCuponesUseCase& getCupones, CrearCuponUseCase& crear,
                                     EditarCuponUseCase& editar, EliminarCuponUseCase& eliminar,
                                     GetCuponPorCodigoUseCase& porCodigo, QObject* parent)
    : QObject(parent),
      getCupones_(getCupones),
      crear_(crear),
      editar_(editar),
      eliminar_(eliminar),
      porCodigo_(porCodigo) {}

MarketingProvider::~MarketingProvider() { *vivo_ = false; }

void MarketingProvider::setState(MarketingState s, bool notify) {
    state_ = std::move(s);
    if (notify) emit changed();
}

void MarketingProvider::setLoading(bool loading) {
    MarketingState s = state_;
    s.isLoading = loading;
    setState(std::move(s));
}

void MarketingProvider::start(const QString& idNegocio) {
    // An empty optional equals no string, so the first start goes through.
    if (state_.idNegocio == idNegocio) return;
    // Another business's coupons must never answer an offline lookup.
    MarketingState s;
    s.idNegocio = idNegocio;
    // Silent because cargarCupones emits right away through setLoading(true). Listeners then see
    // the empty list and the loading flag together.
    setState(std::move(s), false);
    cargarCupones();
}

// Clearing the business also makes a load in flight drop its result, since its id no longer
// matches.
void MarketingProvider::stop() { setState(MarketingState{}, false); }

QCoro::Task<> MarketingProvider::cargarCupones() {
    if (!state_.idNegocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const QString idNegocio = *state_.idNegocio;
    setLoading(true);
    // Stays empty only when the load fails. A successful load without coupons holds an empty list,
    // which does replace the old one.
    std::optional<QList<Cupon>> cupones;
    try {
        cupones = co_await getCupones_.call(idNegocio);
    } catch (...) {
    }
    // A load for a business no longer held is dropped.
    if (!*vivo || state_.idNegocio != idNegocio) co_return;
    MarketingState s = state_;
    if (cupones) s.cupones = std::move(*cupones);
    s.isLoading = false;
    setState(std::move(s));
}

// Runs a write between setLoading(true) and a reload, which clears the flag. The callable is taken
// by value, so the coupon it captured lives in this coroutine's frame until the write ends.
template <typename Write>
QCoro::Task<> MarketingProvider::escribir(Write write) {
    const std::shared_ptr<bool> vivo = vivo_;
    setLoading(true);
    try {
        co_await write();
    } catch (...) {
        // No reload follows a failed write, so the flag is cleared here before the error goes on
        // to the caller.
        if (*vivo) setLoading(false);
        throw;
    }
    if (!*vivo) co_return;
    // Loads whichever business is held now, and returns at once if stop was called during the
    // write.
    co_await cargarCupones();
}

QCoro::Task<> MarketingProvider::crearCupon(DatosCupon d) {
    if (!state_.idNegocio) co_return;
    Cupon c;
    c.idNegocio = *state_.idNegocio;
    c.codigo = d.codigo;
    c.nombre = d.nombre;
    c.tipoDescuento = d.tipoDescuento;
    c.valor = d.valor;
    c.compraMinima = d.compraMinima;
    c.fechaLimite = d.fechaLimite;
    c.stockMaximo = d.stockMaximo;
    // A new coupon starts active and unused; the form has no fields for either.
    c.stockUsado = 0;
    c.publicadoB2c = d.publicadoB2c;
    c.activo = true;
    c.creadoEn = Clock::now();
    auto write = [this, c]() { return crear_.call(c); };
    co_await escribir(write);
}

// The coupon is built anew rather than copied from the list, so the values the form doesn't carry
// (activo, stockUsado, creadoEn, idCliente) must be passed in or they would be sent as defaults.
QCoro::Task<> MarketingProvider::editarCupon(QString idCupon, DatosCupon d, bool activo, int stockUsado,
                                             QDateTime creadoEn, std::optional<QString> idCliente) {
    if (!state_.idNegocio) co_return;
    Cupon c;
    c.idCupon = idCupon;
    c.idNegocio = *state_.idNegocio;
    c.codigo = d.codigo;
    c.nombre = d.nombre;
    c.tipoDescuento = d.tipoDescuento;
    c.valor = d.valor;
    c.compraMinima = d.compraMinima;
    c.fechaLimite = d.fechaLimite;
    c.stockMaximo = d.stockMaximo;
    c.publicadoB2c = d.publicadoB2c;
    c.activo = activo;
    c.stockUsado = stockUsado;
    c.creadoEn = creadoEn;
    c.idCliente = idCliente;
    auto write = [this, c]() { return editar_.call(c); };
    co_await escribir(write);
}

QCoro::Task<> MarketingProvider::eliminarCupon(Cupon cupon) {
    if (!state_.idNegocio) co_return;
    auto write = [this, cupon]() { return eliminar_.call(cupon); };
    co_await escribir(write);
}

QCoro::Task<> MarketingProvider::toggleActivo(Cupon cupon) {
    if (!state_.idNegocio) co_return;
    // The held list isn't touched, so a failed write leaves the coupon showing its former state.
    Cupon copia = cupon;
    copia.activo = !cupon.activo;
    auto write = [this, copia]() { return editar_.call(copia); };
    co_await escribir(write);
}

std::optional<Cupon> MarketingProvider::buscarEnLista(const QString& codigo) const {
    // Both sides are upper-cased, so "verano10" finds "VERANO10". The first match in list order
    // wins.
    const QString buscado = codigo.toUpper();
    for (const Cupon& c : state_.cupones)
        if (c.codigo.toUpper() == buscado) return c;
    return std::nullopt;
}

QCoro::Task<std::optional<Cupon>> MarketingProvider::validarCupon(QString codigo, bool isOnline) {
    if (!state_.idNegocio) co_return std::nullopt;
    if (!isOnline) co_return buscarEnLista(codigo);
    const std::shared_ptr<bool> vivo = vivo_;
    const QString idNegocio = *state_.idNegocio;
    try {
        GetCuponPorCodigoUseCase::Params params;
        params.codigo = codigo;
        params.idNegocio = idNegocio;
        std::optional<Cupon> cupon = co_await porCodigo_.call(std::move(params));
        // An answer that arrives after a change of business is discarded, because the coupon
        // belongs to the former one.
        if (!*vivo || state_.idNegocio != idNegocio) co_return std::nullopt;
        // An empty answer is final: the held list is searched only when the lookup throws.
        co_return cupon;
    } catch (...) {
        qDebug().noquote() << u"Error al validar cupón en red: "_s + errorText(std::current_exception()) +
                                  u". Buscando en caché local..."_s;
    }
    // Reached only after a failed lookup. The business is checked again because the list may now
    // belong to another one.
    if (!*vivo || state_.idNegocio != idNegocio) co_return std::nullopt;
    co_return buscarEnLista(codigo);
}
