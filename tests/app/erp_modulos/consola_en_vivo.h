#pragma once
// The demo administrator signed in at the shell's home, with the console's holders
// loaded for the demo business; screens are pushed on the shell's navigator.

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <memory>

#include "core/di/app_container.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "test_support.h"
#include "ui_test_support.h"

namespace erp_modulos_test {

class ConsolaEnVivo {
public:
    ConsolaEnVivo();
    ~ConsolaEnVivo();

    bool listo() const { return listo_; }
    AppContainer& c() { return app.container(); }
    // Pushes the screen and sizes the window.
    void abrir(QWidget* pantalla, QSize tamano);
    void tamano(QSize t) { root->resize(t); }

    template <class D>
    static D* abierto() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    template <class D>
    static D* esperar() {
        D* d = nullptr;
        testing_support::waitUntil([&] { return (d = abierto<D>()) != nullptr; });
        return d;
    }

    ui_test::LiveApp app;
    std::unique_ptr<CobaluMerkandoApp> root;

private:
    bool listo_ = false;
};

}  // namespace erp_modulos_test
