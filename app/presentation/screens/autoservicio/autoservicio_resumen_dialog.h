#pragma once
// The kiosk's last look before the kitchen: the lines, the total and two
// answers, keep editing or confirm.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/cart_item.h"

class AutoservicioResumenDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSeguirEditando = 2;
    // Yes (confirm), no (keep editing) or none (dismissed).
    static QCoro::Task<std::optional<bool>> show(QWidget* context, QList<CartItem> lineas, QString nombre, double total);

    AutoservicioResumenDialog(const QList<CartItem>& lineas, const QString& nombre, double total, QWidget* parent = nullptr);
    using QDialog::show;
};
