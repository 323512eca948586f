#pragma once
// Asks a PIN to authorise a sensitive action (cancellation, cash exit, refund):
// the acting employee's own access PIN (checked on the device), or one the back
// end confirms for an on-shift administrator, super administrator or cashier of
// the business. The administrators get an informative alert naming who authorised.

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/resultado_autorizacion.h"

class AppContainer;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

struct OpcionesAutorizacion {
    std::optional<QString> folio{};
    QStringList itemsEliminados{};
    std::optional<QString> motivoInicial{};
};

class DialogoAutorizacionAdmin : public QDialog {
    Q_OBJECT
public:
    // tipo: "parcial", "total", "salida_caja" or "reembolso".
    DialogoAutorizacionAdmin(AppContainer& container, QString tipo, QString titulo, double monto,
                             OpcionesAutorizacion opciones, QWidget* parent = nullptr);

    // None when cancelled.
    static QCoro::Task<std::optional<ResultadoAutorizacion>> mostrar(AppContainer& container, QWidget* context,
                                                                     QString tipo, QString titulo, double monto,
                                                                     OpcionesAutorizacion opciones = {});

    QCoro::Task<> autorizar();
    const std::optional<ResultadoAutorizacion>& resultado() const { return resultado_; }
    QLineEdit* campoPin() const { return pin_; }
    QPlainTextEdit* campoMotivo() const { return motivo_; }
    QString textoError() const;
    // 520 wide (less in a narrower window) and as high as its content, up to 90 % of the window.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void mostrarError(const QString& texto);
    void setVerificando(bool verificando);

    AppContainer& container_;
    QString tipo_;
    QString titulo_;
    double monto_ = 0;
    OpcionesAutorizacion opciones_;
    std::optional<ResultadoAutorizacion> resultado_;
    bool verificando_ = false;
    QPlainTextEdit* motivo_ = nullptr;
    QLineEdit* pin_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* autorizar_ = nullptr;
    QWidget* spinner_ = nullptr;
    QToolButton* cerrar_ = nullptr;
    QWidget* cuerpo_ = nullptr;
};
