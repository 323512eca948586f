#pragma once
// "Movimiento de Colaborador": one loan, consumption charge, payroll deduction or till
// payment on an employee's credit account, written by the credit function in one
// transaction (one operation id per dialog, kept across retries).

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/empleado_cartera.h"
#include "presentation/widgets/adaptive_content.h"
#include "core/utils/id_operacion.h"

class UiAviso;
class UiIcono;
class CortesCajaProvider;
class CreditosProvider;
class ErpProvider;
class ProfileProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class ModalMovimientoEmpleado : public AdaptiveContent {
    Q_OBJECT
public:
    struct Servicios {
        CreditosProvider& creditos;
        ErpProvider& erp;
        CortesCajaProvider& cortes;
        ProfileProvider& perfil;
    };
    ModalMovimientoEmpleado(Servicios servicios, std::optional<EmpleadoCartera> empleado, QWidget* parent = nullptr);
    static QCoro::Task<> show(QWidget* context, Servicios servicios, std::optional<EmpleadoCartera> empleado = std::nullopt);

    void elegirSubtipo(const QString& subtipo);
    const QString& tipo() const { return tipo_; }
    QCoro::Task<> guardar();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void rellenarEmpleados();

    Servicios s_;
    std::optional<EmpleadoCartera> fijo_;
    QString idEmpleado_;
    QString tipo_ = QStringLiteral("cargo");
    QString subtipo_ = QStringLiteral("prestamo");
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    bool guardando_ = false;

    QComboBox* empleado_ = nullptr;
    QWidget* bloqueEmpleado_ = nullptr;
    QList<QPushButton*> chips_;
    QLineEdit* monto_;
    QLineEdit* concepto_;
    QWidget* bloqueGrupo_;
    QLabel* etiquetaGrupo_;
    UiIcono* iconoTipo_ = nullptr;
    QComboBox* grupo_;
    UiAviso* avisoCaja_;
    QPlainTextEdit* notas_;
    QPushButton* cancelar_;
    QPushButton* guardar_;
};
