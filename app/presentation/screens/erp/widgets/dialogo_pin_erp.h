#pragma once
// The finance-console PIN: asks an administrator for it before the console opens
// (solicitarAcceso), or creates or replaces it (solicitarConfiguracion). Digits come
// only from the on-screen keypad. The back end checks the PIN and counts the failed
// attempts; replacing a PIN first asks for the current one.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class ActiveEmpleadoProvider;
class AppContainer;
class PinDots;
class PinErpRemoteDataSource;
class ProfileProvider;
class QLabel;
class QPushButton;

class DialogoPinErp : public QDialog {
    Q_OBJECT
public:
    struct Servicios {
        ActiveEmpleadoProvider& empleado;
        ProfileProvider& perfil;
        PinErpRemoteDataSource& pines;
    };
    static Servicios serviciosDe(AppContainer& c);

    // What the dialog asks for now.
    enum class Fase { acceso, actual, nuevo };

    static QCoro::Task<bool> solicitarAcceso(QWidget* context, Servicios s);
    static QCoro::Task<bool> solicitarConfiguracion(QWidget* context, Servicios s);

    DialogoPinErp(Servicios s, Fase fase, QString idNegocio, QString idObjetivo, bool cierraAlTocarFuera,
                  QWidget* parent = nullptr);
    ~DialogoPinErp() override;

    // A key of the pad: "0".."9" or "borrar". Ignored while saving or checking.
    void onKeyPress(const QString& tecla);
    QCoro::Task<> validarOConfigurar();

    Fase fase() const { return fase_; }
    bool modoConfiguracion() const { return fase_ != Fase::acceso; }
    const QString& pin() const { return pin_; }
    const QString& confirmacion() const { return confirmacion_; }
    bool ocupado() const { return ocupado_; }
    QString textoError() const;
    QPushButton* botonGuardar() const { return guardar_; }
    QPushButton* botonCancelar() const { return cancelar_; }
    QPushButton* tecla(const QString& texto) const;

    static constexpr const char* kSinConexion = "Sin conexión: el PIN de la Consola ERP se verifica en línea.";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construir();
    void refrescar();
    void setError(const QString& texto);
    QCoro::Task<> verificar(QString pin);
    QCoro::Task<> guardar(QString pin);
    static QCoro::Task<bool> abrir(QWidget* context, Servicios s, bool configuracion);

    Servicios s_;
    Fase fase_;
    QString idNegocio_;
    QString idObjetivo_;
    bool cierraAlTocarFuera_ = false;
    QString pin_;
    QString confirmacion_;
    std::optional<QString> pinActual_;
    bool ocupado_ = false;
    QString error_;

    QLabel* icono_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLabel* linea_ = nullptr;
    QLabel* cabeceraPin_ = nullptr;
    PinDots* puntosPin_ = nullptr;
    QWidget* bloqueConfirmacion_ = nullptr;
    PinDots* puntosConfirmacion_ = nullptr;
    QLabel* errorL_ = nullptr;
    QWidget* teclado_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QWidget* spinner_ = nullptr;
};
