#pragma once
// The drawing surface of the floor plan, painted by hand: a pannable, zoomable
// view over the 5000 by 5000 plan of the selected area with its sections and,
// above them, its tables. Waiter mode picks tables; edit mode drags tables and
// sections, resizes sections by their corner handle and opens their options
// with a secondary click. The view each area was last seen with in waiter mode
// is kept by the provider. Every change of the plan goes through MesasProvider.

#include <QtCore/QPointF>
#include <QtCore/QSet>
#include <QtGui/QTransform>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "domain/entities/mesa.h"
#include "domain/entities/seccion_area.h"

class CartProvider;
class MesasProvider;
class PedidosProvider;
class QPushButton;

class MesasCanvas : public QWidget {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(const Mesa&)> mesaTocada;          // waiter mode
        std::function<void(const Mesa&)> opcionesMesa;        // edit mode, secondary click
        std::function<void(const SeccionArea&)> opcionesSeccion;
        std::function<void(QPointF)> agregarMesa;             // the plan point at the view's centre
        std::function<void(QPointF)> agregarSeccion;
    };

    static constexpr double kZoomMin = 0.3;
    static constexpr double kZoomMax = 2.0;

    MesasCanvas(MesasProvider& mesas, PedidosProvider& pedidos, CartProvider& cart, Acciones acciones,
                QWidget* parent = nullptr);

    const QTransform& vista() const { return vista_; }
    // Replaces the view (kept inside the zoom range and the margins of the mode).
    void setVista(const QTransform& vista);
    // Scale 1, the content's bounding box (or the plan's centre) at the view's centre.
    void centrarVistaEnContenido(const QList<Mesa>& mesas, const QList<SeccionArea>& secciones);
    QPointF centroDeVistaEnPlano() const;
    QPointF aPlano(QPointF pantalla) const { return vista_.inverted().map(pantalla); }
    QPointF aPantalla(QPointF plano) const { return vista_.map(plano); }
    bool arrastrando() const { return gesto_ != Gesto::ninguno && gesto_ != Gesto::panear; }
    bool seccionSeleccionada(const QString& id) const { return seleccionadas_.contains(id); }
    // Zooms by a factor about a point of the widget, which stays over the same
    // plan point; the scale stays within kZoomMin..kZoomMax.
    void zoomAlrededor(QPointF punto, double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Pinches: the platform's zoom gesture and two fingers on a touch screen.
    bool event(QEvent* event) override;

private:
    enum class Gesto { ninguno, panear, moverMesa, moverSeccion, redimensionar };

    void sincronizar();
    void alCambiarVista();
    void colocarBotones();
    double escala() const;
    double margen() const;
    std::optional<Mesa> mesaEn(QPointF plano) const;
    std::optional<SeccionArea> seccionEn(QPointF plano) const;
    std::optional<SeccionArea> asaEn(QPointF plano) const;

    MesasProvider& mesas_;
    PedidosProvider& pedidos_;
    CartProvider& cart_;
    Acciones acciones_;
    QTransform vista_;
    bool visto_ = false;  // the first sync has run
    std::optional<QString> ultimaArea_;
    bool ultimoModo_ = false;
    QSet<QString> seleccionadas_;
    Gesto gesto_ = Gesto::ninguno;
    QString idGesto_;
    QPointF inicio_, ultimo_;
    bool movido_ = false;
    std::optional<double> separacion_;  // of the two fingers of a pinch, at its last step
    // The pieces of the last centring, redone when the size changes before the user moves the view.
    std::optional<std::pair<QList<Mesa>, QList<SeccionArea>>> centrado_;
    QPushButton* centrar_ = nullptr;
    QPushButton* agregarSeccion_ = nullptr;
    QPushButton* agregarMesa_ = nullptr;
};
