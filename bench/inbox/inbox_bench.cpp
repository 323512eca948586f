// Figures of the inbox, from memory so they are the device's own work:
//   QT_QPA_PLATFORM=offscreen bench_inbox [filas=2000] [rondas=50]
// 1. A stream emission of `filas` sales rows of the business (20 of them waiting
//    consumer-app orders): the holder's reduction and the list painted, first with
//    the waiting orders unchanged, then with one of them changed (cards drawn again).
// 2. A search keystroke over 200 waiting orders: PosNotificationsFilter alone.

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/utils/stream_controller.h"
#include "domain/repositories/registro_actividad_repository.h"
#include "domain/usecases/aceptar_pedido_use_case.h"
#include "domain/usecases/cancelar_pedido_use_case.h"
#include "domain_sales/repository_stubs.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/screens/notificaciones/pos_incoming_order_card.h"
#include "presentation/screens/notificaciones/pos_notifications_filter.h"

using namespace Qt::StringLiterals;

namespace {

// A sales repository without a database: main pushes whole lists into `vivas` and they reach the
// holder through streamPedidosEntrantes. The other overrides answer at once, without waiting for
// anything, so no outside delay enters the figures.
class Memoria : public StubVentasRepository {
public:
    StreamController<QList<Venta>> vivas;
    // Empty, so the orders come only from the stream's emissions.
    QCoro::Task<QList<Venta>> getPedidosEntrantes(QString) override { co_return QList<Venta>{}; }
    Stream<QList<Venta>> streamPedidosEntrantes(QString) override { return vivas.stream(); }
    Stream<QList<SolicitudCancelacion>> streamSolicitudesCancelacion(QString) override { return {}; }
    QCoro::Task<VentaParaEditar> getVentaParaEditar(QString id) override {
        VentaParaEditar r;
        r.venta.idVenta = id;
        // Every order gets one line, and its draft is filed under that line's id, which is what
        // ties the two together.
        DetalleVenta d;
        d.idDetalle = id + u"-l"_s;
        r.venta.detalles = {d};
        DetalleVentaDraft l;
        l.nombreProducto = u"Taco al pastor"_s;
        l.cantidad = 3;
        r.drafts.insert(d.idDetalle, l);
        co_return r;
    }
    QCoro::Task<double> obtenerTotalPos(QString) override { co_return 149.5; }
};

// An activity log with nothing in it: reads come back empty and writes are dropped, so it adds no
// work to what is measured.
class SinActividad : public RegistroActividadRepository {
public:
    QCoro::Task<QList<RegistroActividad>> getRegistros(QString) override { co_return QList<RegistroActividad>{}; }
    Stream<QList<RegistroActividad>> streamRegistros(QString) override { return {}; }
    QCoro::Task<> registrarActividad(RegistroActividad) override { co_return; }
};

// Every field derives from i. fila(3, true) is folio 3, received, from b2c, phone "55 1234 1003",
// home delivery because 3 is odd, total 103, created three minutes ago. A higher i is therefore an
// older sale.
Venta fila(int i, bool entrante) {
    Venta v;
    v.idVenta = u"v-%1"_s.arg(i);
    v.folio = QString::number(i);
    v.origenVenta = entrante ? u"b2c"_s : u"pos"_s;
    v.estadoPedido = entrante ? EstadoPedido::recibido : EstadoPedido::entregado;
    v.nombreClienteMostrador = u"Cliente %1"_s.arg(i);
    v.telefonoCliente = u"55 1234 %1"_s.arg(1000 + i);
    v.tipoEntrega = i % 2 ? TipoEntrega::domicilio : TipoEntrega::llevar;
    v.total = 100 + i;
    v.creadoEn = QDateTime::currentDateTime().addSecs(-60 * i);
    return v;
}

// Sorts its own copy; with 50 values it returns index 25, the upper of the two middle ones.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
// With 50 values the index is 47 (47.5 cut down), the third highest; the min keeps it inside the
// list.
double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(v.size() * 0.95))];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 50;

    // The repositories and use cases are declared before the holder that is built on them, so they
    // are destroyed after it.
    Memoria repo;
    SinActividad actividad;
    StubCortesCajaRepository cortes;
    AceptarPedidoUseCase aceptar(repo);
    CancelarPedidoUseCase cancelar(repo);
    NotificationsProvider inbox(repo, aceptar, cancelar, actividad, cortes);
    inbox.setAlerta({});
    (void)inbox.start(u"neg"_s, UserRole::admin, u"e"_s);

    QList<Venta> emision;
    // Spreads the waiting orders evenly: with 2,000 rows every 100th one waits, rows 0, 100 and so
    // on to 1900, which makes 20.
    for (int i = 0; i < filas; ++i) emision.append(fila(i, i % (filas / 20) == 0));

    // The open inbox's order list: one card per waiting order, drawn again on each change.
    QWidget lista;
    auto* col = new QVBoxLayout(&lista);
    // Sale id to its card, so a later emission updates the existing widget rather than adding
    // another. The widgets themselves belong to `lista`.
    QHash<QString, PosIncomingOrderCard*> tarjetas;
    // Cards are only added or updated, never removed; that is enough here because the waiting
    // orders stay the same through all the rounds.
    auto dibujar = [&] {
        for (const Venta& v : inbox.pedidosEntrantes()) {
            // A reference to the slot in the hash: an unknown id gets a null pointer, and the
            // assignment below stores the new card in it directly.
            PosIncomingOrderCard*& t = tarjetas[v.idVenta];
            if (!t) {
                t = new PosIncomingOrderCard(PosIncomingOrderCard::Variante::telefono, inbox, nullptr,
                                             inbox.getVentaExpandida(v), {}, {}, &lista);
                col->addWidget(t);
            } else {
                t->actualizar(inbox.getVentaExpandida(v));
            }
        }
    };
    QObject::connect(&inbox, &NotificationsProvider::changed, &lista, dibujar);
    lista.resize(390, 2400);
    lista.show();
    repo.vivas.add(emision);  // first emission: the details load, cards made
    QCoreApplication::processEvents();
    // exec() is never called, so widgets handed to deleteLater have to be deleted by this explicit
    // call or they would pile up from round to round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::vector<double> emisiones;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        // The list is the same each time. grab() renders the widget and its children at once into
        // a pixmap, so the painting falls inside the timed span without waiting for a paint event.
        repo.vivas.add(emision);
        (void)lista.grab();
        emisiones.push_back(t.nsecsElapsed() / 1e6);
        // After the time is taken, so deleting old widgets is not part of the figure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("emisión de %d filas (%lld pedidos en espera) sin cambio en la bandeja, reducida y pintada: mediana %.2f ms, p95 %.2f ms\n",
                filas, qlonglong(inbox.pedidosEntrantes().size()), mediana(emisiones), p95(emisiones));

    // The same emission with one waiting order changed each time: the cards drawn again.
    std::vector<double> cambios;
    const int uno = 0;  // row 0 is a waiting order
    for (int r = 0; r < rondas; ++r) {
        // Row 0 starts with a total of 100 and gets 101, 102 and so on, so every round brings a
        // real change. The edit, and any copy of the shared list it causes, comes before the timer
        // starts.
        emision[uno].total = 100 + r + 1;
        QElapsedTimer t;
        t.start();
        repo.vivas.add(emision);
        (void)lista.grab();
        cambios.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("emisión de %d filas con un pedido cambiado, tarjetas redibujadas y pintadas: mediana %.2f ms, p95 %.2f ms\n",
                filas, mediana(cambios), p95(cambios));

    QList<Venta> doscientos;
    for (int i = 0; i < 200; ++i) doscientos.append(fila(i, true));
    // A phone number as it is typed, which fits all 200 orders since their numbers begin with "55
    // 1234", then a name in lower case and a folio.
    const QStringList teclas{u"5"_s, u"55"_s, u"55 1"_s, u"55 12"_s, u"cliente 1"_s, u"#17"_s};
    std::vector<double> busquedas;
    // Adds up the matches over all keys and rounds, so the printed number grows with `rondas`.
    int hallados = 0;
    for (int r = 0; r < rondas; ++r)
        for (const QString& q : teclas) {
            QElapsedTimer t;
            t.start();
            hallados += int(PosNotificationsFilter::filterVentas(doscientos, q, inbox).size());
            // One sample per key, not per round: 50 rounds of 6 searches give 300.
            busquedas.push_back(t.nsecsElapsed() / 1e6);
        }
    std::printf("filterVentas por tecla, 200 pedidos: mediana %.3f ms, p95 %.3f ms (%d coincidencias)\n",
                mediana(busquedas), p95(busquedas), hallados);
    return 0;
}
