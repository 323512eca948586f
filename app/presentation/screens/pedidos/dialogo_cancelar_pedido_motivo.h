#pragma once
// The reason an administrator gives before cancelling an order: quick reasons,
// a free text, and for a scheduled order what happens to its slot and deposit.

#include <QCoro/QCoroTask>
#include <QtWidgets/QDialog>

#include <optional>

class QTextEdit;

class DialogoCancelarPedidoMotivo : public QDialog {
    Q_OBJECT
public:
    DialogoCancelarPedidoMotivo(bool esAgendado, QString folio, double montoPagado, QWidget* parent = nullptr);
    // The trimmed reason (may be empty), or none when the user backs out.
    static QCoro::Task<std::optional<QString>> mostrar(QWidget* context, bool esAgendado, QString folio,
                                                       double montoPagado);
    QTextEdit* campo() const { return campo_; }
    QString motivo() const;

private:
    QTextEdit* campo_ = nullptr;
};
