#pragma once
// "Plantilla": the staff of the console's selected group with their pay and credit,
// a search by name or phone, and the salary and payroll dialogs.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/empleado.h"

class PullToRefresh;
class AppContainer;
class EmpleadoPersonalCard;
class QLabel;
class UiTextoColor;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

class PersonalListTab : public QWidget {
    Q_OBJECT
public:
    PersonalListTab(AppContainer& container, QString idNegocio, QString idUsuario, QWidget* parent = nullptr);

    QList<EmpleadoPersonalCard*> tarjetas() const { return tarjetas_; }
    PullToRefresh* refresco() const { return pull_; }
    // The employees shown: the group's (all with no group chosen) whose name or phone holds the search.
    QList<Empleado> visibles() const;
    // Both open only once the stored pay settings are known (read again first when not):
    // on defaults a save would overwrite them and a settlement would pay the wrong salary.
    QCoro::Task<> abrirSalario(Empleado empleado);
    QCoro::Task<> abrirNomina(Empleado empleado);
    static const QString kSalariosDesconocidos;
    void abrirCredito(const Empleado& empleado);

signals:
    void nuevoColaborador();

private:
    void render();
    // The employee with the stored pay settings, or none (after the message) when they cannot be read.
    QCoro::Task<std::optional<Empleado>> conSalarioConocido(Empleado empleado);

    AppContainer& c_;
    QString idNegocio_;
    QString idUsuario_;
    QString busqueda_;
    UiTextoColor* plantilla_;
    UiTextoColor* telefonos_;
    UiTextoColor* prestamos_;
    QWidget* reglaPrestamos_ = nullptr;
    QLineEdit* buscar_;
    QStackedWidget* cuerpo_;
    QVBoxLayout* lista_;
    QList<EmpleadoPersonalCard*> tarjetas_;
    PullToRefresh* pull_ = nullptr;
};
