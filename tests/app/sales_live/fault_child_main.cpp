// Runs one step of the sale road on the local store at argv[1] and prints a
// line after each thing it has done, until it ends or is killed:
//   crear   <n>  sales created with the back end unreachable ("creada <id>")
//   cobrar       every queued sale without a charge, charged offline into <corte> ("cobrada <id>")
//   replay       the sync manager against the live back end ("replay-fin")
// argv: <dir> <step> <baseUrl> <anonKey> <token> <negocio> <uid> <producto> <corte> [n]

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>

#include <cstdio>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/repositories/ventas_repository_impl.h"
#include "data/services/sync_manager.h"

using namespace Qt::StringLiterals;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QUrl apagado() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

QCoro::Task<> run(QStringList a) {
    const QString dir = a[1], paso = a[2], token = a[5], negocio = a[6], uid = a[7], producto = a[8], corte = a[9];
    const int n = a.size() > 10 ? a[10].toInt() : 1;
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(a[3]), a[4], std::make_shared<backendkit::QtHttpClient>(), tokens);
    backendkit::BackendClient offline(apagado(), a[4], std::make_shared<backendkit::QtHttpClient>(), tokens);
    auto store = LocalStore::open(dir);
    VentasLocalDataSource local(*store);
    VentasRemoteDataSource remoteOnline(online), remoteOffline(offline);
    KdsRealtimeDataSource kds(nullptr);
    SyncManager sync(local, remoteOnline, kds, nullptr);
    VentasRepositoryImpl repo(remoteOffline, kds, local, sync, {});
    say(u"listo"_s);
    if (paso == u"crear"_s) {
        for (int i = 0; i < n; ++i) {
            VentaDraft d;
            d.idNegocio = negocio;
            d.idUsuario = uid;
            d.subtotal = d.total = 20 * (i % 3 + 1);
            DetalleVentaDraft l;
            l.idProducto = producto;
            l.cantidad = i % 3 + 1;
            l.precioUnitario = 20;
            l.subtotal = d.total;
            l.nombreProducto = u"Taco"_s;
            d.detalles = {l};
            const Venta v = co_await repo.crearPedido(d);
            say(u"creada "_s + v.idVenta);
        }
    } else if (paso == u"cobrar"_s) {
        const QList<VentaCache> cola = co_await local.getUnsyncedVentas();
        for (const VentaCache& row : cola) {
            if (row.cobroJson) continue;
            const QJsonDocument doc = QJsonDocument::fromJson(row.draftJson.toUtf8());
            const double total = doc.object().value(u"total"_s).toDouble();
            co_await repo.cobrarPedido(corte, row.idVenta, MetodoPago::efectivo, 0, total, 0, 0, std::nullopt,
                                       total);
            say(u"cobrada "_s + row.idVenta);
        }
    } else if (paso == u"replay"_s) {
        co_await sync.triggerSync();
        say(u"replay-fin pendientes="_s + QString::number(sync.pendingCount()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 10) return 2;
    int rc = 0;
    auto driver = [](QStringList a, int* rc) -> QCoro::Task<> {
        try {
            co_await run(a);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            *rc = 1;
        }
        QCoreApplication::exit(*rc);
    };
    QTimer::singleShot(0, [&] { driver(args, &rc); });
    return app.exec();
}
