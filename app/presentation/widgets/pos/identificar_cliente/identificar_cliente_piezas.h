#pragma once
// The small pieces the identification dialog and its sections share: a section
// heading with its "Requerido" tag, labels, fields, links and a tappable row.

#include <QtCore/QString>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

class IdentificarClientePiezas {
public:
    static QWidget* encabezado(const QString& icono, const QString& titulo, QWidget* parent);
    static QLabel* etiqueta(const QString& texto, QWidget* parent);
    static QLineEdit* campo(QWidget* parent, const QString& nombre, const QString& pista);
    static QPushButton* enlace(const QString& texto, QWidget* parent);
    // What ends a row: a check while it is selected, or always a chevron.
    enum class Final { checkSiElegida, chevron };
    // A checkable row: icon (a check-circle when selected), title and lines; a
    // non-empty `chip` is drawn as a small tag before the second line.
    static QPushButton* fila(const QString& icono, const QString& titulo, const QString& lineas, bool seleccionada,
                             QWidget* parent, int sangria = 12, const QString& chip = {},
                             Final final = Final::checkSiElegida);
    // The same row led by a 32 x 32 thumbnail of `foto`; the icon shows when it fails.
    static QPushButton* filaConMiniatura(const QString& foto, const QString& icono, const QString& titulo,
                                         const QString& lineas, bool seleccionada, QWidget* parent,
                                         const QString& chip = {});
    // Deletes every widget of the layout.
    static void vaciar(QLayout* layout);
};
