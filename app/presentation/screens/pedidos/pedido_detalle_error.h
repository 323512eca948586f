#pragma once
// The order detail when its order could not be loaded: a red alert, the
// failure's text and "Reintentar", which loads it again.

#include <QtWidgets/QWidget>

#include <functional>

class PedidoDetalleError : public QWidget {
    Q_OBJECT
public:
    PedidoDetalleError(const QString& mensaje, std::function<void()> onReintentar, QWidget* parent = nullptr);
};
