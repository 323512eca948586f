/*
 * Holds the credit accounts of one business's customers and employees in a single state object,
 * derives filtered lists and totals from it, and sends payments, vouchers and employee movements
 * to the repository. Changes to the state are made on a copy that then replaces the old one and is
 * announced through changed(). The writing methods go through escribir, which runs the write,
 * reloads the accounts and, where asked, looks the customer up again by phone. Since loads and
 * searches suspend and can overlap, counters taken before each wait decide afterwards whether an
 * answer still applies.
 */
#include "presentation/providers/creditos/creditos_provider.h"

#include <QtCore/QDebug>

#include <algorithm>

#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

CreditosProvider::CreditosProvider(CreditosRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

// Coroutines hold their own copy of this shared flag, so after a wait they can learn that the
// provider is gone without touching its members.
CreditosProvider::~CreditosProvider() { *vivo_ = false; }

void CreditosProvider::setState(CreditosState s) {
    state_ = std::move(s);
    emit changed();
}

// Counts operations in flight, because loads and searches overlap: isLoading must stay true until
// the last one ends, not the first.
void CreditosProvider::empezar() {
    ++enCurso_;
    CreditosState s = state_;
    s.isLoading = true;
    setState(std::move(s));
}

void CreditosProvider::terminar() { enCurso_ = std::max(0, enCurso_ - 1); }

// Drops the accounts and the selection of the previous business but keeps the search text, order
// and filter. The new generation makes answers still in flight for the old business be discarded,
// and they no longer count as running. It emits nothing itself; cargarCartera calls empezar soon
// after, which announces the new state.
void CreditosProvider::cambiarNegocio(const QString& idNegocio) {
    ++generation_;
    ++seleccion_;
    enCurso_ = 0;
    CreditosState s;
    s.idNegocio = idNegocio;
    s.searchQuery = state_.searchQuery;
    s.orden = state_.orden;
    s.filtroSemaforo = state_.filtroSemaforo;
    state_ = std::move(s);
}

// Unlike a change of business, this also returns the search text, order and filter to their
// defaults, and it notifies at once.
void CreditosProvider::limpiar() {
    ++generation_;
    ++seleccion_;
    enCurso_ = 0;
    setState(CreditosState{});
}

// The counter moves even when the selection is cleared, so a load already running will not replace
// this choice with its own match.
void CreditosProvider::seleccionarCliente(std::optional<CreditoCliente> cliente) {
    ++seleccion_;
    CreditosState s = state_;
    s.clienteSeleccionado = std::move(cliente);
    setState(std::move(s));
}

void CreditosProvider::setSearchQuery(QString query) {
    CreditosState s = state_;
    s.searchQuery = std::move(query);
    setState(std::move(s));
}

void CreditosProvider::setOrden(QString orden) {
    CreditosState s = state_;
    s.orden = std::move(orden);
    setState(std::move(s));
}

void CreditosProvider::setFiltroSemaforo(QString filtro) {
    CreditosState s = state_;
    s.filtroSemaforo = std::move(filtro);
    setState(std::move(s));
}

QList<CreditoCliente> CreditosProvider::clientesFiltrados() const {
    QList<CreditoCliente> out;
    out.reserve(state_.clientes.size());
    const QString q = state_.searchQuery.trimmed().toLower();
    const QString filtro = state_.filtroSemaforo;
    // Any other filter value, including an empty one, lets every account through.
    const bool porSemaforo = filtro == u"reciente"_s || filtro == u"moderada"_s || filtro == u"vencida"_s;
    for (const CreditoCliente& c : state_.clientes) {
        if (!q.isEmpty()) {
            bool coincide = c.clienteNombre.toLower().contains(q) ||
                            c.clienteTelefono.value_or(QString()).toLower().contains(q);
            // An account also matches by the folio of one of its debts or vouchers; both loops
            // stop at the first hit.
            for (int i = 0; !coincide && i < c.deudas.size(); ++i)
                coincide = c.deudas[i].folio.value_or(QString()).toLower().contains(q);
            for (int i = 0; !coincide && i < c.vales.size(); ++i)
                coincide = c.vales[i].folio.value_or(QString()).toLower().contains(q);
            if (!coincide) continue;
        }
        if (porSemaforo && c.semaforo().name() != filtro) continue;
        out.append(c);
    }
    const QString orden = state_.orden;
    if (orden == u"mayor_monto"_s || orden == u"menor_monto"_s) {
        // Each account's debt once, not on every comparison.
        QList<std::pair<double, int>> claves;
        claves.reserve(out.size());
        // Pairs each debt with its position in the filtered list. Debts 50, 200, 50 in mayor_monto
        // order give positions 1, 0, 2: the sort is stable, so equal debts keep their loaded
        // order.
        for (int i = 0; i < out.size(); ++i) claves.append({out[i].totalDeudaConsolidada(), i});
        const bool mayor = orden == u"mayor_monto"_s;
        std::stable_sort(claves.begin(), claves.end(),
                         [mayor](const auto& a, const auto& b) { return mayor ? a.first > b.first : a.first < b.first; });
        QList<CreditoCliente> ordenadas;
        ordenadas.reserve(out.size());
        for (const auto& [deuda, i] : claves) ordenadas.append(out[i]);
        return ordenadas;
    }
    std::stable_sort(out.begin(), out.end(), [&orden](const CreditoCliente& a, const CreditoCliente& b) {
        if (orden == u"nombre"_s) return a.clienteNombre.toLower() < b.clienteNombre.toLower();
        if (orden == u"telefono"_s) return a.clienteTelefono.value_or(QString()) < b.clienteTelefono.value_or(QString());
        // Any order not handled above falls back to the reference date, earliest first.
        return a.fechaReferencia < b.fechaReferencia;
    });
    return out;
}

QList<EmpleadoCartera> CreditosProvider::empleadosFiltrados() const {
    QList<EmpleadoCartera> out;
    const QString q = state_.searchQuery.trimmed().toLower();
    for (const EmpleadoCartera& e : state_.carteraEmpleados) {
        if (!q.isEmpty() && !e.nombre.toLower().contains(q) && !e.telefono.value_or(QString()).toLower().contains(q) &&
            !e.rol.value_or(QString()).toLower().contains(q))
            continue;
        out.append(e);
    }
    // Employees who owe come first, then the larger balance; ties keep their loaded order.
    std::stable_sort(out.begin(), out.end(), [](const EmpleadoCartera& a, const EmpleadoCartera& b) {
        if (a.tieneDeuda() != b.tieneDeuda()) return a.tieneDeuda();
        return a.saldo() > b.saldo();
    });
    return out;
}

// Sums all loaded accounts, whatever the search text or filter hides from the list.
double CreditosProvider::totalCarteraClientes() const {
    double total = 0;
    for (const CreditoCliente& c : state_.clientes) total += c.totalDeudaConsolidada();
    return total;
}

double CreditosProvider::totalCarteraEmpleados() const {
    double total = 0;
    // A negative balance counts as zero, so it cannot lower what others owe: balances of 100 and
    // -30 total 100, not 70.
    for (const EmpleadoCartera& e : state_.carteraEmpleados) total += std::max(0.0, e.saldo());
    return total;
}

double CreditosProvider::totalConsumosEmpleados() const {
    double total = 0;
    for (const EmpleadoCartera& e : state_.carteraEmpleados) total += e.totalConsumos();
    return total;
}

double CreditosProvider::totalPrestamosEmpleados() const {
    double total = 0;
    for (const EmpleadoCartera& e : state_.carteraEmpleados) total += e.totalPrestamos();
    return total;
}

int CreditosProvider::totalEmpleadosConDeuda() const {
    return int(std::count_if(state_.carteraEmpleados.begin(), state_.carteraEmpleados.end(),
                             [](const EmpleadoCartera& e) { return e.tieneDeuda(); }));
}

// Loads both account lists. A repository error is logged rather than thrown, and the lists already
// held stay in place. An id other than the current one switches the provider to that business
// first.
QCoro::Task<> CreditosProvider::cargarCartera(QString idNegocio) {
    if (idNegocio.isEmpty()) co_return;
    if (idNegocio != state_.idNegocio) cambiarNegocio(idNegocio);
    // Taken after the possible change of business, which raises the generation; read earlier, this
    // load would discard its own answer.
    const quint64 generation = generation_;
    const quint64 carga = ++cargaPedida_;
    const quint64 seleccion = seleccion_;
    const std::shared_ptr<bool> vivo = vivo_;
    empezar();
    QList<CreditoCliente> clientes;
    QList<EmpleadoCartera> empleados;
    bool ok = true;
    try {
        // Both answers go into locals, so if the second request fails the first is not applied
        // alone and the two lists stay from the same load.
        clientes = co_await repository_.getCarteraClientes(idNegocio);
        empleados = co_await repository_.getCarteraEmpleados(idNegocio);
    } catch (const std::exception& e) {
        ok = false;
        qDebug().noquote() << u"[CreditosProvider] Error al cargar la cartera: "_s + errorText(e);
    }
    // Returns without terminar because the change of generation already reset the count;
    // decrementing here would take away an operation of the new business.
    if (!*vivo || generation != generation_) co_return;
    terminar();
    CreditosState s = state_;
    s.isLoading = enCurso_ > 0;
    // Answers may arrive out of order. If loads 1 and 2 are running and 2 is applied first, 1 is
    // ignored when it arrives; if 2 fails, 1 can still be applied because cargaAplicada_ has not
    // advanced.
    if (ok && carga > cargaAplicada_) {
        cargaAplicada_ = carga;
        s.clientes = std::move(clientes);
        s.carteraEmpleados = std::move(empleados);
        // An account chosen while the load ran stays as chosen.
        if (s.clienteSeleccionado && seleccion == seleccion_) {
            const QString clave = s.clienteSeleccionado->clave;
            const auto it = std::find_if(s.clientes.begin(), s.clientes.end(),
                                         [&clave](const CreditoCliente& c) { return c.clave == clave; });
            // Points the selection at the freshly loaded account with the same clave, or clears it
            // when the new list has none.
            s.clienteSeleccionado = it == s.clientes.end() ? std::nullopt : std::optional<CreditoCliente>(*it);
        }
    }
    setState(std::move(s));
}

// Looks up one customer and makes the result the selection. A failed search returns nothing and
// leaves the selection alone, while a successful one that finds nobody clears it.
QCoro::Task<std::optional<CreditoCliente>> CreditosProvider::buscarClientePorTelefono(QString idNegocio,
                                                                                      QString telefono) {
    const quint64 generation = generation_;
    const quint64 busqueda = ++busquedaPedida_;
    const std::shared_ptr<bool> vivo = vivo_;
    empezar();
    std::optional<CreditoCliente> encontrado;
    bool ok = true;
    try {
        encontrado = co_await repository_.getClienteCreditoPorTelefono(idNegocio, telefono);
    } catch (const std::exception& e) {
        ok = false;
        qDebug().noquote() << u"[CreditosProvider] Error al buscar por teléfono: "_s + errorText(e);
    }
    if (!*vivo || generation != generation_) co_return std::nullopt;
    terminar();
    CreditosState s = state_;
    s.isLoading = enCurso_ > 0;
    // Only the latest search may change the selection. An older one still returns what it found to
    // its caller.
    if (ok && busqueda == busquedaPedida_) {
        // Counts as a choice, so a load started before this point keeps its hands off the new
        // selection.
        ++seleccion_;
        s.clienteSeleccionado = encontrado;
    }
    setState(std::move(s));
    co_return ok ? encontrado : std::nullopt;
}

// Common path of the writes. An error from the write is rethrown to the caller and skips the
// reload, whereas repository errors in the later reads are only logged, so a completed write is
// not reported as failed because of them.
QCoro::Task<> CreditosProvider::escribir(std::function<QCoro::Task<>()> escritura, QString idNegocio, Releer releer,
                                         QString telefono) {
    const std::shared_ptr<bool> vivo = vivo_;
    emit changed();
    try {
        co_await escritura();
    } catch (...) {
        if (*vivo) emit changed();
        throw;
    }
    // The write did succeed, so the caller still gets its result even though there is no provider
    // left to refresh.
    if (!*vivo) co_return;
    co_await cargarCartera(idNegocio);
    if (*vivo && releer == Releer::seleccion) {
        // Read after the reload, which may have replaced or cleared the selection. With no
        // selection the phone is empty and the lookup below is skipped.
        const std::optional<CreditoCliente>& sel = state_.clienteSeleccionado;
        telefono = sel ? sel->clienteTelefono.value_or(QString()) : QString();
    }
    if (*vivo && releer != Releer::nada && !telefono.trimmed().isEmpty())
        co_await buscarClientePorTelefono(idNegocio, telefono);
    if (*vivo) emit changed();
}

QCoro::Task<ResultadoAbonoCredito> CreditosProvider::registrarAbonoGeneralCliente(CreditoCliente cliente,
                                                                                  CreditosRepository::Abono abono) {
    ResultadoAbonoCredito r;
    // Captures by reference are valid here because this coroutine's frame, with r and the
    // parameters, stays alive while escribir is awaited. The other writes rely on the same order:
    // await first, then return the filled result.
    std::function<QCoro::Task<>()> escritura = [&]() -> QCoro::Task<> {
        r = co_await repository_.registrarAbonoGeneralCliente(cliente, abono);
    };
    const QString telefono = cliente.clienteTelefono.value_or(QString());
    // Looks up by the customer's own phone rather than the current selection, so this customer
    // ends up selected if found, even when another was selected before. Without a phone only the
    // lists are reloaded.
    co_await escribir(std::move(escritura), abono.idNegocio, Releer::telefono, telefono);
    co_return r;
}

QCoro::Task<ResultadoAbonoCredito> CreditosProvider::registrarAbonoValeCliente(QString concepto, QString idVale,
                                                                               CreditosRepository::Abono abono) {
    ResultadoAbonoCredito r;
    std::function<QCoro::Task<>()> escritura = [&]() -> QCoro::Task<> {
        r = co_await repository_.registrarAbonoValeCliente(concepto, idVale, abono);
    };
    // The arguments carry no phone, so the refresh follows whichever customer is selected once the
    // lists are reloaded.
    co_await escribir(std::move(escritura), abono.idNegocio, Releer::seleccion);
    co_return r;
}

QCoro::Task<ResultadoAbonoCredito> CreditosProvider::registrarAbonoCliente(QString idVenta,
                                                                           CreditosRepository::Abono abono) {
    ResultadoAbonoCredito r;
    std::function<QCoro::Task<>()> escritura = [&]() -> QCoro::Task<> {
        r = co_await repository_.registrarAbonoCliente(idVenta, abono);
    };
    co_await escribir(std::move(escritura), abono.idNegocio, Releer::seleccion);
    co_return r;
}

QCoro::Task<ValeCliente> CreditosProvider::crearValeCliente(CreditosRepository::NuevoVale vale) {
    ValeCliente nuevo;
    std::function<QCoro::Task<>()> escritura = [&]() -> QCoro::Task<> {
        nuevo = co_await repository_.crearValeCliente(vale);
    };
    // The phone comes from the voucher itself, so the customer it was created for can become the
    // selection without having been selected before.
    co_await escribir(std::move(escritura), vale.idNegocio, Releer::telefono, vale.telefonoCliente);
    co_return nuevo;
}

QCoro::Task<> CreditosProvider::actualizarLimiteCreditoCliente(QString idCliente, QString idNegocio, double limite) {
    std::function<QCoro::Task<>()> escritura = [&]() -> QCoro::Task<> {
        co_await repository_.actualizarLimiteCreditoCliente(idCliente, idNegocio, limite);
    };
    co_await escribir(std::move(escritura), idNegocio, Releer::seleccion);
}

QCoro::Task<CreditoEmpleado> CreditosProvider::registrarMovimientoEmpleado(
    CreditosRepository::MovimientoEmpleado movimiento) {
    CreditoEmpleado m;
    std::function<QCoro::Task<>()> escritura = [&]() -> QCoro::Task<> {
        m = co_await repository_.registrarMovimientoEmpleado(movimiento);
    };
    // Reloading the accounts already brings the employees' list up to date, so no customer lookup
    // follows.
    co_await escribir(std::move(escritura), movimiento.idNegocio, Releer::nada);
    co_return m;
}

QCoro::Task<> CreditosProvider::eliminarMovimientoEmpleado(QString idCredito, QString idNegocio) {
    std::function<QCoro::Task<>()> escritura = [&]() -> QCoro::Task<> {
        co_await repository_.eliminarMovimientoEmpleado(idCredito, idNegocio);
    };
    co_await escribir(std::move(escritura), idNegocio, Releer::nada);
}
