#pragma once
// The strip of area tabs above the floor plan: one tab per area, the selected
// one bold and underlined in blue; a tap selects the area. In edit mode a
// pencil follows each name, a secondary click opens the area's options and an
// add button at the right creates an area.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class MesasProvider;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

class AreaTabs : public QWidget {
    Q_OBJECT
public:
    explicit AreaTabs(MesasProvider& mesas, QWidget* parent = nullptr);

    QCoro::Task<> mostrarDialogoNuevaArea();
    QCoro::Task<> mostrarOpcionesArea(QString idArea, QString nombre);

private:
    void render();

    MesasProvider& mesas_;
    QScrollArea* scroll_ = nullptr;
    QWidget* fila_ = nullptr;
    QHBoxLayout* filaLayout_ = nullptr;
    QToolButton* agregar_ = nullptr;
};
