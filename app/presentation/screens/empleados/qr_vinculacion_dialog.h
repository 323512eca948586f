#pragma once
// "Vincular Dispositivo": a signed-in owner, administrator or fleet manager
// brings a new device into the account. The dialog creates a device-link session
// (a six-digit code and a secret), authorises it for the signed-in identity and
// shows "cobalu-qr:<code>:<secret>" as a QR code with a 300-second countdown; it
// follows the session's state until the other device has signed in with it. The
// session ends when the dialog closes, when the code expires and when a new code
// is drawn. A device without a camera shows its own code instead, typed in below.

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class CloudFunctions;
class DatabaseValueListener;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QrCodeView;
class RealtimeDatabase;

class QrVinculacionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSegundos = 300;
    static constexpr int kCierreMs = 2500;

    struct Fuentes {
        RealtimeDatabase* db = nullptr;
        CloudFunctions* functions = nullptr;
        int tickMs = 1000;  // one countdown second
    };

    explicit QrVinculacionDialog(Fuentes fuentes, QWidget* parent = nullptr);
    ~QrVinculacionDialog() override;

    // Opens the dialog over the navigator; returns when it is closed.
    static QCoro::Task<> abrir(Fuentes fuentes);

    // Draws a new code, creates and authorises its session (the previous one ends).
    QCoro::Task<> generar();
    // One second of the countdown.
    void tick();
    // Authorises the code another device shows.
    QCoro::Task<> autorizarCodigo(QString codigo);
    // "05:00".
    static QString formatTime(int segundos);

    bool generando() const { return generando_; }
    const QString& error() const { return error_; }
    bool vinculado() const { return vinculado_; }
    int restantes() const { return restantes_; }
    const QString& codigo() const { return codigo_; }
    // What the QR code holds; empty until a session is authorised.
    QString textoQr() const;
    // The session's state as last read ("pendiente", "autorizada", "entregada").
    const QString& estado() const { return estado_; }
    // Whether a value read by the dialog ever held a sign-in token.
    bool vioToken() const { return vioToken_; }

    QrCodeView* qr() const { return qr_; }
    QPushButton* botonNuevo() const { return nuevo_; }
    QPushButton* botonCerrar() const { return cerrar_; }
    QLineEdit* campoCodigoDispositivo() const { return codigoDispositivo_; }
    QPushButton* botonAutorizarCodigo() const { return autorizar_; }
    QString avisoCodigo() const;

protected:
    void done(int r) override;

private:
    void render();
    void terminarSesion();
    void escuchar();
    void onValue(const QVariant& value, quint64 generacion);

    Fuentes f_;
    bool generando_ = true;
    QString error_;
    bool vinculado_ = false;
    int restantes_ = kSegundos;
    QString codigo_;
    QString secreto_;
    QString estado_;
    bool vioAutorizada_ = false;
    bool vioEntregada_ = false;
    bool vioToken_ = false;
    bool cerrado_ = false;
    quint64 generacion_ = 0;
    std::unique_ptr<DatabaseValueListener> listener_;
    QTimer* timer_;
    bool autorizandoCodigo_ = false;

    QStackedWidget* pilas_;
    QLabel* textoError_;
    QPushButton* nuevo_;
    QPushButton* cerrar_;
    QrCodeView* qr_;
    QLabel* codigoManual_;
    QLabel* expira_;
    QWidget* manual_;
    QLineEdit* codigoDispositivo_;
    QPushButton* autorizar_;
    QLabel* avisoCodigo_;
};
