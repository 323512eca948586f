#pragma once
// The identification dialog's vehicle: the customer's saved vehicles to tap, or
// the form for a new one, the mats for this service and the photo. It owns no
// state: it renders what it is given and reports each choice.

#include <QtWidgets/QWidget>

#include <optional>

#include "domain/entities/cliente_vehiculo.h"
#include "presentation/providers/clientes/identificar_cliente_provider.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class VehiculoPhotoPicker;

class ModalVehiculoSelectorSection : public QWidget {
    Q_OBJECT
public:
    explicit ModalVehiculoSelectorSection(QWidget* parent = nullptr);

    void render(const IdentificarClienteState& s);
    QLineEdit* marcaModelo() const { return marca_; }
    QLineEdit* color() const { return color_; }
    QLineEdit* placa() const { return placa_; }

    // Selected: the same id, else the same brand-model and colour.
    static bool esSeleccionado(const ClienteVehiculo& v, const std::optional<ClienteVehiculo>& seleccionado);

signals:
    void vehiculoElegido(std::optional<ClienteVehiculo> vehiculo);
    void formularioMostrado(bool mostrar);
    void tipoElegido(QString tipo);
    void tapetesCambiados(int n);
    void fotoElegida(std::optional<QString> ruta);

private:
    QWidget* stepper(QWidget* parent, QLabel** numero, QPushButton** menos, QPushButton** mas);

    QWidget* form_ = nullptr;
    QWidget* lista_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
    QWidget* tapetesBox_ = nullptr;
    QLineEdit *marca_ = nullptr, *color_ = nullptr, *placa_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QLabel *numForm_ = nullptr, *numLista_ = nullptr;
    QPushButton *menosForm_ = nullptr, *masForm_ = nullptr, *menosLista_ = nullptr, *masLista_ = nullptr;
    QPushButton* verGuardados_ = nullptr;
    VehiculoPhotoPicker* fotoForm_ = nullptr;
    VehiculoPhotoPicker* fotoLista_ = nullptr;
    IdentificarClienteState ultimo_;
};
