#pragma once
// One employee's pay settings: base salary, pay period, paying group and the cap of
// the automatic loan deduction.

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/empleado.h"
#include "presentation/widgets/adaptive_content.h"

class EmpleadosProvider;
class ErpProvider;
class NominasProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class ModalConfigurarSalario : public AdaptiveContent {
    Q_OBJECT
public:
    struct Servicios {
        NominasProvider& nominas;
        EmpleadosProvider& empleados;
        ErpProvider& erp;
    };
    ModalConfigurarSalario(Servicios servicios, Empleado empleado, QString idNegocio, QWidget* parent = nullptr);
    static QCoro::Task<> show(QWidget* context, Servicios servicios, Empleado empleado, QString idNegocio);

    QCoro::Task<> guardar();
    // "Ingresa el sueldo base", "Monto inválido" or empty.
    static QString validarSueldo(const QString& texto);
    QSize sizeHint() const override;

private:
    void rellenarGrupos();

    Servicios s_;
    Empleado empleado_;
    QString idNegocio_;
    bool guardando_ = false;
    QLineEdit* sueldo_;
    QLabel* error_;
    QComboBox* periodo_;
    QComboBox* grupo_;
    QLabel* tope_;
    QSlider* deslizador_;
    double topeRetencion_ = 50;
    std::optional<QString> idGrupo_;
    QPushButton* cancelar_;
    QPushButton* guardar_;
};
