#pragma once
// Pieces the console's dialogs share: a captioned field, an amount field (digits and
// two decimals), a combo of "none" plus choices, a field error and the two buttons.

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

#include "presentation/widgets/ui/ui_estilo.h"

class AppContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ErpFormulario {

// The caption above a field, in capitals as the dialogs write them.
QWidget* conEtiqueta(const QString& etiqueta, QWidget* campo, QWidget* parent);
QLineEdit* campoMonto(const QString& nombre, QWidget* parent);
// The amount field with the console's calculator button beside it: a result above 0
// replaces the amount with two decimals; anything else leaves it.
// The calculator opens on the typed amount, or empty when conValorInicial is false.
QWidget* conCalculadora(QLineEdit* campo, QWidget* parent, bool conValorInicial = true);
// The red line under a field, hidden until set.
QLabel* error(QWidget* parent);
// None (stored as null) first; the item data is the id text.
QComboBox* combo(const QString& nombre, const QString& ninguno, QWidget* parent);
std::optional<QString> elegido(const QComboBox* combo);
void elegir(QComboBox* combo, const std::optional<QString>& valor);
// "Monto mayor a 0" / the blank message / empty when the amount is valid.
QString validarMonto(const QString& texto, const QString& vacio);
// A decimal with a point and no grouping; anything else 0.
double leerMonto(const QString& texto);
// A number typed with "," or "." as decimal point; none when it does not parse.
std::optional<double> leerNumero(const QString& texto);
// The business a form writes for: the signed-in profile's, else the one the console holds.
QString negocioDeTrabajo(AppContainer& c);
// A kit button of the dialogs' footers.
QPushButton* boton(const QString& texto, const QString& nombre, UiEstilo::Variante variante, QWidget* parent);

// The thin busy bar of a list's first load.
QWidget* barraCarga(QWidget* parent);
// A list's empty state: a bold title over a muted text (given back to change it).
QWidget* estadoVacio(const QString& titulo, const QString& texto, QWidget* parent, QLabel** textoOut = nullptr);
// A list's search field with its clear button.
QLineEdit* buscador(const QString& pista, QWidget* parent);
// The console screens' "Menú ERP" button: opens the console's drawer over the screen.
QWidget* botonMenuErp(QWidget* pantalla);
// The round close button of a dialog's header.
QWidget* botonCerrar(QWidget* parent, std::function<void()> alCerrar);

}  // namespace ErpFormulario
