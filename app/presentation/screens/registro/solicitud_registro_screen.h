#pragma once
// The form through which a business comes into existence: a request for approval,
// a new branch, or a business created at once by a platform administrator. The
// address comes only from the map or the GPS position.

#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "presentation/providers/registro/solicitud_registro_provider.h"

class QAbstractButton;
class QComboBox;
class QScrollArea;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class SlippyMapView;

class SolicitudRegistroScreen : public QWidget {
    Q_OBJECT
public:
    struct Navegacion {
        std::function<QCoro::Task<std::optional<QJsonObject>>(MapPoint)> abrirMapa;
        std::function<void()> cerrar;                       // back to where it was opened
        std::function<void(bool esSucursal)> abrirPendiente;  // the approval wait
        std::function<QCoro::Task<>()> cerrarSesion;        // "Usar otra cuenta"
    };

    SolicitudRegistroScreen(bool esSucursal, bool esAltaDirecta, SolicitudRegistroProvider& provider,
                            Navegacion navegacion, QString tileTemplate, QWidget* parent = nullptr);

    SolicitudRegistroProvider::Modo modo() const;
    SolicitudRegistroProvider& provider() const { return provider_; }
    QCoro::Task<> enviarSolicitud();
    QCoro::Task<> abrirMapaFullscreen();
    QCoro::Task<> usarUbicacionActual();
    // Field checks; true when all pass (messages shown under the fields).
    bool validar();

    QLineEdit* campoNombre() const { return nombre_; }
    QLineEdit* campoTelefono() const { return telefono_; }
    QComboBox* selectorTipo() const { return tipo_; }
    QLabel* avisoUbicacion() const { return avisoUbicacion_; }
    QPushButton* botonEnviar() const { return enviar_; }
    QPushButton* botonInferior() const { return inferior_; }
    QAbstractButton* botonAtras() const { return atras_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void render();
    void acomodar();

    bool esSucursal_;
    bool esAltaDirecta_;
    SolicitudRegistroProvider& provider_;
    Navegacion nav_;
    bool ancho_ = false;

    QScrollArea* scroll_;
    QWidget* datos_;
    QWidget* ubicacion_;
    QWidget* contenedor_;
    QLabel* etiquetaTelefono_;
    QLineEdit* telefono_;
    QLabel* errorTelefono_;
    QLineEdit* nombre_;
    QLabel* errorNombre_;
    QComboBox* tipo_;
    QWidget* tipoCargando_;
    QLabel* errorTipo_;
    QPushButton* gps_;
    QAction* marcaVerificado_ = nullptr;
    SlippyMapView* miniMapa_;
    QWidget* direccionBox_;
    QLabel* direccionTexto_;
    QLabel* avisoUbicacion_;
    QPushButton* enviar_;
    QPushButton* inferior_ = nullptr;
    QAbstractButton* atras_ = nullptr;
};
