#pragma once
// "Personal y Nóminas": the staff with pay and credit ("Plantilla"), the settled
// payrolls ("Nóminas") and what the staff owe ("Préstamos"); reloads employees,
// payrolls, portfolios and the console.

#include <QtWidgets/QWidget>

class AppContainer;
class NominasListTab;
class PersonalListTab;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

class ErpPersonalScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpPersonalScreen(AppContainer& container, QWidget* parent = nullptr);
    static ErpPersonalScreen* crear(AppContainer& container, QWidget* parent = nullptr);

    PersonalListTab* plantilla() const { return plantilla_; }
    NominasListTab* nominas() const { return nominasTab_; }
    QPushButton* botonNuevo() const { return nuevo_; }
    void setTab(int indice);
    void recargarDatos();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void colocarBoton();
    void nuevoColaborador();

    AppContainer& c_;
    QString idNegocio_;
    QString idUsuario_;
    bool abierta_ = false;
    QPushButton* centro_;
    QLabel* titulo_ = nullptr;
    QTabBar* tabs_;
    QStackedWidget* paginas_;
    PersonalListTab* plantilla_;
    NominasListTab* nominasTab_;
    QPushButton* nuevo_;
};
