#pragma once
// Confirms rejecting an order or a request, with an optional reason.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class QLineEdit;

class DialogoRechazoBandeja : public QDialog {
    Q_OBJECT
public:
    struct Textos {
        QString titulo;
        QString texto;
        QString cancelar;
        QString confirmar;
        int anchoMaximo = 440;
    };
    static Textos pedido();     // "Rechazar Pedido"
    static Textos solicitud();  // "Rechazar Solicitud"

    DialogoRechazoBandeja(Textos textos, QWidget* parent = nullptr);
    QLineEdit* campoMotivo() const { return motivo_; }

    // Answered yes: the trimmed reason (empty when none); no: nothing.
    static QCoro::Task<std::optional<QString>> preguntar(QWidget* context, Textos textos);

private:
    QLineEdit* motivo_ = nullptr;
};
