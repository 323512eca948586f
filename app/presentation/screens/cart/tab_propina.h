#pragma once
// The "Propina" tab of the ticket adjustments: the customer's tip as an amount
// or a percentage of the subtotal, and the employee who receives it (fixed to
// the waiter's own account for a waiter). The values belong to the modal; the
// tab follows its field and the beneficiary sources.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "domain/entities/empleado.h"
#include "domain/entities/user_profile.h"

class EmpleadosProvider;
class ProfileProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class SelectorMontoPorcentaje;

class TabPropina : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        double subtotal = 0;
        int tipo = 0;  // 0 fixed amount, 1 percentage
        std::optional<QString> idEmpleado{};
        std::optional<QString> nombreEmpleado{};
        bool esMesero = false;
    };
    struct Beneficiario {
        QString id;
        QString nombre;
        QString rolLabel;
        bool operator==(const Beneficiario&) const = default;
    };
    struct Fuentes {
        QPointer<ProfileProvider> perfil;
        QPointer<EmpleadosProvider> empleados;  // none: the profile alone
    };

    TabPropina(QLineEdit* valorCtrl, Fuentes fuentes, std::function<void(int)> onTipoChanged,
               std::function<void(QString id, QString nombre)> onEmpleadoChanged, QWidget* parent = nullptr);

    void setInputs(const Inputs& in);

    // The profile first, then every employee but the cooks; a repeated id keeps
    // its place and takes the later name and label.
    static QList<Beneficiario> beneficiarios(const std::optional<UserProfile>& perfil, const QList<Empleado>& empleados);
    static QString rolLabel(UserRole rol);
    // The tip the value gives: v, or subtotal × v / 100 for a percentage; 0 for v ≤ 0.
    static double calcular(const QString& texto, int tipo, double subtotal);

    QList<Beneficiario> lista() const { return lista_; }
    std::optional<QString> seleccionado() const { return seleccionado_; }
    QString nombreBeneficiario() const;
    SelectorMontoPorcentaje* selector() const { return selector_; }
    QComboBox* combo() const { return combo_; }
    QLabel* tarjetaMesero() const { return meseroCard_; }
    QLabel* resumen() const { return resumen_; }

private:
    void render();

    QLineEdit* valorCtrl_;
    Fuentes fuentes_;
    std::function<void(QString, QString)> onEmpleadoChanged_;
    Inputs in_;
    QList<Beneficiario> lista_;
    std::optional<QString> seleccionado_;
    bool propuestaPendiente_ = false;
    SelectorMontoPorcentaje* selector_;
    QComboBox* combo_;
    QLabel* meseroCard_;
    QLabel* resumen_;
};
