#pragma once
// "Reportar Pago de Deuda": the amount transferred and the photo of its
// receipt, uploaded to the business's receipts folder and filed as pending.
// One receipt id per dialog, so a send retried after a failure files one row.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace backendkit {
class BackendClient;
}
class R2StorageService;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

class ModalSubirComprobante : public QDialog {
    Q_OBJECT
public:
    // One picture from the files; the path of its copy, or none.
    using Selector = std::function<QCoro::Task<std::optional<QString>>()>;

    ModalSubirComprobante(backendkit::BackendClient& client, R2StorageService& storage, QString idNegocio,
                          double montoSugerido, std::function<void()> onEnviado, Selector selector = {},
                          QWidget* parent = nullptr);

    // Opens over `sobre` and ends when the dialog closes.
    static QCoro::Task<> show(QWidget* sobre, backendkit::BackendClient& client, R2StorageService& storage,
                              QString idNegocio, std::function<void()> onEnviado, double montoSugerido,
                              Selector selector = {});

    const QString& idLiquidacion() const { return idLiquidacion_; }
    std::optional<QString> archivo() const { return archivo_; }
    bool enviando() const { return enviando_; }

    QCoro::Task<> seleccionarImagen();
    QCoro::Task<> enviarComprobante();

protected:
    void reject() override;

private:
    void render();

    backendkit::BackendClient& client_;
    R2StorageService& storage_;
    QString idNegocio_;
    QString idLiquidacion_;
    std::function<void()> onEnviado_;
    Selector selector_;
    std::optional<QString> archivo_;
    bool enviando_ = false;

    QPushButton* cerrar_;
    QLineEdit* monto_;
    QPushButton* adjuntar_;
    QWidget* elegido_;
    QLabel* nombreArchivo_;
    QPushButton* quitar_;
    QPushButton* cancelar_;
    QPushButton* enviar_;
    QProgressBar* progreso_;
};
