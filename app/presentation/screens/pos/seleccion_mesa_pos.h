#pragma once
// The point of sale's table control, shared by the phone and the wide layouts:
// opens the floor plan and applies what it closed with to the ticket ("CLEAR"
// takes the table off, a charge opens the charge dialog, adding more loads the
// open order into the ticket, a free table binds the ticket to it).

#include <QtCore/QVariant>

#include <QCoro/QCoroTask>

class AppContainer;
class QWidget;

class SeleccionMesaPos {
public:
    static QCoro::Task<> abrirPlano(QWidget* host, AppContainer& container);
    static QCoro::Task<> aplicar(QWidget* host, AppContainer& container, QVariant seleccion);
};
