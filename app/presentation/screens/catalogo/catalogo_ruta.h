#pragma once
// The catalogue route: builds the list screen from the container's holders and
// opens its editors through the navigator (form pages, sheets and dialogs).

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/producto.h"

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
    QCoro::Task<> abrirProducto(std::optional<Producto> producto, QString tipoInicial);
    QCoro::Task<> abrirCategoria(std::optional<QString> idCategoria);
    QCoro::Task<> abrirInformeStock();

    AppContainer& container_;
    QPointer<CatalogoListaScreen> lista_;
};
