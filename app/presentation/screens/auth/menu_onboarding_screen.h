/*
 * Declares a step-by-step widget whose position, loading-message index, open categories and
 * content live in the object itself. Collaborators arrive as one bundle of references. Callers
 * read the position through plain getters, and start the longer actions through methods that
 * return tasks, so such an action may still be running when the call returns.
 */
#pragma once
// The first-run screen of a new business's administrator: load the printed
// menu (photos or one PDF), let the assistant read it, review and correct it,
// and create the initial catalogue, or skip the import.

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class CatalogoProvider;
class CatalogoRepository;
class MenuOnboardingProvider;
class NegocioProvider;
class NegocioRepository;
class ProfileProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;
class AppContainer;

class MenuOnboardingScreen : public QWidget {
    Q_OBJECT
public:
    using ElegirFotos = std::function<QCoro::Task<QStringList>()>;
    // The references are not owned: whatever they point to must outlive the screen. Reference
    // members also rule out assigning a new bundle to s_ later.
    struct Servicios {
        MenuOnboardingProvider& menu;
        CatalogoRepository& catalogoRepo;
        NegocioRepository& negocioRepo;
        CatalogoProvider& catalogo;
        NegocioProvider& negocio;
        ProfileProvider& perfil;
        ElegirFotos elegirFotos = {};  // empty: the desktop's file selection, several images
    };
    static Servicios serviciosDe(AppContainer& c);

    static const QStringList& mensajesCarga();

    explicit MenuOnboardingScreen(Servicios servicios, QWidget* parent = nullptr);
    ~MenuOnboardingScreen() override;

    int paso() const { return paso_; }
    int indiceMensaje() const { return indiceMensaje_; }
    void irAPaso(int paso);

    QCoro::Task<> elegirFotos();
    QCoro::Task<> guardarTodoElCatalogo();
    QCoro::Task<> omitirOnboarding();
    QCoro::Task<> editarCategoria(int categoria);
    QCoro::Task<> editarProducto(int categoria, int producto);
    void alternarCategoria(int categoria);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void reconciliar();
    void startLoaderTimer();
    void stopLoaderTimer();
    QWidget* bienvenida();
    QWidget* cargaArchivos();
    QWidget* loaderProcesamiento();
    QWidget* revisionCatalogo();
    QWidget* tarjetaCategoria(int indice, QWidget* parent);
    QWidget* tarjetaProducto(int categoria, int indice, QWidget* parent);
    QString idNegocio() const;

    Servicios s_;
    int paso_ = 0;
    bool ancho_ = false;
    QTimer loader_;
    int indiceMensaje_ = 0;
    // A plain pointer, which keeps its old value if the label is destroyed.
    QLabel* mensajeCarga_ = nullptr;
    QSet<int> abiertas_;
    QVBoxLayout* raiz_ = nullptr;
    // Becomes null by itself when the widget is destroyed, so it can be tested before use.
    QPointer<QWidget> contenido_;
};
