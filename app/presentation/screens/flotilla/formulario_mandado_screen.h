#pragma once
// A delivery fleet's errand filed by hand: customer and destination (through the
// customer selector), place of origin, tasks and fee; the filed errand's PIN is
// offered to the customer by chat.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

#include <QtCore/QUrl>

#include "presentation/providers/flotilla/formulario_mandado_provider.h"

class AppContainer;
class CobaluDrawerOverlay;
class QLabel;
class ShellSources;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class FormularioMandadoScreen : public QWidget {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(QWidget*)> abrirSelectorCliente;  // the customer selector over the screen
        std::function<void(QUrl)> abrirEnlace;               // the chat link, not awaited
        ShellSources* fuentes = nullptr;                     // with them, the side drawer from the menu button
    };
    FormularioMandadoScreen(backendkit::BackendClient& client, CartProvider& cart, Acciones acciones,
                            QWidget* parent = nullptr);
    // The actions of the running app.
    static Acciones accionesDe(AppContainer& container);
    ~FormularioMandadoScreen() override;

    FormularioMandadoProvider& provider() { return *provider_; }
    CobaluDrawerOverlay* drawer() const { return drawer_; }

private:
    void render();
    void renderCliente();
    QCoro::Task<> guardar();

    CartProvider& cart_;
    Acciones acciones_;
    std::unique_ptr<FormularioMandadoProvider> provider_;
    QLabel *clienteTexto_, *clienteTelefono_, *clienteDireccion_;
    QPushButton* seleccionar_;
    QLineEdit *origen_, *link_, *tarea_, *costo_;
    QLabel* cuentaTareas_;
    QLabel* encabezadoLista_;
    QLabel* sinTareas_;
    QVBoxLayout* tareas_;
    QList<QPushButton*> tarifas_;
    QPushButton* guardar_;
    QStringList mostradas_;
    CobaluDrawerOverlay* drawer_ = nullptr;
};
