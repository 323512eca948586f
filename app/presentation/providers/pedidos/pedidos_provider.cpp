/*
 * Loads pages of orders for the current business or fleet into state_ and answers the questions
 * the orders screen asks about them. Setters and coroutines copy state_, edit the copy and usually
 * publish it through setState(), which emits changed(). Loads go through cargar(), and whatever
 * makes pending loads obsolete raises scope_, so their results are discarded on return. start()
 * runs first, loading page one and then polling if the selected day is today; stop() ends that.
 * The list and most counters are computed on demand and cached in d_, which sincronizar() checks
 * against state_ before each use.
 */
#include "presentation/providers/pedidos/pedidos_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>

#include "core/utils/clock.h"
#include "core/utils/qt_periodic_timer.h"
#include "domain/repositories/cortes_caja_repository.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/ventas/ventas_provider.h"

using namespace Qt::StringLiterals;
using PedidosTabX::abierto;
using PedidosTabX::tieneVehiculo;

namespace {

QString textoWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Both times are converted to local time before the dates are compared. On a device at UTC-6,
// 03:00 UTC is 21:00 of the day before, so it shares a day with that morning and not with the next
// one.
bool mismoDia(const QDateTime& a, const QDateTime& b) { return a.toLocalTime().date() == b.toLocalTime().date(); }

// Absent, empty and spaces-only text all count as blank.
bool blanco(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

// The fields a poll compares, position by position.
bool igualesParaPoll(const QList<Venta>& a, const QList<Venta>& b) {
    // A different size settles it; after that position matters, so the same orders in another
    // sequence count as a change.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Venta& x = a[i];
        const Venta& y = b[i];
        // A poll in which only some other field differs is discarded by cargar(), so a field that
        // must refresh through polling has to be compared here.
        if (x.idVenta != y.idVenta || x.estadoVenta != y.estadoVenta || x.estadoPedido != y.estadoPedido ||
            x.montoPagado != y.montoPagado || x.metodoPago != y.metodoPago || x.total != y.total)
            return false;
    }
    return true;
}

// The delivery test of the only-to-charge toggle (the fee counts, as in the tab).
bool envioPorCobrar(const Venta& v) {
    if (v.tipoEntrega == TipoEntrega::domicilio) return true;
    // A takeaway order needs one sign of delivery: the subtype, an address id or a fee. One with
    // only a fee of 25 is a delivery here but not in envioContado().
    return v.tipoEntrega == TipoEntrega::llevar &&
           (v.subTipoEntrega.value_or(QString()) == u"domicilio"_s || (v.idDireccion && !v.idDireccion->isEmpty()) ||
            v.costoEnvio > 0);
}

// The delivery test of the counters (the address snapshot counts, the fee does not).
bool envioContado(const Venta& v) {
    if (v.tipoEntrega == TipoEntrega::domicilio) return true;
    // The reverse case of envioPorCobrar(): a takeaway order whose only sign is an address
    // snapshot is a delivery here and not there.
    return v.tipoEntrega == TipoEntrega::llevar &&
           (v.subTipoEntrega.value_or(QString()) == u"domicilio"_s || (v.idDireccion && !v.idDireccion->isEmpty()) ||
            (v.direccionEntregaSnapshot && !v.direccionEntregaSnapshot->isEmpty()));
}

// What one order adds to totalDelDia(). A paid order of 250 with a fee of 30 adds 220, since the
// fee is left out; paid by credit with 100 handed over, it adds 100. An order awaiting payment
// adds what was paid in advance, never less than 0, and any other status adds nothing.
double montoDelDia(const Venta& v) {
    if (v.estadoVenta == EstadoVenta::pagada)
        return v.metodoPago == MetodoPago::credito ? v.montoPagado : v.total - v.costoEnvio;
    if (v.estadoVenta == EstadoVenta::pendientePago) return v.montoPagado > 0 ? v.montoPagado : 0;
    return 0;
}

// The session's side of the comparison made in totalDelDia(), where it is weighed against the sum
// of the orders.
double totalesCorte(const CorteCaja& c) { return c.totalEfectivo + c.totalTarjeta + c.totalTransferencia; }

// What the search looks in: folio, customer, phone and table, in lower case, apart
// so that no search matches across two of them.
QString claveDeBusqueda(const Venta& v) {
    // A control character that nobody types in a search. Without it, folio "A12" followed by the
    // name "3 Luis" would match a search for "a123".
    const QChar sep(0x1F);
    return (v.folio + sep + v.nombreClienteMostrador.value_or(QString()) + sep + v.telefonoCliente.value_or(QString()) +
            sep + v.nombreMesa.value_or(QString()))
        .toLower();
}

}  // namespace

PedidosProvider::PedidosProvider(VentasRepository& repository, VentasProvider* ventas,
                                 std::unique_ptr<PeriodicTimer> timer, QObject* parent)
    : QObject(parent), repository_(repository), ventasProvider_(ventas), timer_(std::move(timer)) {
    // Every other method uses timer_ without testing it, so it must never stay null.
    if (!timer_) timer_ = std::make_unique<QtPeriodicTimer>();
    state_.fechaSeleccionada = Clock::now();
    // Without a VentasProvider nothing is connected and onVentasChanged() never runs. With one, Qt
    // drops the connection when either object is destroyed.
    if (ventasProvider_) connect(ventasProvider_, &VentasProvider::changed, this, &PedidosProvider::onVentasChanged);
}

// Members are destroyed in reverse order, state_ before timer_, so the timer is stopped while
// everything its callback touches still exists.
PedidosProvider::~PedidosProvider() { timer_->stop(); }

bool PedidosProvider::polling() const { return timer_->isActive(); }

// Emits even if nothing changed, so callers test for equality first where it matters. The argument
// replaces the whole state: a copy taken before a co_await would undo whatever changed meanwhile,
// which is why the coroutines copy state_ again after resuming.
void PedidosProvider::setState(PedidosState s) {
    state_ = std::move(s);
    emit changed();
}

void PedidosProvider::onVentasChanged() {
    // Once per order created or saved on this device: the flow ends in "ok".
    const bool lista = ventasProvider_->state().status == VentaFlowStatus::ok;
    // Only the step into "ok" counts. Two notices in a row with status ok give one refresh, and
    // the status must leave ok before another can follow.
    const bool nueva = lista && !ventaLista_;
    ventaLista_ = lista;
    // The task is not awaited: a QCoro coroutine starts at once and runs on after its Task object
    // is gone. Without a scope the event is spent, not kept for later.
    if (nueva && hayScope()) refresh();
}

bool PedidosProvider::hayScope() const {
    // Only the id of the active kind counts, and an empty id is the same as none.
    return state_.esFlotilla ? (state_.idFlotilla && !state_.idFlotilla->isEmpty())
                             : (state_.idNegocio && !state_.idNegocio->isEmpty());
}

void PedidosProvider::programarEstadisticas() {
    // Covers the first load only. Once there are statistics, refresh() is what renews them.
    if (!hayAutolavado() || state_.estadisticasLavado) return;
    QPointer<PedidosProvider> self(this);
    // Deferred to the event loop because syncCatalogo() calls this before publishing its copy of
    // the state. A direct call would set cargandoEstadisticas in state_ at once, and that copy
    // would then overwrite it.
    QTimer::singleShot(0, this, [self] {
        if (self) self->cargarEstadisticasLavado(false);
    });
}

QCoro::Task<> PedidosProvider::cargar(Modo modo, bool forzarLoading) {
    if (!hayScope()) co_return;
    QPointer<PedidosProvider> self(this);
    // Taken before the first suspension and compared after it; a difference means the answer
    // belongs to something no longer shown.
    const quint64 tag = scope_;
    if (forzarLoading) {
        PedidosState s = state_;
        s.status = PedidosStatus::loading;
        setState(std::move(s));
    }
    const bool poll = modo == Modo::polling;
    // A poll reads again from the top as many orders as are loaded, and at least one page: 600
    // loaded asks for 600, 40 loaded asks for 250. Changes in later pages are seen that way too.
    const int limit = poll ? std::max<int>(kPagina, int(state_.ventas.size())) : kPagina;
    const int offset = poll ? 0 : state_.offset;
    const QDate dia = state_.fechaSeleccionada.toLocalTime().date();
    // Stays empty on failure, which keeps a failed request apart from a day without orders.
    std::optional<QList<Venta>> fetched;
    QString fallo;
    try {
        if (state_.esFlotilla)
            fetched = co_await repository_.getHistorialPaginadoFlotilla(*state_.idFlotilla, dia, state_.idOperador,
                                                                       limit, offset);
        else
            fetched = co_await repository_.getHistorialPaginado(*state_.idNegocio, dia, limit, offset);
    } catch (const std::exception& e) {
        // Only the text is kept here, so that the check on the tag below also covers failures: an
        // error from an abandoned scope is not shown either.
        fallo = textoWhat(e);
    }
    // Issued for another scope, day or operator: dropped.
    if (!self || tag != scope_) co_return;
    // Copied after the wait, so a tab, filter or search changed during the request survives.
    PedidosState s = state_;
    if (fetched) {
        if (modo == Modo::siguientePagina) {
            // New orders arriving at the top push the others down, so a page can overlap the one
            // before. After 3 new orders, offset 250 brings back the last 3 already loaded, and
            // they are skipped here.
            QSet<QString> cargados;
            for (const Venta& v : s.ventas) cargados.insert(v.idVenta);
            for (const Venta& v : *fetched)
                if (!cargados.contains(v.idVenta)) s.ventas.append(v);
            // Judged by what was received, not by what was appended: 250 received with 3 repeated
            // still means there may be more, while 247 appended would end the paging early.
            s.hayMas = fetched->size() >= kPagina;
        } else if (poll) {
            // The fresh orders go first, then the loaded ones the answer did not include, so the
            // list does not shrink. With 250 loaded and 2 new ones, the answer holds the 2 and 248
            // old ones; the 2 pushed off the end are appended, giving 252.
            QList<Venta> nueva = *fetched;
            QSet<QString> vistos;
            for (const Venta& v : *fetched) vistos.insert(v.idVenta);
            for (const Venta& v : state_.ventas)
                if (!vistos.contains(v.idVenta)) nueva.append(v);
            // Nothing that the list shows changed: no new list, no notice.
            if (igualesParaPoll(nueva, state_.ventas)) co_return;
            s.ventas = std::move(nueva);
        } else {
            s.ventas = std::move(*fetched);
            // A page of exactly 250 counts as having a successor. If there is none, the next
            // request comes back empty and ends the paging.
            s.hayMas = s.ventas.size() >= kPagina;
        }
        s.error.reset();
        s.status = PedidosStatus::loaded;
    } else {
        qWarning().noquote() << u"[PedidosProvider] Error al cargar pedidos: "_s + fallo;
        s.error = fallo;
        // A failed poll leaves the status and the list as they were and only records the error
        // text.
        if (!poll) s.status = PedidosStatus::error;
    }
    setState(std::move(s));
    // After publishing, because whether statistics are wanted can depend on the orders just
    // loaded.
    if (fetched) programarEstadisticas();
}

QCoro::Task<> PedidosProvider::poll() {
    // Set before the first suspension, so the next tick already sees it. cargar() turns standard
    // exceptions into state, so the reset below is reached after a failed request as well.
    pollEnCurso_ = true;
    QPointer<PedidosProvider> self(this);
    co_await cargar(Modo::polling, false);
    if (self) pollEnCurso_ = false;
}

void PedidosProvider::tick() {
    // A tick that is skipped is not queued: if a poll takes 20 s, the tick at 15 s is lost and the
    // one at 30 s polls again.
    if (pollEnCurso_ || !hayScope()) return;
    poll();
}

QCoro::Task<> PedidosProvider::start(QString id, bool esFlotilla, std::optional<QString> idOperador) {
    QPointer<PedidosProvider> self(this);
    // A reference into state_, good only until state_ is replaced below; the tests that need the
    // former id come before that.
    const std::optional<QString>& actual = state_.esFlotilla ? state_.idFlotilla : state_.idNegocio;
    // Starting the same scope again with orders on screen reloads quietly, without the loading
    // status. An empty list does not count as a repeat, which setFechaSeleccionada() relies on
    // after clearing it.
    const bool repite = state_.esFlotilla == esFlotilla && actual == id && state_.idOperador == idOperador &&
                        !state_.ventas.isEmpty();
    PedidosState s = state_;
    if (esFlotilla) {
        s.idFlotilla = id;
        s.idNegocio.reset();
        s.idOperador = idOperador;
    } else {
        s.idNegocio = id;
        s.idFlotilla.reset();
        s.idOperador.reset();
    }
    s.esFlotilla = esFlotilla;
    s.offset = 0;
    if (!repite) {
        // Another scope: nothing of the former one stays to be acted on.
        ++scope_;
        pollEnCurso_ = false;
        if (actual != id || state_.esFlotilla != esFlotilla) s.ventas.clear();
    }
    // No tick may run before the first page is in.
    timer_->stop();
    // Stored without a notice; cargar() announces it, at once with the loading status or, for a
    // repeat, together with the result.
    state_ = std::move(s);
    const quint64 tag = scope_;
    co_await cargar(Modo::primeraPagina, !repite);
    // Another scope or day, or stop(), took over during the load, so this call must not start the
    // timer.
    if (!self || tag != scope_) co_return;
    // Past days are not polled. This is also reached after a failed first load, so polling goes on
    // trying.
    if (mismoDia(state_.fechaSeleccionada, Clock::now())) {
        timer_->start(std::chrono::milliseconds(kPollingMs), [self] {
            if (self) self->tick();
        });
    }
}

// Builds a blank state and carries over what should outlive the scope: the view choices and what
// the catalogue gave. Scope, orders, error, sessions and statistics fall back to their defaults. A
// new field of PedidosState is lost here unless it is copied too.
void PedidosProvider::stop() {
    timer_->stop();
    ++scope_;
    pollEnCurso_ = false;
    PedidosState s;
    s.fechaSeleccionada = Clock::now();
    s.tab = state_.tab;
    s.filtroTexto = state_.filtroTexto;
    s.soloPorCobrar = state_.soloPorCobrar;
    s.filtroRepartidor = state_.filtroRepartidor;
    s.filtroTipoServicio = state_.filtroTipoServicio;
    s.corteElegidoPorUsuario = state_.corteElegidoPorUsuario;
    s.periodoLavado = state_.periodoLavado;
    s.idsProductosAutolavado = state_.idsProductosAutolavado;
    s.idsProductosBarberia = state_.idsProductosBarberia;
    s.idsProductosOtros = state_.idsProductosOtros;
    s.catalogoTieneAutolavado = state_.catalogoTieneAutolavado;
    s.catalogoTieneBarberia = state_.catalogoTieneBarberia;
    setState(std::move(s));
}

// Goes back to the first page while the present list stays on screen and the status is not set to
// loading. The result replaces the list, so 600 loaded orders become at most 250. The timer is
// left alone.
QCoro::Task<> PedidosProvider::refresh() {
    PedidosState s = state_;
    s.offset = 0;
    s.hayMas = true;
    state_ = std::move(s);
    // Runs alongside the reload. It comes after state_ is stored because it writes its own flag
    // into state_ straight away.
    if (hayAutolavado()) cargarEstadisticasLavado(true);
    co_await cargar(Modo::primeraPagina, false);
}

QCoro::Task<> PedidosProvider::cargarSiguientePagina() {
    // cargandoMas is set before the wait, so repeated requests while scrolling lead to a single
    // load.
    if (state_.status == PedidosStatus::loading || state_.cargandoMas || !state_.hayMas || !hayScope()) co_return;
    QPointer<PedidosProvider> self(this);
    const quint64 tag = scope_;
    PedidosState s = state_;
    s.cargandoMas = true;
    // cargar() reads the offset from state_, so it has to be stored before the call: 0, then 250,
    // then 500.
    s.offset += kPagina;
    setState(std::move(s));
    co_await cargar(Modo::siguientePagina, false);
    if (!self || tag != scope_) co_return;
    PedidosState t = state_;
    t.cargandoMas = false;
    setState(std::move(t));
}

QCoro::Task<> PedidosProvider::setFechaSeleccionada(QDateTime fecha) {
    // Without a scope the date is stored even when the day is the same; there is nothing to
    // reload.
    if (mismoDia(fecha, state_.fechaSeleccionada) && hayScope()) co_return;
    PedidosState s = state_;
    s.fechaSeleccionada = fecha;
    // A session belongs to one day, so neither the selection nor the user's choice carries over.
    s.corteElegidoPorUsuario = false;
    s.idCorteSeleccionado.reset();
    s.offset = 0;
    s.hayMas = true;
    // Besides hiding the former day, the empty list makes start() treat this as a new scope and
    // show the loading status.
    s.ventas.clear();
    ++scope_;
    pollEnCurso_ = false;
    if (s.esFlotilla && s.idFlotilla) {
        // Copied out before s is moved into state_, which start() needs to find already holding
        // the new day. start() is used instead of cargar() because it also decides whether this
        // day is polled.
        const QString id = *s.idFlotilla;
        const std::optional<QString> op = s.idOperador;
        state_ = std::move(s);
        co_await start(id, true, op);
    } else if (!s.esFlotilla && s.idNegocio) {
        const QString id = *s.idNegocio;
        state_ = std::move(s);
        co_await start(id);
    } else {
        setState(std::move(s));
    }
}

QCoro::Task<> PedidosProvider::setFiltroOperador(std::optional<QString> idOperador) {
    if (idOperador == state_.idOperador) co_return;
    PedidosState s = state_;
    s.idOperador = idOperador;
    s.offset = 0;
    s.hayMas = true;
    s.ventas.clear();
    // Same reset as for a new day, but the timer is left as it is: cargar() reads the operator
    // from state_ each time, so later polls follow the new one.
    ++scope_;
    pollEnCurso_ = false;
    state_ = std::move(s);
    co_await cargar(Modo::primeraPagina, true);
}

void PedidosProvider::setTab(PedidosTab tab) {
    if (tab == state_.tab) return;
    PedidosState s = state_;
    s.tab = tab;
    // The courier filter acts only on the envios tab; clearing it on leaving keeps it from coming
    // back unnoticed on the next visit.
    if (tab != PedidosTab::envios) s.filtroRepartidor.reset();
    setState(std::move(s));
}

void PedidosProvider::setFiltroTexto(const QString& texto) {
    if (texto == state_.filtroTexto) return;
    PedidosState s = state_;
    // Kept as typed; sincronizar() trims and lower-cases its own copy for the search.
    s.filtroTexto = texto;
    setState(std::move(s));
}

void PedidosProvider::toggleSoloPorCobrar() {
    PedidosState s = state_;
    s.soloPorCobrar = !s.soloPorCobrar;
    setState(std::move(s));
}

void PedidosProvider::setCorteSeleccionado(std::optional<QString> idCorte) {
    if (idCorte == state_.idCorteSeleccionado) {
        // Choosing what is already selected shows nothing new, so no notice is sent, but the
        // choice is recorded: from now on cargarCortesDelDia() does not swap it for the open
        // session while it is still listed.
        state_.corteElegidoPorUsuario = true;
        return;
    }
    PedidosState s = state_;
    s.corteElegidoPorUsuario = true;
    s.idCorteSeleccionado = idCorte;
    setState(std::move(s));
}

void PedidosProvider::setFiltroRepartidor(std::optional<QString> repartidor) {
    PedidosState s = state_;
    // Works as a switch: choosing the active courier again removes the filter.
    if (repartidor == s.filtroRepartidor) s.filtroRepartidor.reset();
    else s.filtroRepartidor = repartidor;
    setState(std::move(s));
}

void PedidosProvider::setFiltroTipoServicio(FiltroTipoServicio tipo) {
    PedidosState s = state_;
    s.filtroTipoServicio = tipo == s.filtroTipoServicio ? FiltroTipoServicio::todos : tipo;
    setState(std::move(s));
}

void PedidosProvider::setPeriodoLavado(PeriodoMedicionLavado periodo) {
    if (periodo == state_.periodoLavado) return;
    PedidosState s = state_;
    s.periodoLavado = periodo;
    setState(std::move(s));
}

QCoro::Task<> PedidosProvider::cargarCortesDelDia(CortesCajaRepository& cortes, QString idNegocio,
                                                  std::optional<QString> idUsuario, bool esAdmin) {
    QPointer<PedidosProvider> self(this);
    const quint64 tag = scope_;
    PedidosState s = state_;
    s.cargandoCortes = true;
    setState(std::move(s));
    if (esAdmin) idUsuario.reset();
    std::optional<QList<CorteCaja>> lista;
    try {
        lista = co_await cortes.getCortesDelDia(state_.fechaSeleccionada.toLocalTime().date(), idNegocio, idUsuario);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[PedidosProvider] Error cargando cortes del día: "_s + textoWhat(e);
    }
    if (!self) co_return;
    PedidosState t = state_;
    // Cleared even when the answer is dropped or the request failed. After a failure the former
    // sessions and the selection remain.
    t.cargandoCortes = false;
    // Sessions of a day that is no longer shown are not kept.
    if (lista && tag == scope_) {
        t.cortesDelDia = *lista;
        const bool sigueListado =
            t.idCorteSeleccionado && std::any_of(lista->begin(), lista->end(), [&](const CorteCaja& c) {
                return c.idCorte == *t.idCorteSeleccionado;
            });
        // Selects for the user only if they have not chosen, or if their session is no longer
        // listed. A chosen "no session" is respected. The first open one in list order wins: with
        // A closed, B and C open, B is taken. With none open there is no selection, and
        // pasaCorte() lets every order through.
        if (!t.corteElegidoPorUsuario || (t.idCorteSeleccionado && !sigueListado)) {
            t.idCorteSeleccionado.reset();
            for (const CorteCaja& c : *lista)
                if (c.estado == CorteCajaEstado::abierta) {
                    t.idCorteSeleccionado = c.idCorte;
                    break;
                }
        }
    }
    setState(std::move(t));
}

void PedidosProvider::syncCatalogo(const QList<Producto>& productos, const QList<Categoria>& categorias) {
    QSet<QString> catLavado, catBarberia;
    for (const Categoria& c : categorias) {
        if (c.esAutolavado()) catLavado.insert(c.idCategoria);
        if (c.esBarberia()) catBarberia.insert(c.idCategoria);
    }
    QSet<QString> lavado, barberia, otros;
    for (const Producto& p : productos) {
        // A missing category becomes an empty id, which the tests below exclude so that it cannot
        // match a category whose own id is empty.
        const QString cat = p.idCategoria.value_or(QString());
        // A product belongs by its own flag or through its category, and may end up in both sets;
        // otros takes those that are in neither.
        if (p.esAutolavado() || (!cat.isEmpty() && catLavado.contains(cat))) lavado.insert(p.id);
        if (p.esBarberia() || (!cat.isEmpty() && catBarberia.contains(cat))) barberia.insert(p.id);
    }
    for (const Producto& p : productos)
        if (!lavado.contains(p.id) && !barberia.contains(p.id)) otros.insert(p.id);
    // A category is enough, even without products in it.
    const bool tieneLavado = !lavado.isEmpty() || !catLavado.isEmpty();
    const bool tieneBarberia = !barberia.isEmpty() || !catBarberia.isEmpty();
    // An unchanged catalogue sends no notice.
    if (lavado == state_.idsProductosAutolavado && barberia == state_.idsProductosBarberia &&
        otros == state_.idsProductosOtros && tieneLavado == state_.catalogoTieneAutolavado &&
        tieneBarberia == state_.catalogoTieneBarberia)
        return;
    PedidosState s = state_;
    s.idsProductosAutolavado = std::move(lavado);
    s.idsProductosBarberia = std::move(barberia);
    s.idsProductosOtros = std::move(otros);
    s.catalogoTieneAutolavado = tieneLavado;
    s.catalogoTieneBarberia = tieneBarberia;
    // Stored before the test below, since hayAutolavado() and hayBarberia() read state_ and must
    // see the new catalogue.
    state_ = std::move(s);
    PedidosState t = state_;
    if ((t.filtroTipoServicio == FiltroTipoServicio::autolavado && !hayAutolavado()) ||
        (t.filtroTipoServicio == FiltroTipoServicio::barberia && !hayBarberia()))
        t.filtroTipoServicio = FiltroTipoServicio::todos;
    programarEstadisticas();
    setState(std::move(t));
}

QCoro::Task<> PedidosProvider::cargarEstadisticasLavado(bool force) {
    // Statistics exist for a business only, and one request runs at a time, even when forced.
    if (state_.esFlotilla || !state_.idNegocio || state_.idNegocio->isEmpty() || !hayAutolavado() ||
        state_.cargandoEstadisticas)
        co_return;
    // Statistics under 60 s old are reused unless forced. The time is recorded only on success, so
    // a failure does not hold back the next try.
    if (!force && state_.estadisticasCargadasEn &&
        state_.estadisticasCargadasEn->msecsTo(Clock::now()) < 60 * 1000)
        co_return;
    QPointer<PedidosProvider> self(this);
    const QString idNegocio = *state_.idNegocio;
    PedidosState s = state_;
    s.cargandoEstadisticas = true;
    state_ = std::move(s);
    std::optional<EstadisticaTiempoLavado> stats;
    try {
        stats = co_await repository_.getEstadisticasTiempoLavado(idNegocio);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[PedidosProvider] Error cargando estadísticas de lavado: "_s + textoWhat(e);
    }
    if (!self) co_return;
    PedidosState t = state_;
    t.cargandoEstadisticas = false;
    // Checked by business and not by scope_: the request carries no day, so the answer still holds
    // after a change of date.
    if (stats && t.idNegocio == idNegocio) {
        t.estadisticasLavado = stats;
        t.estadisticasCargadasEn = Clock::now();
    }
    setState(std::move(t));
}

QCoro::Task<> PedidosProvider::transferirVentaMesa(QString idVenta, std::optional<QString> idMesa,
                                                   std::optional<QString> idCliente,
                                                   std::optional<QString> nombreCliente,
                                                   std::optional<QString> telefonoCliente) {
    QPointer<PedidosProvider> self(this);
    // The repository takes the customer before the table, the reverse of this method. Both have
    // the same type, so the compiler would not notice a swap.
    co_await repository_.transferirPedidoMesa(idCliente, idMesa, idVenta, nombreCliente, telefonoCliente);
    // Reached only on success; an exception leaves through the co_await above and nothing is
    // reloaded.
    if (self) co_await refresh();
}

QCoro::Task<> PedidosProvider::cancelarVenta(QString idVenta) {
    if (state_.esFlotilla || !state_.idNegocio || state_.idNegocio->isEmpty())
        throw std::runtime_error("No hay un negocio activo para cancelar el pedido.");
    QPointer<PedidosProvider> self(this);
    const std::optional<QString> motivo = u"Liberación de mesa"_s;
    co_await repository_.cancelarPedido(*state_.idNegocio, idVenta, motivo);
    if (self) co_await refresh();
}

QCoro::Task<Venta> PedidosProvider::actualizarPropinaVenta(QString idVenta, double nuevoTotal, double propina,
                                                         std::optional<QString> idBeneficiario) {
    QPointer<PedidosProvider> self(this);
    // The tip goes before the total here, the other way round from this method's parameters, and
    // both are doubles.
    Venta v = co_await repository_.actualizarPropinaVenta(idVenta, propina, nuevoTotal, std::move(idBeneficiario));
    // Awaited, so the caller resumes with the list already reloaded. A standard exception in the
    // reload ends up in the state, and the updated order is returned all the same.
    if (self) co_await refresh();
    co_return v;
}

QCoro::Task<bool> PedidosProvider::cambiarMetodoPago(QString idVenta, MetodoPago metodo) {
    QPointer<PedidosProvider> self(this);
    QString fallo;
    bool ok = false;
    try {
        co_await repository_.actualizarMetodoPagoVenta(idVenta, metodo);
        ok = true;
    } catch (const std::exception& e) {
        fallo = textoWhat(e);
    }
    // The payment method was changed, or not, whether or not the provider still exists, so the
    // outcome is reported either way.
    if (!self) co_return ok;
    PedidosState s = state_;
    if (ok) {
        // Patches the loaded order instead of reloading. Iterating by mutable reference detaches
        // the shared list, so it gets a buffer of its own, and that is how sincronizar() notices
        // the change.
        for (Venta& v : s.ventas)
            if (v.idVenta == idVenta) v = v.copyWith({.metodoPago = metodo});
    } else {
        s.error = fallo;
    }
    setState(std::move(s));
    co_return ok;
}

// Derived values --------------------------------------------------------------

bool PedidosProvider::ventaTieneAutolavado(const Venta& v) const {
    // A vehicle on the order is enough, even before the catalogue has been synchronised.
    if (tieneVehiculo(v)) return true;
    for (const DetalleVenta& d : v.detalles)
        if (d.idProducto && state_.idsProductosAutolavado.contains(*d.idProducto)) return true;
    return false;
}

// Rests on the catalogue alone, so no order matches until syncCatalogo() has supplied the ids.
bool PedidosProvider::ventaTieneBarberia(const Venta& v) const {
    for (const DetalleVenta& d : v.detalles)
        if (d.idProducto && state_.idsProductosBarberia.contains(*d.idProducto)) return true;
    return false;
}

bool PedidosProvider::ventaTieneProductos(const Venta& v) const {
    const bool vehiculo = tieneVehiculo(v);
    // An order without lines counts as a product sale unless it has a vehicle.
    if (v.detalles.isEmpty()) return !vehiculo;
    for (const DetalleVenta& d : v.detalles) {
        // A line without a product id is taken as part of the service when there is a vehicle, and
        // as a product otherwise. The loop goes on, since a later line, such as a drink, can still
        // make the order match.
        if (!d.idProducto) {
            if (!vehiculo) return true;
            continue;
        }
        if (!state_.idsProductosAutolavado.contains(*d.idProducto) &&
            !state_.idsProductosBarberia.contains(*d.idProducto))
            return true;
    }
    return false;
}

// The types overlap: an order with a wash and a drink matches both autolavado and productos, so
// the counts per type can add up to more than the list.
bool PedidosProvider::matchesTipo(const Venta& v, FiltroTipoServicio tipo) const {
    switch (tipo) {
    case FiltroTipoServicio::todos: return true;
    case FiltroTipoServicio::productos: return ventaTieneProductos(v);
    case FiltroTipoServicio::autolavado: return ventaTieneAutolavado(v);
    case FiltroTipoServicio::barberia: return ventaTieneBarberia(v);
    }
    return true;
}

bool PedidosProvider::hayAutolavado() const {
    // The stored flag spares the scan. The orders are looked at because one with a vehicle can be
    // loaded before the catalogue is.
    if (state_.catalogoTieneAutolavado) return true;
    return std::any_of(state_.ventas.begin(), state_.ventas.end(),
                       [this](const Venta& v) { return ventaTieneAutolavado(v); });
}

bool PedidosProvider::hayBarberia() const {
    if (state_.catalogoTieneBarberia) return true;
    return std::any_of(state_.ventas.begin(), state_.ventas.end(),
                       [this](const Venta& v) { return ventaTieneBarberia(v); });
}

bool PedidosProvider::pasaCorte(const Venta& v) const {
    if (!state_.idCorteSeleccionado) return true;
    // An unpaid order passes whichever session is selected. A paid one without a session fails as
    // soon as one is.
    return v.idCorte == state_.idCorteSeleccionado || v.estadoVenta == EstadoVenta::pendientePago;
}

bool PedidosProvider::pasaRepartidor(const Venta& v, const std::optional<QString>& filtro) const {
    if (!filtro) return true;
    // Unassigned means neither name nor id: an order with only a courier id is not in this group.
    if (*filtro == kSinAsignar) return blanco(v.nombreRepartidor) && blanco(v.idRepartidor);
    // Outer spaces and case are ignored, so " Ana" and "ana" are the same courier.
    return v.nombreRepartidor.value_or(QString()).trimmed().toLower() == filtro->trimmed().toLower();
}

bool PedidosProvider::pasaSoloPorCobrar(const Venta& v) const {
    if (!state_.soloPorCobrar) return true;
    const bool porCobrar = v.estadoVenta == EstadoVenta::pendientePago;
    // A delivery already paid stays while it is still open; any other order stays only while its
    // payment is pending.
    return envioPorCobrar(v) ? (porCobrar || abierto(v)) : porCobrar;
}

// Discards only what the change affects: new orders drop everything, a filter keeps the search
// keys, and the search text also keeps base and porTab. Callers must run it before reading d_. A
// new filter used by the list or a cached counter has to be added both to tomarFiltros and to the
// comparison below.
void PedidosProvider::sincronizar() const {
    Derivados& d = d_;
    const PedidosState& s = state_;
    auto tomarFiltros = [&] {
        d.corte = s.idCorteSeleccionado;
        d.tab = s.tab;
        d.repartidor = s.filtroRepartidor;
        d.tipo = s.filtroTipoServicio;
        d.soloPorCobrar = s.soloPorCobrar;
        d.autolavado = s.idsProductosAutolavado;
        d.barberia = s.idsProductosBarberia;
        d.texto = s.filtroTexto;
        d.consulta = s.filtroTexto.toLower().trimmed();
    };
    // Comparing buffers avoids comparing orders. d.ventas shares ownership of the buffer, so its
    // address cannot be reused for another list, and any write to the state's list detaches it to
    // a new address.
    if (!d.listo || d.ventas.constData() != s.ventas.constData() || d.ventas.size() != s.ventas.size()) {
        d = Derivados{};
        d.listo = true;
        d.ventas = s.ventas;
        d.claves.reserve(s.ventas.size());
        for (const Venta& v : s.ventas) d.claves.append(claveDeBusqueda(v));
        tomarFiltros();
        return;
    }
    if (d.corte != s.idCorteSeleccionado || d.tab != s.tab || d.repartidor != s.filtroRepartidor ||
        d.tipo != s.filtroTipoServicio || d.soloPorCobrar != s.soloPorCobrar ||
        d.autolavado != s.idsProductosAutolavado || d.barberia != s.idsProductosBarberia) {
        tomarFiltros();
        d.base.reset();
        d.porTab.clear();
        d.filtradas.reset();
        d.porTipo.clear();
        d.porRepartidor.clear();
        return;
    }
    if (d.texto != s.filtroTexto) {
        d.texto = s.filtroTexto;
        const QString consulta = s.filtroTexto.toLower().trimmed();
        if (consulta == d.consulta) return;  // only spaces around it changed
        d.consulta = consulta;
        // base and porTab stay because neither looks at the search text.
        d.filtradas.reset();
        d.porTipo.clear();
        d.porRepartidor.clear();
    }
}

// claves runs parallel to the orders, so i is a position in state_.ventas and sincronizar() must
// have run first. Both sides are in lower case, which makes a plain contains() ignore case.
bool PedidosProvider::pasaTextoEn(qsizetype i) const { return d_.consulta.isEmpty() || d_.claves.at(i).contains(d_.consulta); }

QList<Venta> PedidosProvider::ventasFiltradas() const {
    QList<Venta> out;
    const QList<qsizetype>& posiciones = posicionesFiltradas();
    out.reserve(posiciones.size());
    for (const qsizetype i : posiciones) out.append(state_.ventas.at(i));
    return out;
}

// Works in two steps: base holds the positions that pass the filters, and the search then runs
// over those only. The reference points into d_ and stops being valid once a later call finds the
// orders, a filter or the search changed.
const QList<qsizetype>& PedidosProvider::posicionesFiltradas() const {
    sincronizar();
    Derivados& d = d_;
    if (d.filtradas) return *d.filtradas;
    if (!d.base) {
        QList<qsizetype> base;
        const bool conRepartidor = state_.tab == PedidosTab::envios && state_.filtroRepartidor;
        for (qsizetype i = 0; i < state_.ventas.size(); ++i) {
            const Venta& v = state_.ventas.at(i);
            if (!pasaCorte(v) || !PedidosTabX::matches(state_.tab, v)) continue;
            if (conRepartidor && !pasaRepartidor(v, state_.filtroRepartidor)) continue;
            if (state_.filtroTipoServicio != FiltroTipoServicio::todos && !matchesTipo(v, state_.filtroTipoServicio))
                continue;
            if (!pasaSoloPorCobrar(v)) continue;
            base.append(i);
        }
        d.base = std::move(base);
    }
    if (d.consulta.isEmpty()) {
        d.filtradas = *d.base;  // shared: an empty search shows the same positions
        return *d.filtradas;
    }
    QList<qsizetype> out;
    for (const qsizetype i : std::as_const(*d.base))
        if (pasaTextoEn(i)) out.append(i);
    d.filtradas = std::move(out);
    return *d.filtradas;
}

int PedidosProvider::countFor(PedidosTab tab) const {
    sincronizar();
    if (const auto it = d_.porTab.constFind(int(tab)); it != d_.porTab.cend()) return *it;
    int n = 0;
    // Neither the search nor the courier filter takes part, so the tab counts hold still while the
    // user types.
    for (const Venta& v : state_.ventas)
        if (pasaCorte(v) && PedidosTabX::matches(tab, v) && matchesTipo(v, state_.filtroTipoServicio) &&
            pasaSoloPorCobrar(v))
            ++n;
    d_.porTab.insert(int(tab), n);
    return n;
}

int PedidosProvider::countForTipo(FiltroTipoServicio tipo) const {
    sincronizar();
    if (const auto it = d_.porTipo.constFind(int(tipo)); it != d_.porTipo.cend()) return *it;
    int n = 0;
    const bool conRepartidor = state_.tab == PedidosTab::envios && state_.filtroRepartidor;
    for (qsizetype i = 0; i < state_.ventas.size(); ++i) {
        const Venta& v = state_.ventas.at(i);
        // Same tests as the list, with the given type in place of the active one: the result is
        // how many orders the list would show if that type were chosen.
        if (pasaCorte(v) && PedidosTabX::matches(state_.tab, v) &&
            (!conRepartidor || pasaRepartidor(v, state_.filtroRepartidor)) && matchesTipo(v, tipo) &&
            pasaSoloPorCobrar(v) && pasaTextoEn(i))
            ++n;
    }
    d_.porTipo.insert(int(tipo), n);
    return n;
}

int PedidosProvider::countForRepartidor(const std::optional<QString>& repartidor) const {
    sincronizar();
    // The prefix keeps "no courier filter" (an empty key) apart from a courier whose name is empty
    // (the key "=").
    const QString clave = repartidor ? u"="_s + *repartidor : QString();
    if (const auto it = d_.porRepartidor.constFind(clave); it != d_.porRepartidor.cend()) return *it;
    int n = 0;
    for (qsizetype i = 0; i < state_.ventas.size(); ++i) {
        const Venta& v = state_.ventas.at(i);
        // Counts on the envios tab whichever tab is open, and the service type filter plays no
        // part.
        if (pasaCorte(v) && PedidosTabX::matches(PedidosTab::envios, v) && pasaSoloPorCobrar(v) && pasaTextoEn(i) &&
            pasaRepartidor(v, repartidor))
            ++n;
    }
    d_.porRepartidor.insert(clave, n);
    return n;
}

int PedidosProvider::countDomicilioTotal() const {
    // Follows the session but none of the other filters, and is computed on each call.
    return int(std::count_if(state_.ventas.begin(), state_.ventas.end(),
                             [this](const Venta& v) { return pasaCorte(v) && envioContado(v); }));
}

int PedidosProvider::countParaLlevarPasa() const {
    return int(std::count_if(state_.ventas.begin(), state_.ventas.end(), [this](const Venta& v) {
        // The complement of countDomicilioTotal() among takeaway orders: each one that passes the
        // session is counted in exactly one of the two.
        return pasaCorte(v) && v.tipoEntrega == TipoEntrega::llevar && !envioContado(v);
    }));
}

int PedidosProvider::countPorCobrar() const {
    // The session is not tested because pasaCorte() lets every unpaid order through anyway.
    return int(std::count_if(state_.ventas.begin(), state_.ventas.end(),
                             [](const Venta& v) { return v.estadoVenta == EstadoVenta::pendientePago; }));
}

// Takes the larger of two figures, the sum of the loaded orders and the sum of the sessions.
// Orders adding up to 900 against sessions of 1000 and 200 give 1200. The orders alone can fall
// short while further pages are not loaded.
double PedidosProvider::totalDelDia() const {
    double a = 0;
    if (!state_.idCorteSeleccionado) {
        for (const Venta& v : state_.ventas)
            if (v.estadoVenta != EstadoVenta::cancelada) a += montoDelDia(v);
        if (state_.cortesDelDia.isEmpty()) return a;
        double c = 0;
        for (const CorteCaja& corte : state_.cortesDelDia) c += totalesCorte(corte);
        return a < c ? c : a;
    }
    // Stricter than pasaCorte(): an unpaid order of another session is listed, but its advance
    // payment is not added to this one.
    for (const Venta& v : state_.ventas)
        if (v.idCorte == state_.idCorteSeleccionado && v.estadoVenta != EstadoVenta::cancelada) a += montoDelDia(v);
    for (const CorteCaja& corte : state_.cortesDelDia)
        if (corte.idCorte == *state_.idCorteSeleccionado) return std::max(a, totalesCorte(corte));
    // The selected session is not among those loaded, so the orders alone decide.
    return a;
}
