#pragma once
// The whole program against the local back end with a demo person at the PIN
// entry, plus the back-end rows the cash-cut tests set up and take down.

#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <memory>

#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/screens/shell/auth_guard.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

namespace cash_cut {

// Every open session of the business is closed, and no failed PIN attempts
// are held there for `uid`.
void limpiar(const QString& idNegocio, const QString& uid);
void limpiarDemo(const QString& uid);

// This process's own business, made on first use.
const ui_test::NegocioPropio& negocio();

class Programa {
public:
    Programa();
    ~Programa();
    // Signs `uid` in and types its PIN: true once the home screen shows.
    bool entrar(const QString& uid, const QString& pin);
    AuthGuard* guard();
    AppContainer& container() { return app.container(); }

    ui_test::LiveApp app;
    std::unique_ptr<CobaluMerkandoApp> root;
};

// The visible top-level dialog of type T, once it shows (none after the wait).
template <class T>
T* dialogo(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    T* found = nullptr;
    testing_support::waitUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) found = d;
            return found != nullptr;
        },
        timeout);
    return found;
}

template <class T>
int dialogosVisibles() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) ++n;
    return n;
}

// The screen at `size` with the dialog drawn over it, centred on a dimmed page.
QString capturaConDialogo(QWidget* pantalla, QDialog* dialogo, QSize size, const QString& nombre);

QString visibleText(QWidget* root);

// The employee `idEmpleado` prints at a network cashier printer "Caja Mostrador"
// on 127.0.0.1:`port` (the row's `impresora`); the row is put back as it was on
// destruction. Tests using it on a demo employee take the demo_printers lock.
class ImpresoraDeCaja {
public:
    ImpresoraDeCaja(QString idEmpleado, quint16 port);
    ~ImpresoraDeCaja();
    ImpresoraDeCaja(const ImpresoraDeCaja&) = delete;
    ImpresoraDeCaja& operator=(const ImpresoraDeCaja&) = delete;

private:
    QString id_;
    QString antes_;
};

}  // namespace cash_cut
