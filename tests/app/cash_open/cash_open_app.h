#pragma once
// The whole program against the local back end for the register-opening tests:
// the root window, a user of the process's own business signed in and past the
// PIN entry, and that business's sessions closed before and after each test.

#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>

#include <memory>

#include "core/di/app_container.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/navigation/navigator.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

class AuthGuard;
class HomeScreen;

namespace cash_open {

// This process's own business, shaped as the demo one.
inline const ui_test::NegocioPropio& negocio() { return ui_test::negocioDelProceso(); }
// Closes every open session of the business.
void cerrarCajas();
// A session of the business opened by the superuser; gives its id.
QString abrirCaja(const QString& idUsuario, double fondo = 0, const QDateTime& apertura = {});

class DemoApp {
public:
    DemoApp();
    ~DemoApp();

    // Signs `uid` in and enters its PIN; true once the home screen shows.
    bool entrar(const QString& uid, const QString& pin);
    // Closes the business's open sessions; each close the holder sees ends the
    // acting employee's session, so the PIN is entered again. True at home
    // with no session open.
    bool reiniciarCajas(const QString& pin);
    AppContainer& container() { return app.container(); }
    CobaluMerkandoApp& root() { return *root_; }
    AuthGuard* guard() const;
    HomeScreen* home() const;

    ui_test::LiveApp app;

private:
    std::unique_ptr<CobaluMerkandoApp> root_;
};

// The window at `size` with the dialog drawn centred over it (at most its own
// maximum width), saved as <build>/screenshots/<name>.png.
QString capturaConDialogo(QWidget& ventana, QDialog* dialogo, QSize size, const QString& name);

// The top open dialog of type T, once one shows (null after the wait).
template <class T = QDialog>
T* esperarDialogo(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    T* found = nullptr;
    testing_support::waitUntil(
        [&] {
            const QList<QDialog*> abiertos = Navigator::navigatorKey()->openDialogs();
            for (auto it = abiertos.rbegin(); it != abiertos.rend(); ++it)
                if (auto* d = qobject_cast<T*>(*it); d && d->isVisible()) {
                    found = d;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

}  // namespace cash_open
