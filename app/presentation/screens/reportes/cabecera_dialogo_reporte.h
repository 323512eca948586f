#pragma once
// The header row the report dialogs share: an icon, a title over a grey line,
// and a round close button that rejects the dialog.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QDialog;
class QHBoxLayout;
class SelectorFiltroProductosWidget;

namespace CabeceraDialogoReporte {

// The title label is named nombreTitulo and the close button nombreCerrar.
QHBoxLayout* crear(QDialog* dialogo, const QString& icono, const QString& titulo, const QString& linea,
                   const QString& nombreTitulo, const QString& nombreCerrar);

// A dialog hosting the selector keeps both lists and shows the selector again
// with each list it reports.
void hospedar(SelectorFiltroProductosWidget* selector, QStringList* categorias, QStringList* excluidos);

}  // namespace CabeceraDialogoReporte
