#pragma once
// "Registrar Movimiento de Caja": an entry, an exit (general expense, supplier
// payment or tip payout) or a refund booked into the operative session. Exits
// and refunds of non-administrators need a PIN authorisation and are written to
// the activity log; a tip payout prints its two-copy receipt.

#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/enums/tipo_movimiento_caja.h"
#include "presentation/screens/caja/servicios_movimiento_caja.h"

class AppContainer;
class ActiveEmpleadoProvider;
class CortesCajaProvider;
class EmpleadosProvider;
class ProfileProvider;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RegistroActividadProvider;

// Opens the dialog over the container's holders and completes when it closes.
QCoro::Task<> mostrarDialogoRegistrarMovimientoCaja(AppContainer& container, QWidget* context);
QCoro::Task<> mostrarDialogoRegistrarMovimientoCaja(AppContainer& container, QWidget* context,
                                                    ServiciosMovimientoCaja servicios);

class DialogoMovimientoCaja : public QDialog {
    Q_OBJECT
public:
    DialogoMovimientoCaja(AppContainer& container, std::optional<QString> idNegocio, ServiciosMovimientoCaja servicios,
                          QWidget* parent = nullptr);

    QCoro::Task<> ejecutarRegistro();
    QCoro::Task<> guardarNuevoProv();

    void setTipo(TipoMovimientoCaja tipo);
    void setSubtipoSalida(const QString& subtipo);
    void setMetodoPago(const QString& metodo);
    void elegirEmpleadoPropina(const QString& idEmpleado);
    void elegirProveedor(const QString& idProveedor);  // "__crear_nuevo__" shows the form

    TipoMovimientoCaja tipo() const { return tipo_; }
    const QString& subtipoSalida() const { return subtipoSalida_; }
    const QString& metodoPago() const { return metodoPago_; }
    const std::optional<QString>& idProveedor() const { return idProveedor_; }
    const std::optional<QString>& idEmpleadoPropina() const { return idEmpleadoPropina_; }
    bool registrando() const { return registrando_; }
    bool mostrandoNuevoProveedor() const { return mostrandoNuevoProveedor_; }
    QLineEdit* campoMonto() const { return monto_; }
    QLineEdit* campoConcepto() const { return concepto_; }
    QLineEdit* campoNombreProveedor() const { return provNombre_; }
    QLineEdit* campoTelefonoProveedor() const { return provTelefono_; }
    QComboBox* listaEmpleados() const { return empleados_l_; }
    QComboBox* listaProveedores() const { return proveedores_l_; }

    // A typed amount; what does not read as a plain number (1,5 or 1,000) is 0.
    static double leerMonto(const QString& texto);
    // "[Autorizado por <name> a las hh:mm AM|PM] ", 12-hour clock.
    static QString prefijoAutorizacion(const QString& nombre, const QDateTime& hora);

    static constexpr const char* kCrearNuevo = "__crear_nuevo__";

    // The clock of the authorisation prefix (Clock::now by default).
    void setReloj(std::function<QDateTime()> reloj) { reloj_ = std::move(reloj); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    void construir();
    void render();
    void renderEmpleados();
    void renderProveedores();
    bool esAdministrador() const;
    QString nombreProveedor(const QString& id) const;

    AppContainer& container_;
    std::optional<QString> idNegocio_;
    CortesCajaProvider& cortes_;
    ProfileProvider& profile_;
    ActiveEmpleadoProvider& activo_;
    EmpleadosProvider* empleados_ = nullptr;

    TipoMovimientoCaja tipo_ = TipoMovimientoCaja::entrada;
    QString subtipoSalida_ = QStringLiteral("gasto_general");
    QString metodoPago_ = QStringLiteral("efectivo");
    std::optional<QString> idProveedor_;
    std::optional<QString> idEmpleadoPropina_;
    std::optional<QString> nombreEmpleadoPropina_;
    ServiciosMovimientoCaja servicios_;
    std::optional<ServiciosMovimientoCaja::Proveedor> proveedorCreado_;
    bool mostrandoNuevoProveedor_ = false;
    bool guardandoProveedor_ = false;
    bool registrando_ = false;
    bool cerrado_ = false;
    std::function<QDateTime()> reloj_;

    QList<QPushButton*> tipos_;
    QList<QPushButton*> metodos_;
    QList<QPushButton*> subtipos_;
    QWidget* seccionMetodo_ = nullptr;
    QWidget* seccionSubtipo_ = nullptr;
    QWidget* seccionEmpleado_ = nullptr;
    QWidget* seccionProveedor_ = nullptr;
    QWidget* formProveedor_ = nullptr;
    QComboBox* empleados_l_ = nullptr;
    QComboBox* proveedores_l_ = nullptr;
    QFrame* panelPropina_ = nullptr;
    QLabel* propinaPendiente_ = nullptr;
    QPushButton* liquidar_ = nullptr;
    QLabel* propinaLinea_ = nullptr;
    QLineEdit* monto_ = nullptr;
    QLineEdit* concepto_ = nullptr;
    QLineEdit* provNombre_ = nullptr;
    QLineEdit* provTelefono_ = nullptr;
    QPushButton* provCancelar_ = nullptr;
    QPushButton* provCrear_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* registrar_ = nullptr;
};
