#pragma once
// The pieces the business settings pages share, asked of one place.

#include <QtCore/QString>

class QVBoxLayout;
class QWidget;

namespace negocio_estilo {

// A page with a centred, turning progress bar named `nombre`, for a first load.
QWidget* paginaEspera(const QString& nombre, QWidget* parent);
// Takes every item out of `col`; its widgets leave the tree at once and are deleted later
// (a button may be deleting itself from its click).
void vaciar(QVBoxLayout* col);

}  // namespace negocio_estilo
