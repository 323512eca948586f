#pragma once
// The waiter's look at the ticket before it goes to the kitchen: where it
// goes, every line with its variant, options and note, and the total. It
// changes nothing; it only answers whether to send.

#include <QCoro/QCoroTask>

#include "presentation/widgets/adaptive_content.h"

class CartProvider;
class QAbstractButton;
class QPushButton;
class QLabel;

class ModalResumenPedidoMesero : public AdaptiveContent {
    Q_OBJECT
public:
    static constexpr int kConfirmar = 1;
    static constexpr int kRegresar = 2;

    // True only on "Confirmar y enviar".
    static QCoro::Task<bool> show(QWidget* context, const CartProvider& cart);
    using QWidget::show;

    // The first that applies: table name, "Mesa <id>", the modality, "Comedor / Local".
    static QString destino(const CartProvider& cart);
    // "Destino: Mesa 4 · 1 producto".
    static QString subtitulo(const CartProvider& cart);

    explicit ModalResumenPedidoMesero(const CartProvider& cart, QWidget* parent = nullptr);

    QString subtituloTexto() const;
    QPushButton* confirmar() const { return confirmar_; }
    QPushButton* regresar() const { return regresar_; }
    QAbstractButton* cerrar() const { return cerrar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* subtitulo_;
    QPushButton* confirmar_;
    QPushButton* regresar_;
    QAbstractButton* cerrar_;
};
