// Figures of the wide kitchen board's row with 100 active tickets of 4 lines
// and 2,000 delivered ones in the node:
//   QT_QPA_PLATFORM=offscreen bench_kds [rondas=60]
// 1. A value event: the whole node read into tickets, sorted, selected, the
//    cards updated in place and the row painted.
// 2. A clock tick: every card's minutes and lateness, and the row painted.
// 3. The first build: the selection, 100 cards made and the row painted.
// The node comes from memory so the figures are the device's own work.

#include <QtCore/QElapsedTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/utils/clock.h"
#include "data/models/kds_ticket_payload.h"
#include "presentation/screens/kds/kds_clock.h"
#include "presentation/screens/kds/kds_contexto.h"
#include "presentation/screens/kds/kds_lista_tarjetas.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/widgets/tablet_active_card.h"

using namespace Qt::StringLiterals;

namespace {

// Takes the samples by value, so the sort leaves the caller's vector in the order it was measured.
// The index is p times the size, cut to a whole number and held to the last element: 60 samples
// give index 30 for the median, and 6 samples give 5, the largest, for p95. No samples give 0.
double percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// An active ticket has its first line prepared and the other three pending; a delivered one has
// all four prepared. Quantities alternate 1, 2, 1, 2.
QJsonObject nodo(int i, bool entregado) {
    QJsonObject items;
    for (int l = 0; l < 4; ++l)
        items.insert(u"l%1"_s.arg(l), QJsonObject{{u"nombre"_s, u"Platillo %1"_s.arg(l)},
                                                  {u"qty"_s, 1 + l % 2},
                                                  {u"opciones"_s, QJsonArray{u"Salsa verde"_s}},
                                                  {u"preparado"_s, entregado || l == 0},
                                                  {u"esAgregado"_s, false},
                                                  {u"idProducto"_s, u"p%1"_s.arg(l)}});
    // Ages are in minutes, and a higher i is newer: active tickets run from 100 minutes old down
    // to 1, delivered ones from 7200 (five days) down to 5201.
    return {{u"folio"_s, QString::number(i)},
            {u"tipoEntrega"_s, entregado ? u"llevar"_s : (i % 2 ? u"local"_s : u"llevar"_s)},
            {u"createdAt"_s, Clock::nowMs() - qint64(entregado ? 7200 - i : 100 - i) * 60000},
            {u"prioridad"_s, false},
            {u"entregado"_s, entregado},
            {u"origenVenta"_s, u"pos"_s},
            {u"items"_s, items}};
}

// What the ticket stream does with a value event.
QList<TicketKds> leer(const QJsonObject& kds) {
    // QJsonObject iterates in key order, which puts every "activo" key before the "entregado"
    // ones, so the sort has to move the older delivered tickets ahead. Being stable, it keeps key
    // order between equal times.
    QList<TicketKds> out;
    for (auto it = kds.begin(); it != kds.end(); ++it) out.append(KdsTicketPayload::toTicket(it.key(), it.value().toObject()));
    std::stable_sort(out.begin(), out.end(), [](const TicketKds& a, const TicketKds& b) { return a.createdAt < b.createdAt; });
    return out;
}

// render() paints at once into a pixmap of the widget's size, so the painting falls inside the
// caller's timing instead of waiting for a paint event.
void pintar(QWidget* w) {
    QPixmap p(w->size());
    w->render(&p);
}

// The limit is printed beside the figures and not compared with them; exceeding it doesn't change
// the exit code.
void informe(const char* que, const std::vector<double>& v, double limite) {
    std::printf("%-42s mediana %7.2f ms  p95 %7.2f ms  (límite %.0f ms)\n", que, percentil(v, 0.5), percentil(v, 0.95), limite);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Text that isn't a number gives 0 rounds: the event and tick figures then print as 0, while
    // the first build still runs 3 times.
    const int rondas = argc > 1 ? std::atoi(argv[1]) : 60;
    QJsonObject kds;
    for (int i = 0; i < 2000; ++i) kds.insert(u"entregado%1"_s.arg(i, 4, 10, QChar(u'0')), nodo(i, true));
    for (int i = 0; i < 100; ++i) kds.insert(u"activo%1"_s.arg(i, 3, 10, QChar(u'0')), nodo(i, false));

    KdsClock reloj;
    KdsContexto ctx{.reloj = &reloj, .idNegocio = u"neg"_s};
    // ctx is captured by reference and points to reloj, so both are declared before the lists that
    // use them and outlive them.
    auto crear = [&ctx](const TicketKds& t, QWidget* parent) -> QWidget* {
        return new TabletActiveCard(ctx, t, KdsStation::cocina, false, parent);
    };
    auto actualizar = [](QWidget* w, const TicketKds& t) { static_cast<TabletActiveCard*>(w)->setTicket(t, false); };
    std::vector<double> primera, evento, tick;
    // A tenth of the rounds, at least 3: the default 60 gives 6 builds.
    for (int r = 0; r < std::max(3, rondas / 10); ++r) {
        QElapsedTimer t;
        t.start();
        // A new list each round, so no card is reused. It is destroyed after the figure is stored,
        // which keeps the teardown out of it.
        KdsListaTarjetas fila(Qt::Horizontal, TabletActiveCard::kAncho, 16, crear, actualizar);
        fila.resize(1280, 700);
        const KdsSeleccion s = KdsSeleccion::calcular(leer(kds), Clock::now().date(), false, std::nullopt);
        fila.setTickets(s.activosCocina);
        fila.show();
        QApplication::processEvents();
        pintar(&fila);
        primera.push_back(t.nsecsElapsed() / 1e6);
    }

    // This list lives through all the rounds below, and its first build is left untimed.
    KdsListaTarjetas fila(Qt::Horizontal, TabletActiveCard::kAncho, 16, crear, actualizar);
    fila.resize(1280, 700);
    fila.setTickets(KdsSeleccion::calcular(leer(kds), Clock::now().date(), false, std::nullopt).activosCocina);
    fila.show();
    QApplication::processEvents();
    for (int r = 0; r < rondas; ++r) {
        // Another device marks one line: the whole node arrives again.
        const QString clave = u"activo%1"_s.arg(r % 100, 3, 10, QChar(u'0'));
        // These are value copies, so the changed line must be written back level by level, up to
        // the node. This happens before the timer starts.
        QJsonObject n = kds.value(clave).toObject();
        QJsonObject items = n.value(u"items"_s).toObject();
        QJsonObject l = items.value(u"l1"_s).toObject();
        // Flipping the flag makes each round a real change, even when the tickets come round again
        // after 100 rounds.
        l.insert(u"preparado"_s, !l.value(u"preparado"_s).toBool());
        items.insert(u"l1"_s, l);
        n.insert(u"items"_s, items);
        kds.insert(clave, n);
        QElapsedTimer t;
        t.start();
        const KdsSeleccion s = KdsSeleccion::calcular(leer(kds), Clock::now().date(), false, std::nullopt);
        fila.setTickets(s.activosCocina);
        QApplication::processEvents();
        pintar(&fila);
        evento.push_back(t.nsecsElapsed() / 1e6);

        // The event loop doesn't run between the tick and the painting, so the figure holds what
        // those two calls do themselves.
        t.restart();
        reloj.tick();
        pintar(&fila);
        tick.push_back(t.nsecsElapsed() / 1e6);
    }
    {
        // One single read, to show how much of the event figure goes into reading the node.
        QElapsedTimer t;
        t.start();
        const auto l = leer(kds);
        std::printf("(lectura del nodo: %.2f ms)\n", t.nsecsElapsed() / 1e6);
    }
    std::printf("Tablero de cocina: 100 activos de 4 líneas, 2,000 entregados, %d rondas\n", rondas);
    informe("evento de valor → tarjetas repintadas", evento, 50);
    informe("tick del reloj", tick, 16);
    informe("primera construcción", primera, 500);
    return 0;
}
