#pragma once
// The employees of the active business for its owner or an administrator:
// access counts with the bulk switches, search, role chips, one card per
// employee with its own switch, a refresh and the create row.

#include <QtWidgets/QWidget>

#include <functional>

class ActiveEmpleadoProvider;
class AppContainer;
class CortesCajaProvider;
class EmpleadosProvider;
class FilaChips;
class IconBtn;
class ListaCentradaView;
class PrintersProvider;
class ProfileProvider;
class QLabel;
class QLineEdit;
class QPushButton;
struct Empleado;

class EmpleadosScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoMaximo = 900;

    struct Servicios {
        ProfileProvider& profile;
        EmpleadosProvider& empleados;
        ActiveEmpleadoProvider& activo;
        PrintersProvider& impresoras;
        CortesCajaProvider& cortes;
        // The employee form (none: create); the device-linking dialog.
        std::function<void(QWidget* desde, const Empleado* empleado)> abrirFormulario;
        std::function<void(QWidget* desde)> vincularDispositivo;
    };
    static Servicios serviciosDe(AppContainer& c);

    explicit EmpleadosScreen(Servicios servicios, QWidget* parent = nullptr);

    // Reloads the business's list (nothing without a business).
    void actualizar();

    QLineEdit* campoBusqueda() const { return busqueda_; }
    QPushButton* botonActivarTodos() const { return activarTodos_; }
    QPushButton* botonDesactivarTodos() const { return desactivarTodos_; }
    IconBtn* botonActualizar() const { return actualizar_; }
    IconBtn* botonVincular() const { return vincular_; }
    QPushButton* chip(const QString& valor) const;
    // "5 " and "de 6".
    QString textoActivos() const;
    QString textoTotal() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString idNegocio() const;
    void render();

    Servicios s_;
    QLabel* activos_;
    QLabel* total_;
    QPushButton* activarTodos_;
    QPushButton* desactivarTodos_;
    IconBtn* actualizar_;
    IconBtn* vincular_;
    QLineEdit* busqueda_;
    FilaChips* chips_;
    ListaCentradaView* cuerpo_;
    bool primeraVez_ = true;
};
