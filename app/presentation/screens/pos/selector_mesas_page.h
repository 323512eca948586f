#pragma once
// The full-screen floor plan, "Gestor de Mesas": a waiter or cashier picks the
// ticket's table, sells without one or opens an occupied table's order; an
// administrator switches it to edit mode to lay out areas, sections and tables.
// It closes (popPage) with "CLEAR", a free Mesa, a MesaAction, or nothing.

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/mesa.h"

class AppContainer;
class AreaTabs;
class MesasCanvas;
class MesasProvider;
class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;
class ToggleSwitch;

class SelectorMesasPage : public QWidget {
    Q_OBJECT
public:
    explicit SelectorMesasPage(AppContainer& container, QWidget* parent = nullptr);

    // The new-table dialog: the name starts as "Mesa " and the count of all tables plus one.
    QCoro::Task<> mostrarDialogoCrearMesa(std::optional<QPointF> posicion);
    // Closes the page with the result given to its opener.
    void cerrarCon(const QVariant& resultado);
    MesasCanvas* canvas() const { return canvas_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    bool esAdministrador() const;
    QCoro::Task<> mostrarDialogoCrearArea();
    QCoro::Task<> alTocarMesa(Mesa mesa);
    QCoro::Task<> centrarDiseno();

    AppContainer& container_;
    MesasProvider& mesas_;
    bool abierta_ = false;
    QToolButton* centrarDiseno_ = nullptr;
    QLabel* modo_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
    QStackedLayout* cuerpo_ = nullptr;
    QWidget* cargando_ = nullptr;
    QWidget* bienvenida_ = nullptr;
    QWidget* plano_ = nullptr;
    QPushButton* sinMesa_ = nullptr;
    AreaTabs* tabs_ = nullptr;
    MesasCanvas* canvas_ = nullptr;
    QLabel* vacio_ = nullptr;
};
