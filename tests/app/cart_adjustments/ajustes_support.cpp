/*
 * Opens the adjustments modal on the test world's window, finds it among what the navigator has
 * open, types into its fields and takes pictures. Opening runs the pending events once and then
 * searches, so null means the modal was not there by that time. After a close, asentar() has to
 * run before a test may expect the modal gone.
 */
#include "cobalu_paths.h"
#include "ajustes_support.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/bottom_sheet.h"

namespace ajustes {

ModalAjustesTicket::Servicios servicios(cart_phone::World& world) {
    return ModalAjustesTicket::serviciosDe(world.app.container());
}

ModalAjustesTicket* abierto() {
    Navigator* nav = Navigator::navigatorKey();
    for (QDialog* d : nav->openDialogs())
        if (auto* m = d->findChild<ModalAjustesTicket*>()) return m;
    for (BottomSheet* s : nav->openSheets())
        if (auto* m = s->findChild<ModalAjustesTicket*>()) return m;
    return nullptr;
}

ModalAjustesTicket* abrirSheet(cart_phone::World& world) {
    ModalAjustesTicket::showModal(&world.window(), world.cart(), servicios(world));
    QCoreApplication::processEvents();
    return abierto();
}

ModalAjustesTicket* abrirDialogo(cart_phone::World& world) {
    ModalAjustesTicket::showDialog(&world.window(), world.cart(), servicios(world));
    QCoreApplication::processEvents();
    return abierto();
}

void asentar() {
    // processEvents() does not deliver deferred deletes by itself, so they are sent explicitly;
    // further rounds catch what the earlier ones posted.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    // The backspace deletes the whole selection, so an empty text just clears the field.
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

QString captura(cart_phone::World& world, QSize size, const QString& nombre) {
    QWidget& w = world.window();
    w.resize(size);
    w.show();
    testing_support::pump(std::chrono::milliseconds(200));
    QPixmap fondo = w.grab();
    const QList<QDialog*> dialogos = Navigator::navigatorKey()->openDialogs();
    if (!dialogos.isEmpty()) {
        QDialog* d = dialogos.last();
        d->adjustSize();
        testing_support::pump(std::chrono::milliseconds(100));
        const QPixmap frente = d->grab();
        QPainter p(&fondo);
        p.fillRect(fondo.rect(), QColor(0, 0, 0, 115));
        // A pixmap's size is in device pixels: 800 wide at ratio 2 is 400 on screen, so in a 1280
        // window it starts at x = 440.
        const QPoint en((size.width() - frente.width() / frente.devicePixelRatio()) / 2,
                        (size.height() - frente.height() / frente.devicePixelRatio()) / 2);
        p.drawPixmap(en, frente);
    }
    const QString dir = QStringLiteral(COBALU_BUILD_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/") + nombre + QStringLiteral(".png");
    fondo.save(path);
    return path;
}

}  // namespace ajustes
