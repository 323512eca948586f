#pragma once
// The sheet that creates an employee or edits one: the name shown at the point of
// sale, the real phone, the role, the 6-digit access PIN, for administrators the
// finance-console access with its own PIN, the printers and kitchen routing, a
// self-service tablet's table and a cook's kitchen filter. It saves through
// EmpleadosProvider and then stamps the employee on the chosen printers.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/empleado.h"

class ActiveEmpleadoProvider;
class AppContainer;
class CatalogoProvider;
class EmpleadoImpresorasSeccion;
class EmpleadosProvider;
class FiltroKdsEditor;
class MesaAutoservicioCard;
class PrintersProvider;
class ProfileProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ToggleSwitch;

class EmpleadoFormSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoMaximo = 560;

    struct Servicios {
        ProfileProvider& profile;
        EmpleadosProvider& empleados;
        ActiveEmpleadoProvider& activo;
        PrintersProvider& impresoras;
        CatalogoProvider& catalogo;
    };
    static Servicios serviciosDe(AppContainer& c);

    // Opens the sheet over the navigator; editing when `empleado` is given.
    static void abrir(Servicios servicios, const Empleado* empleado);

    EmpleadoFormSheet(Servicios servicios, std::optional<Empleado> empleado, QWidget* parent = nullptr);

    bool esEdicion() const { return empleado_.has_value(); }
    QLineEdit* campoNombre() const { return nombre_; }
    QLineEdit* campoTelefono() const { return telefono_; }
    QComboBox* campoRol() const { return rol_; }
    QLineEdit* campoPin() const { return pin_; }
    QLineEdit* campoPinErp() const { return pinErp_; }
    ToggleSwitch* interruptorErp() const { return erp_; }
    QPushButton* botonGuardar() const { return guardar_; }
    EmpleadoImpresorasSeccion* seccionImpresoras() const { return impresoras_; }
    MesaAutoservicioCard* tarjetaMesa() const { return mesa_; }
    FiltroKdsEditor* filtroKds() const { return filtro_; }
    // Chooses a role as the list does.
    void elegirRol(UserRole rol);
    bool guardando() const { return guardando_; }
    // The message under each field ("" when it passes).
    QString errorNombre() const;
    QString errorTelefono() const;
    QString errorPin() const;
    QString errorPinErp() const;

    // The save flow; true when the employee was saved.
    QCoro::Task<bool> guardar();

signals:
    void cancelado();
    void guardado();

private:
    bool validar();
    Empleado construir(const QString& id, const QString& pin) const;
    void ponerGuardando(bool si);

protected:
    void showEvent(QShowEvent* event) override;

private:

    Servicios s_;
    std::optional<Empleado> empleado_;
    QLineEdit* nombre_;
    QLineEdit* telefono_;
    QComboBox* rol_;
    QLineEdit* pin_;
    QWidget* bloqueErp_;
    ToggleSwitch* erp_;
    QWidget* filaPinErp_;
    QLineEdit* pinErp_;
    QLabel* errNombre_;
    QLabel* errTelefono_;
    QLabel* errPin_;
    QLabel* errPinErp_;
    QWidget* bloqueMesa_;
    MesaAutoservicioCard* mesa_;
    QWidget* bloqueFiltro_;
    FiltroKdsEditor* filtro_;
    EmpleadoImpresorasSeccion* impresoras_;
    QPushButton* guardar_;
    QLabel* progreso_;
    bool guardando_ = false;
    bool reconciliado_ = false;
    // A new employee already saved (its printers failed): a retry saves it again under this id.
    std::optional<QString> idGuardado_;
};
