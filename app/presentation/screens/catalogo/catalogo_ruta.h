#pragma once
// The catalogue route: builds the list screen from the container's holders and
// opens its editors through the navigator (form pages, sheets and dialogs).

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/producto.h"
#include "domain/entities/venta.h"
#include "presentation/screens/catalogo/modulos_catalogo.h"

class AppContainer;
class CatalogoListaScreen;
class QWidget;

class CatalogoRuta : public QObject {
    Q_OBJECT
public:
    // The list screen; the route object lives as its child.
    static CatalogoListaScreen* crear(AppContainer& container, QWidget* parent = nullptr);

private:
    CatalogoRuta(AppContainer& container, CatalogoListaScreen* lista);
    QString idNegocio() const;
    // The active business's name, else its branch's in the profile, else "Mi Negocio".
    QString nombreNegocio() const;
    // The acting employee, else the signed-in profile; empty when neither has a name.
    QString generadoPor() const;
    QCoro::Task<> abrirProducto(std::optional<Producto> producto, QString tipoInicial);
    QCoro::Task<> abrirCategoria(std::optional<QString> idCategoria);
    QCoro::Task<> abrirInformeStock();
    // The business's feature switches, as the catalogue screens read them.
    ModulosCatalogo modulos() const;
    // The day's figures "Top hoy" and "Citas hoy"; a failure leaves them as they are.
    QCoro::Task<> cargarCifras();
    // "Top hoy" counts physical products: recomputed as the catalogue changes.
    void mostrarCifras();

    AppContainer& container_;
    QPointer<CatalogoListaScreen> lista_;
    std::optional<QList<Venta>> ventasHoy_;
    int citasHoy_ = 0;
    QDate dia_;
};
