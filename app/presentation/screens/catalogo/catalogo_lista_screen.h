#pragma once
// The catalogue administration screen: products, services and categories on
// their own tabs, and the modifier groups with the modifiers module on; stock
// figures, search, barcode look-up and the doors to every catalogue editor.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/producto.h"
#include "presentation/screens/catalogo/modulos_catalogo.h"

class CatalogoProvider;
class ModificadoresProvider;
class ModificadoresTab;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class QToolButton;

class CatalogoListaScreen : public QWidget {
    Q_OBJECT
public:
    // idNegocio: the signed-in profile's business ("" when none).
    CatalogoListaScreen(CatalogoProvider& catalogo, ModificadoresProvider& modificadores, QString idNegocio,
                        QWidget* parent = nullptr);

    void setModulos(const ModulosCatalogo& modulos);
    void setIdNegocio(const QString& idNegocio) { idNegocio_ = idNegocio; }
    int tabActual() const;
    void setTab(int indice);
    void setBusqueda(const QString& texto);
    // After a product form closed: reloads when it saved.
    void formularioCerrado(bool guardado);
    // The code read by the barcode reader; opens the matching product.
    void buscarPorCodigo(const QString& codigo);

    // The day's figures of the cards "Top hoy" and "Citas hoy".
    void setCifrasHoy(int topHoy, int citasHoy);

    static bool esStockBajo(const Producto& p) { return p.controlarStock && p.enStock > 0 && p.enStock <= 5; }

signals:
    void abrirProducto(std::optional<Producto> producto, QString tipoInicial);
    void abrirCategoria(std::optional<QString> idCategoria);
    void abrirInformeStock();
    void abrirAsistenteStock(QString idNegocio);
    void escanearCodigo();
    void volver();
    void abrirMenu();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void render();
    void renderLista(QListWidget* lista, QLabel* vacio, const QString& tipo);
    void renderCategorias();
    void agregar();
    QWidget* paginaProductos(const QString& tipo);

    CatalogoProvider& catalogo_;
    ModificadoresProvider& modificadores_;
    QString idNegocio_;
    ModulosCatalogo modulos_;
    QString busqueda_;

    QToolButton* primerBoton_ = nullptr;
    QToolButton* codigo_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QLabel* cifraProductos_ = nullptr;
    QLabel* cifraBajos_ = nullptr;
    QLabel* cifraTop_ = nullptr;
    QLabel* cifraServicios_ = nullptr;
    QLabel* cifraCitas_ = nullptr;
    QList<QLineEdit*> busquedas_;
    QListWidget* productos_ = nullptr;
    QListWidget* servicios_ = nullptr;
    QLabel* productosVacio_ = nullptr;
    QLabel* serviciosVacio_ = nullptr;
    QVBoxLayout* categorias_ = nullptr;
    ModificadoresTab* modificadoresTab_ = nullptr;
};
