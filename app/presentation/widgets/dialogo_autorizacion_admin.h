#pragma once
// Asks a PIN to authorise a sensitive action (cancellation, cash exit, refund):
// the acting employee's own access PIN, or one the back end confirms for an
// on-shift administrator, super administrator or cashier of the business.

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/resultado_autorizacion.h"

class AppContainer;
class QLabel;
class QLineEdit;
class QPushButton;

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
    QLineEdit* campoMotivo() const { return motivo_; }
    QString textoError() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mostrarError(const QString& texto);

    AppContainer& container_;
    QString tipo_;
    QString titulo_;
    double monto_ = 0;
    OpcionesAutorizacion opciones_;
    std::optional<ResultadoAutorizacion> resultado_;
    bool verificando_ = false;
    QLineEdit* motivo_ = nullptr;
    QLineEdit* pin_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* autorizar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
};
