// Writes queued sales into the store at argv[1], one write transaction each,
// and prints each sale id on stdout once its transaction has committed.
// Runs until it is killed.

#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    auto store = LocalStore::open(QString::fromLocal8Bit(argv[1]));
    const QString padding(2000, u'x');
    for (int i = 0;; ++i) {
        VentaCache row;
        row.idVenta = QStringLiteral("venta-%1").arg(i);
        row.idNegocio = QStringLiteral("negocio-1");
        row.draftJson = QStringLiteral("{\"relleno\":\"%1\"}").arg(padding);
        row.creadoEn = QDateTime::currentDateTime();
        store->writeTxn([&] { store->ventaCaches().put(row); });
        std::printf("%s\n", row.idVenta.toUtf8().constData());
        std::fflush(stdout);
    }
}
