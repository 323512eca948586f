#pragma once
// Creates or edits a product or a service over its form state: the basic page
// (image, name, category, unit or modality, description, prices, barcodes,
// stock, active switch) and, with the modifiers module on, the page of
// modifier groups. Emits cerrado(true) after a save or a delete.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "presentation/screens/catalogo/modulos_catalogo.h"

class CatalogoProvider;
class ModificadoresProvider;
class ProductoFormProvider;
class ProductoModificadoresSection;
class UiBoton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QPushButton;
class QCheckBox;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class CobaluCachedImage;
class QToolButton;

class ProductoFormScreen : public QWidget {
    Q_OBJECT
public:
    // The screen owns nothing but its widgets; esEdicion: the form was loaded with a product.
    ProductoFormScreen(ProductoFormProvider& form, CatalogoProvider& catalogo, ModificadoresProvider& modificadores,
                       bool esEdicion, QString idNegocioPerfil, QWidget* parent = nullptr);

    void setModulos(const ModulosCatalogo& modulos);
    QCoro::Task<> guardar();
    QCoro::Task<> confirmarEliminar();

signals:
    void cerrado(bool guardado);
    void vistaPreviaPedida();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void construir();
    void render();
    void renderEstructura();
    void renderTextos();
    void renderFab();
    QWidget* pagina(QWidget* contenido);
    QCoro::Task<> cambiarActivo(bool activo);
    QCoro::Task<> elegirImagen();
    QCoro::Task<> escanearSku(int indice);
    void terminar();

    ProductoFormProvider& form_;
    CatalogoProvider& catalogo_;
    ModificadoresProvider& modificadores_;
    bool esEdicion_;
    QString idNegocioPerfil_;
    ModulosCatalogo modulos_;
    QString estructura_;  // what the dynamic rows were built from

    QLabel* titulo_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QToolButton* imagen_ = nullptr;
    CobaluCachedImage* imagenGuardada_ = nullptr;  // the stored picture over the tile
    QLineEdit* nombre_ = nullptr;
    QLabel* nombreError_ = nullptr;
    QComboBox* categoria_ = nullptr;
    QWidget* modalidad_ = nullptr;
    QList<QPushButton*> modalidadBotones_;
    QWidget* unidadCaja_ = nullptr;
    QComboBox* unidad_ = nullptr;
    QPlainTextEdit* descripcion_ = nullptr;
    QVBoxLayout* precios_ = nullptr;
    QWidget* barras_ = nullptr;
    QCheckBox* barrasSwitch_ = nullptr;
    QVBoxLayout* barrasFilas_ = nullptr;
    QWidget* stock_ = nullptr;
    QCheckBox* stockSwitch_ = nullptr;
    QVBoxLayout* stockFilas_ = nullptr;
    QCheckBox* activo_ = nullptr;
    UiBoton* fab_ = nullptr;
    ProductoModificadoresSection* seccionModificadores_ = nullptr;
    bool renderizando_ = false;
};
