#pragma once
// The pieces the business settings pages share, asked of one place.

#include <QtCore/QString>

#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace negocio_estilo {

// A page with a centred, turning progress bar named `nombre`, for a first load.
QWidget* paginaEspera(const QString& nombre, QWidget* parent);
// A failed first load: a red sign, `titulo`, the error's text (set through *texto, hidden
// while empty) and "Reintentar", which runs `reintentar`.
QWidget* paginaError(const QString& nombre, const QString& titulo, QLabel** texto, std::function<void()> reintentar,
                     QWidget* parent);
// Takes every item out of `col`; its widgets leave the tree at once and are deleted later
// (a button may be deleting itself from its click).
void vaciar(QVBoxLayout* col);

}  // namespace negocio_estilo
