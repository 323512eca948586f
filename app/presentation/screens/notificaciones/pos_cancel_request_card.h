#pragma once
// One authorisation request in the inbox: what is asked, by whom and why, the
// decision once taken, and the buttons to decide or to acknowledge it.

#include <QtWidgets/QFrame>

#include <functional>
#include <optional>

#include "domain/entities/solicitud_cancelacion.h"

class PosCancelRequestCard : public QFrame {
    Q_OBJECT
public:
    using Accion = std::function<void()>;
    PosCancelRequestCard(SolicitudCancelacion solicitud, Accion onDescartar, Accion onAprobar = {},
                         Accion onRechazar = {}, QWidget* parent = nullptr);

    struct Arqueo {
        double contado = 0;
        double esperado = 0;
        double diferencia = 0;
    };
    // The cash figures of a closing: draftJson's numbers, else totalNuevo / total.
    static Arqueo arqueo(const SolicitudCancelacion& s);
    // "+$10.00 (Sobrante)", "$0.00 (Exacto / Cuadrado)", "-$1500.00 (Faltante)".
    static QString textoDiferencia(double diferencia);
    static QString etiquetaTipo(const SolicitudCancelacion& s);
    static QString etiquetaEstado(const SolicitudCancelacion& s);
    static QString titulo(const SolicitudCancelacion& s);
    // The amount at the top right.
    static double montoPrincipal(const SolicitudCancelacion& s);
};
