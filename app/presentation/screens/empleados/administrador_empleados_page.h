#pragma once
// "Administrador de Empleados", the employees screen of a fleet manager: the
// cash the fleet's couriers hold, search, the fleet filter chips, one card per
// courier (with its cash hand-over) and per counter operator (with its access
// switch), "Nuevo Operador", a refresh, the device-linking dialog and the side
// drawer. It reads and writes the fleet's rows through the back-end client.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class CobaluDrawerOverlay;
class FilaChips;
class IconBtn;
class ListaCentradaView;
class ProfileProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class ShellSources;
namespace backendkit {
class BackendClient;
}

class AdministradorEmpleadosPage : public QWidget {
    Q_OBJECT
public:
    struct Servicios {
        backendkit::BackendClient& client;
        ProfileProvider& profile;
        std::function<void(QWidget* desde)> vincularDispositivo;
        // Signing out, offered while the page is the fleet's home (none: not offered).
        std::function<QCoro::Task<>()> cerrarSesion;
        // The side drawer's sources (none: no drawer and no menu button).
        ShellSources* fuentes = nullptr;
    };

    explicit AdministradorEmpleadosPage(Servicios servicios, QWidget* parent = nullptr);

    // Reads the fleet id, the couriers and the operators (fleet roles only).
    QCoro::Task<> cargar();
    void setFiltro(const QString& filtro);  // "todos", "repartidor", "operador"
    QCoro::Task<> alternarOperador(QString id, bool activo);
    // The operator sheet and the courier hand-over dialog.
    void abrirNuevoOperador();
    void abrirCorte(const QJsonObject& repartidor);

    bool cargando() const { return cargando_; }
    const std::optional<QString>& idFlotilla() const { return idFlotilla_; }
    const QList<QJsonObject>& repartidores() const { return repartidores_; }
    const QList<QJsonObject>& operadores() const { return operadores_; }
    QString textoEfectivo() const;
    QLineEdit* campoBusqueda() const { return busqueda_; }
    FilaChips* chips() const { return chips_; }
    QPushButton* botonNuevoOperador() const { return nuevo_; }
    IconBtn* botonActualizar() const { return actualizar_; }
    IconBtn* botonVincular() const { return vincular_; }
    IconBtn* botonCerrarSesion() const { return salir_; }
    IconBtn* botonMenu() const { return menu_; }
    CobaluDrawerOverlay* drawer() const { return drawer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void colocarBotonNuevo();

    Servicios s_;
    QString filtro_ = QStringLiteral("todos");
    std::optional<QString> idFlotilla_;
    QList<QJsonObject> repartidores_;
    QList<QJsonObject> operadores_;
    bool cargando_ = false;
    bool primeraVez_ = true;
    IconBtn* actualizar_;
    IconBtn* vincular_;
    IconBtn* salir_;
    IconBtn* menu_ = nullptr;
    CobaluDrawerOverlay* drawer_ = nullptr;
    QWidget* atras_;
    QLabel* efectivo_;
    QLineEdit* busqueda_;
    FilaChips* chips_;
    ListaCentradaView* cuerpo_;
    QPushButton* nuevo_;
};
