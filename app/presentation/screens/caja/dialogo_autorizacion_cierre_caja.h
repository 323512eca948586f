#pragma once
// The PIN a cashier's close needs: the acting employee's own PIN (checked on the
// device) or the PIN of an administrator, super administrator or cashier the
// back end confirms. Sends an informative alert to the administrators and
// answers who authorised; closing it answers nothing.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/screens/caja/resultado_aprobacion_cierre.h"

class ActiveEmpleadoProvider;
class AppContainer;
class ProfileProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class UiBoton;
class VentasRepositoryImpl;

class DialogoAutorizacionCierreCaja : public QDialog {
    Q_OBJECT
public:
    struct Servicios {
        ActiveEmpleadoProvider* activo = nullptr;
        ProfileProvider* profile = nullptr;
        VentasRepositoryImpl* ventas = nullptr;
    };
    static Servicios serviciosDe(AppContainer& container);

    // idNegocio: the session's business (the profile's when empty).
    DialogoAutorizacionCierreCaja(Servicios servicios, QString nombreCajero, QString idCorte, QString idNegocio,
                                  double efectivoContado, double efectivoEsperado, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<ResultadoAprobacionCierre>> mostrar(
        QWidget* context, Servicios servicios, QString nombreCajero, QString idCorte, QString idNegocio,
        double efectivoContado, double efectivoEsperado);

    const std::optional<ResultadoAprobacionCierre>& resultado() const { return resultado_; }
    bool verificando() const { return verificando_; }
    QCoro::Task<> validarPinLocal();

private:
    void render();

    Servicios servicios_;
    QString nombreCajero_, idCorte_, idNegocio_;
    double contado_ = 0, esperado_ = 0;
    QLineEdit* pin_ = nullptr;
    QLabel* error_ = nullptr;
    UiBoton* autorizar_ = nullptr;
    bool verificando_ = false;
    bool terminado_ = false;
    std::optional<QString> errorTexto_;
    std::optional<ResultadoAprobacionCierre> resultado_;
};
