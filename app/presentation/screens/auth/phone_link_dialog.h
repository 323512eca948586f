#pragma once
// Adds a Mexican phone number to the signed-in identity: the identity platform
// sends an SMS code, the code is checked, the phone is linked and recorded in the
// person's profile. Answers the number, or nothing when cancelled.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class IdentityAuth;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace backendkit {
class BackendClient;
}

class PhoneLinkDialog : public QDialog {
    Q_OBJECT
public:
    PhoneLinkDialog(IdentityAuth* identity, backendkit::BackendClient* client, QWidget* parent = nullptr);

    // Opens the dialog and waits for it.
    static QCoro::Task<std::optional<QString>> show(IdentityAuth* identity, backendkit::BackendClient* client,
                                                    QWidget* parent);

    const QString& paso() const { return paso_; }
    const std::optional<QString>& resultado() const { return resultado_; }
    QLineEdit* campoTelefono() const { return numero_; }
    QLineEdit* campoCodigo() const { return codigo_; }
    QLabel* error() const { return error_; }
    QCoro::Task<> sendCode();
    QCoro::Task<> verify();
    // The message of a failed link, by the platform's code.
    static QString mensajeVinculo(const QString& code);

private:
    QCoro::Task<> link(QString verificationId, QString code);
    void render();

    IdentityAuth* identity_;
    backendkit::BackendClient* client_;
    QString paso_ = QStringLiteral("phone");
    QString verificationId_;
    QString telefono_;
    bool busy_ = false;
    std::optional<QString> errorTexto_;
    std::optional<QString> resultado_;

    QLabel* titulo_;
    QStackedWidget* pasos_;
    QLineEdit* numero_;
    QLabel* enviado_;
    QLineEdit* codigo_;
    QLabel* error_;
    QPushButton* cancelar_;
    QPushButton* accion_;
};
