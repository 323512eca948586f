#pragma once
// Creates or edits a recurring payment template: type, name, estimated amount,
// frequency and pay day, category, supplier, paying group, next due date, warning
// lead and notes. A failed save keeps everything typed.

#include <QtCore/QDateTime>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/pago_habitual.h"
#include "presentation/widgets/adaptive_content.h"

class ErpProvider;
class PagosHabitualesProvider;
class ProfileProvider;
class ProveedoresProvider;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class ModalPagoHabitualForm : public AdaptiveContent {
    Q_OBJECT
public:
    struct Servicios {
        PagosHabitualesProvider& pagos;
        ErpProvider& erp;
        ProveedoresProvider& proveedores;
        ProfileProvider& perfil;
    };
    ModalPagoHabitualForm(Servicios servicios, QString idNegocio, std::optional<PagoHabitual> pago,
                          QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, Servicios servicios, QString idNegocio,
                              std::optional<PagoHabitual> pago = std::nullopt);

    void setTipo(const QString& tipo);
    const QString& tipo() const { return tipo_; }
    // The template the form would save now (validation aside).
    PagoHabitual construir() const;
    QCoro::Task<> guardar();
    QSize sizeHint() const override;

private:
    void llenarCategorias();
    void llenarListas();

    Servicios s_;
    QString idNegocio_;
    std::optional<PagoHabitual> original_;
    QString tipo_;
    bool ocupado_ = false;

    QPushButton* gasto_;
    QPushButton* ingreso_;
    QLineEdit* nombre_;
    QLabel* errorNombre_;
    QLineEdit* monto_;
    QLabel* errorMonto_;
    QComboBox* frecuencia_;
    QComboBox* dia_;
    QComboBox* categoria_;
    QWidget* bloqueProveedor_;
    QComboBox* proveedor_;
    QComboBox* grupo_;
    QDateEdit* fecha_;
    QComboBox* alerta_;
    QPlainTextEdit* notas_;
    QPushButton* cancelar_;
    QPushButton* guardar_;
};
