#pragma once
// The found customer of the selector: a green card (name, phone, points), the
// saved addresses with "Nueva dirección", or the address form under its
// "Nueva dirección" / "Editar dirección" heading.

#include <QtWidgets/QWidget>

#include "presentation/providers/clientes/selector_cliente_provider.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

class ClienteDireccionesList : public QWidget {
    Q_OBJECT
public:
    // The form is shown inside the list while an address is written or edited.
    ClienteDireccionesList(SelectorClienteProvider& provider, QWidget* formulario, QWidget* parent = nullptr);

    void mostrar(const SelectorClienteState& s);
    static QString textoPuntos(const PuntosClienteNegocio& p);

private:
    SelectorClienteProvider& provider_;
    QWidget* formulario_;
    QLabel *nombre_, *telefono_, *puntos_;
    QLabel* sinDirecciones_;
    QWidget* encabezadoForm_;
    QLabel* tituloForm_;
    QVBoxLayout* tiles_;
    QPushButton* nueva_;
    QList<DireccionCliente> mostradas_;
    bool tilesVisibles_ = false;
};
