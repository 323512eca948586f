#pragma once
// The stock chat: staff tell the assistant what ran out or is back and ask
// what is left; an answer's switches show as chips, proposed until
// "Aplicar cambios" writes them. Its back arrow shows only where there is
// somewhere to go back to: a page pushed over another, or the wide layout's
// content area, which it closes back to the point of sale.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class AIChatStockProvider;
class AppContainer;
class CatalogoRepository;
class QLineEdit;
class QScrollArea;
class QTimer;
class QAbstractButton;
class QToolButton;
class QVBoxLayout;

class AIChatStockScreen : public QWidget {
    Q_OBJECT
public:
    AIChatStockScreen(AIChatStockProvider& chat, CatalogoRepository& catalogo, QString idNegocio,
                      QWidget* parent = nullptr);
    static AIChatStockScreen* crear(AppContainer& c, QWidget* parent);

    QLineEdit* campo() const { return campo_; }
    QAbstractButton* botonEnviar() const { return enviar_; }
    QToolButton* botonAtras() const { return atras_; }
    void enviarMensaje();
    // "Producto (Plato): Agotado"
    static QString textoChip(const QJsonObject& cambio);
    static QString traducirTipo(const QString& tipo);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void scrollToBottom();

    AIChatStockProvider& chat_;
    CatalogoRepository& catalogo_;
    QString idNegocio_;
    QScrollArea* scroll_ = nullptr;
    QWidget* lista_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
    QLineEdit* campo_ = nullptr;
    QAbstractButton* enviar_ = nullptr;
    QToolButton* atras_ = nullptr;
    QTimer* renderTrasAjuste_ = nullptr;
    QStringList erroresMostrados_;
};
