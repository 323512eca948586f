#pragma once
// The filed errand: its folio and delivery PIN, and the offer to send both to
// the customer through the chat service. Tapping outside does not close it.

#include <QtWidgets/QDialog>

#include <functional>

#include "presentation/providers/flotilla/formulario_mandado_provider.h"

class DialogoMandadoCreado : public QDialog {
    Q_OBJECT
public:
    // enviar: opens the chat link (not awaited).
    DialogoMandadoCreado(const MandadoCreado& mandado, std::function<void(QUrl)> enviar, QWidget* parent = nullptr);

    // <base>/52<digits>?text=<message>: the country code always in front.
    static QUrl enlace(const QString& base, const MandadoCreado& mandado);
};
