#pragma once
// "Directorio de Proveedores": the business's suppliers with what was bought from
// each (totalled once per ledger change), a search over name, contact, phone and
// RFC, and the form to add or edit one.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include "domain/entities/erp_transaccion.h"
#include "domain/entities/proveedor.h"

class AppContainer;
class ErpProvider;
class ProfileProvider;
class ProveedorCard;
class ProveedoresProvider;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class ErpProveedoresScreen : public QWidget {
    Q_OBJECT
public:
    ErpProveedoresScreen(ProveedoresProvider& proveedores, ErpProvider& erp, ProfileProvider& perfil,
                         QWidget* parent = nullptr);
    static ErpProveedoresScreen* crear(AppContainer& container, QWidget* parent = nullptr);

    // The suppliers the search lets through, in the store's order.
    static QList<Proveedor> filtrar(const QList<Proveedor>& proveedores, const QString& busqueda);
    // Sum of the ledger movements carrying each supplier's id.
    static QHash<QString, double> totalesPorProveedor(const QList<ErpTransaccion>& movimientos);

    QList<ProveedorCard*> tarjetas() const;
    void abrirFormulario(std::optional<Proveedor> proveedor = std::nullopt);
    void abrirDetalle(const Proveedor& proveedor);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reconstruir();
    void aplicarBusqueda();
    void colocarBoton();

    ProveedoresProvider& proveedores_;
    ErpProvider& erp_;
    ProfileProvider& perfil_;
    QHash<QString, double> totales_;
    QList<Proveedor> mostrados_;
    bool abierta_ = false;
    AppContainer* contenedor_ = nullptr;

    QLineEdit* buscar_;
    QStackedWidget* cuerpo_;
    QWidget* columna_;
    QVBoxLayout* lista_;
    QList<ProveedorCard*> tarjetas_;
    QPushButton* flotante_;
};
