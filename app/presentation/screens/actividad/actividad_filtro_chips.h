#pragma once
// The row of type chips of the activity log; a tap on any chip reports its id.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QScrollArea>

#include <functional>

class QPushButton;
class UiBoton;

class ActividadFiltroChips : public QScrollArea {
    Q_OBJECT
public:
    struct Chip {
        QString id;
        QString etiqueta;
        QString icono;
    };
    static const QList<Chip>& chips();

    ActividadFiltroChips(std::function<void(const QString&)> alElegir, QWidget* parent = nullptr);
    void setSeleccionado(const QString& id);
    QPushButton* chip(const QString& id) const;

private:
    std::function<void(const QString&)> alElegir_;
    QList<UiBoton*> botones_;
};
