#pragma once
// What the device shows while nobody is signed in: a link code (text and QR) that a
// signed-in owner or administrator authorises, "Iniciar sesión con QR" that reads
// the code another device shows, the phone sign-in with an SMS code, and Google
// through the system browser.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class IdentityAuth;
class InicioSesionQrPane;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QrCodeView;
class VinculacionTerminalProvider;

class LoginPhoneScreen : public QWidget {
    Q_OBJECT
public:
    // legalBase: host of the maker's web site (terms and privacy pages).
    LoginPhoneScreen(VinculacionTerminalProvider& vinculacion, IdentityAuth* identity, QString legalBase,
                     QWidget* parent = nullptr);
    ~LoginPhoneScreen() override;

    bool modoCodigo() const { return modoCodigo_; }
    void verOtrosMetodos();
    void volverACodigo();
    // "Iniciar sesión con QR", and one text it read.
    void iniciarConQr();
    void leerQr(const QString& texto);
    InicioSesionQrPane* panelQr() const { return panelQr_; }
    QPushButton* botonIniciarConQr() const { return conQr_; }
    QCoro::Task<> sendOtp();
    // Signs in with the SMS code typed.
    QCoro::Task<> verifyOtp();
    QCoro::Task<> signInWithGoogle();
    // The phone field's check: empty when it passes.
    static QString validarTelefono(const QString& text);

    QLineEdit* campoTelefono() const { return telefono_; }
    QCheckBox* casillaTerminos() const { return terminos_; }
    QLabel* errorTelefono() const { return errorTelefono_; }
    QLineEdit* campoCodigo() const { return codigoSms_; }
    QLabel* errorCodigo() const { return errorCodigo_; }
    QPushButton* botonVerificar() const { return verificar_; }
    bool esperandoCodigo() const { return !verificationId_.isEmpty(); }
    QrCodeView* qr() const { return qr_; }

private:
    void render();

    VinculacionTerminalProvider& vinculacion_;
    IdentityAuth* identity_;
    QString legalBase_;
    bool modoCodigo_ = true;
    bool modoQr_ = false;
    bool busy_ = false;
    bool googleBusy_ = false;

    QStackedWidget* tarjeta_;
    QrCodeView* qr_;
    QLabel* codigo_;
    QWidget* esperando_;
    QPushButton* reintentar_;
    QPushButton* conQr_;
    InicioSesionQrPane* panelQr_;
    QLineEdit* telefono_;
    QLabel* errorTelefono_;
    QCheckBox* terminos_;
    QPushButton* enviar_;
    QPushButton* google_;
    QWidget* pasoCodigo_;
    QLabel* enviadoA_;
    QLineEdit* codigoSms_;
    QLabel* errorCodigo_;
    QPushButton* verificar_;
    QString verificationId_;
};
