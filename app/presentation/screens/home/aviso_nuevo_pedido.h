#pragma once
// The floating notice of a new delivery or take-away order placed in the consumer
// app: who, how much, and "Revisar", which opens the inbox.

#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>

#include "domain/entities/venta.h"

class QWidget;

class AvisoNuevoPedido {
public:
    // The first new delivery or take-away order among `actuales` that `vistos` lacks;
    // none when `vistos` is empty (the first list is never announced).
    static std::optional<Venta> aAnunciar(const QStringList& vistos, const QList<Venta>& actuales);
    // "<name> · $<whole pesos>[ · Transferencia]".
    static QString linea(const Venta& venta, const QString& nombre);
    // Shows the notice for 10 s over `host`'s window; `revisar` runs after it hides.
    static void mostrar(QWidget* host, const Venta& venta, const QString& nombre, std::function<void()> revisar);
};
