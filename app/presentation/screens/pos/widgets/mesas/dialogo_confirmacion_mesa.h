#pragma once
// A yes-or-no question of the floor plan: title, text, a dismissing button and
// a confirming one (red, amber, green or blue). True only from the confirming
// button; any other way of closing it is false.

#include "presentation/widgets/dialogo_confirmacion.h"

class DialogoConfirmacionMesa : public DialogoConfirmacion {
    Q_OBJECT
public:
    enum class Tono { peligro, aviso, exito, normal };

    DialogoConfirmacionMesa(const QString& titulo, const QString& texto, const QString& no, const QString& si,
                            Tono tono, QWidget* parent = nullptr);

    static QCoro::Task<bool> preguntar(QWidget* context, QString titulo, QString texto, QString no, QString si,
                                       Tono tono = Tono::normal);
};
