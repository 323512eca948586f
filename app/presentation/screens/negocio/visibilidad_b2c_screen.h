#pragma once
// "Catálogo a Domicilio": the master switch of the consumer app, publishing or
// hiding the whole catalogue, a switch per category and product and their
// availability. Rows are painted by item views; every change saves at once.

#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class FilasVisibilidadModel;
class FilaVisibilidadDelegate;
class QGraphicsOpacityEffect;
class UiIcono;
class UiSuperficie;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class ToggleSwitch;
class VisibilidadB2cProvider;

class VisibilidadB2cScreen : public QWidget {
    Q_OBJECT
public:
    // idNegocio: the signed-in profile's business (ProfileProvider::idNegocioActivo) when the page
    // opens; none loads nothing and shows what the holder has.
    VisibilidadB2cScreen(VisibilidadB2cProvider& visibilidad, std::optional<QString> idNegocio,
                         QWidget* parent = nullptr);

    bool esAncho() const { return ancho_; }
    std::optional<QString> categoriaSeleccionada() const { return seleccion_; }
    QListView* listaTelefono() const { return listaTelefono_; }
    QListView* listaCategorias() const { return listaCategorias_; }
    QListView* listaProductos() const { return listaProductos_; }

    // The availability dialog of a category (producto false) or product.
    QCoro::Task<> mostrarModalHorarios(QString id, bool producto);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderFilas();
    void fundir(QGraphicsOpacityEffect* efecto, double hacia);
    // Runs a change; a failure shows the red message while the page is open.
    void onError(std::function<QCoro::Task<>()> cambio);
    void alInterruptor(FilasVisibilidadModel* modelo, int fila, bool publicado);
    void alHorario(FilasVisibilidadModel* modelo, int fila);

    VisibilidadB2cProvider& v_;
    std::optional<QString> idNegocio_;
    bool ancho_ = false;
    bool habilitadoMostrado_ = true;
    std::optional<QString> seleccion_;
    QSet<QString> expandidas_;

    QStackedWidget* paginas_;
    QLabel* errorTexto_;
    UiSuperficie* cabecera_;
    ToggleSwitch* maestro_;
    UiIcono* iconoMaestro_;
    QWidget* masivos_;
    QPushButton* mostrarTodos_;
    QPushButton* ocultarTodos_;
    QGraphicsOpacityEffect* efectoMasivos_;
    QWidget* catalogo_;
    QWidget* anchoCuerpo_;
    QGraphicsOpacityEffect* efectoCatalogo_;
    QListView* listaTelefono_;
    QListView* listaCategorias_;
    QListView* listaProductos_;
    QLabel* sinProductos_;
    QStackedWidget* derecha_;
    FilasVisibilidadModel* modeloTelefono_;
    FilasVisibilidadModel* modeloCategorias_;
    FilasVisibilidadModel* modeloProductos_;
};
