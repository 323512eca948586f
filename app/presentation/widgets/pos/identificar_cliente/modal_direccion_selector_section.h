#pragma once
// The identification dialog's delivery address: the customer's saved addresses
// to tap, or the form for a new one. It renders what it is given and reports
// each choice.

#include <QtWidgets/QWidget>

#include <optional>

#include "domain/entities/direccion_cliente.h"
#include "presentation/providers/clientes/identificar_cliente_provider.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ModalDireccionSelectorSection : public QWidget {
    Q_OBJECT
public:
    explicit ModalDireccionSelectorSection(QWidget* parent = nullptr);

    void render(const IdentificarClienteState& s);
    QLineEdit* calle() const { return calle_; }
    QLineEdit* colonia() const { return colonia_; }
    QLineEdit* referencias() const { return referencias_; }

    // The saved address marked default, else the first; none for an empty list.
    static std::optional<DireccionCliente> predeterminada(const QList<DireccionCliente>& direcciones);

signals:
    void direccionElegida(std::optional<DireccionCliente> direccion);
    void formularioMostrado(bool mostrar);

private:
    QWidget* form_ = nullptr;
    QWidget* lista_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
    QLineEdit *calle_ = nullptr, *colonia_ = nullptr, *referencias_ = nullptr;
    QPushButton* verGuardadas_ = nullptr;
    IdentificarClienteState ultimo_;
};
