#pragma once
// "Plantilla": the staff of the console's selected group with their pay and credit,
// a search by name or phone, and the salary and payroll dialogs.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/empleado.h"

class PullToRefresh;
class AppContainer;
class EmpleadoPersonalCard;
class QLabel;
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
    // Opens only once the stored pay settings are known (reads them again first when not).
    QCoro::Task<> abrirSalario(Empleado empleado);
    static const QString kSalariosDesconocidos;
    void abrirNomina(const Empleado& empleado);
    void abrirCredito(const Empleado& empleado);

signals:
    void nuevoColaborador();

private:
    void render();

    AppContainer& c_;
    QString idNegocio_;
    QString idUsuario_;
    QString busqueda_;
    QLabel* plantilla_;
    QLabel* telefonos_;
    QLabel* prestamos_;
    QLineEdit* buscar_;
    QStackedWidget* cuerpo_;
    QVBoxLayout* lista_;
    QList<EmpleadoPersonalCard*> tarjetas_;
    PullToRefresh* pull_ = nullptr;
};
