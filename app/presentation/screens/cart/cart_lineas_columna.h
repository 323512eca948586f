#pragma once
// The column of line rows the phone sheet and the wide panel both keep: one
// row per cart line in cart order, and a spare row built while idle for the
// next new line. `W` is the form's row (a tile on the phone, a row on wide).

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include "presentation/screens/cart/filas_por_linea.h"

template <class W>
class CartLineasColumna {
public:
    using Crear = std::function<W*(const CartItem& item, QWidget* parent)>;

    // Rows go into `col`, a layout of `content`; the idle timer belongs to `dueno`.
    CartLineasColumna(QObject* dueno, QWidget* content, QVBoxLayout* col, Crear crear,
                      std::function<QList<CartItem>()> lineas)
        : content_(content), col_(col), crear_(std::move(crear)), lineas_(std::move(lineas)),
          timer_(new QTimer(dueno)) {
        timer_->setSingleShot(true);
        timer_->setInterval(kReservaMs);
        QObject::connect(timer_, &QTimer::timeout, dueno, [this] { prepararReserva(); });
    }

    ~CartLineasColumna() { delete timer_; }
    CartLineasColumna(const CartLineasColumna&) = delete;
    CartLineasColumna& operator=(const CartLineasColumna&) = delete;

    void sincronizar() {
        sincronizarFilasPorLinea(filas_, reserva_, col_, lineas_(),
                                 [&](const CartItem& item) { return crear_(item, content_); });
        // The next new line takes a row built while idle, once this change has painted.
        if (reserva_.isEmpty() && !filas_.isEmpty() && !timer_->isActive()) timer_->start();
    }

    QList<W*> enOrden() const {
        QList<W*> out;
        for (int i = 0; i < col_->count(); ++i)
            if (auto* r = qobject_cast<W*>(col_->itemAt(i)->widget())) out << r;
        return out;
    }
    W* de(const QString& lineId) const { return filas_.value(lineId); }

private:
    // Idle time after a change before a spare row is built.
    static constexpr int kReservaMs = 120;

    void prepararReserva() {
        const QList<CartItem> items = lineas_();
        if (!reserva_.isEmpty() || items.isEmpty()) return;
        ::prepararReserva(reserva_, col_, crear_(items.constLast(), content_));
    }

    QWidget* content_;
    QVBoxLayout* col_;
    Crear crear_;
    std::function<QList<CartItem>()> lineas_;
    QTimer* timer_;
    QHash<QString, W*> filas_;
    QList<W*> reserva_;  // hidden rows for the next new lines
};
