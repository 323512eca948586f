#pragma once
// The customer and address form of the customer selector: notice and name (new
// customer only), address type chips, the map row, street, neighbourhood,
// references and maps link with its paste button. Holds no state of its own:
// every edit goes to the selector's holder.

#include <QtWidgets/QWidget>

#include "presentation/providers/clientes/selector_cliente_provider.h"

class QLabel;
class QLineEdit;
class QPushButton;
class UiAviso;

class ClienteNuevoForm : public QWidget {
    Q_OBJECT
public:
    ClienteNuevoForm(SelectorClienteProvider& provider, QWidget* parent = nullptr);

    void mostrar(const SelectorClienteState& s, bool mostrarNombre, bool mostrarAviso);

private:
    SelectorClienteProvider& provider_;
    UiAviso* aviso_;
    QWidget* nombreFila_;
    QLineEdit *nombre_, *etiqueta_, *calle_, *colonia_, *referencias_, *link_;
    QWidget* etiquetaFila_;
    QPushButton *casa_, *trabajo_, *otro_;
    QLabel* mapaEstado_;
    QPushButton* mapa_;
};
