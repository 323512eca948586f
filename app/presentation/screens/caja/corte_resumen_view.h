#pragma once
// The pieces a cash session's summary shows wherever it appears (the history's
// card and the detail dialog): labels, the open/closed badge, the dividers and
// the closing hour.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

#include "presentation/screens/caja/caja_estilo.h"

class QFrame;
class QLabel;
class QWidget;

class CorteResumenView {
public:
    // A plain-text label in its colour and font (no wrapping).
    static QLabel* etiqueta(const QString& texto, const CajaEstilo::Letra& letra, QWidget* parent);
    // "ABIERTA" on green or "CERRADA" on grey.
    static QLabel* insigniaEstado(bool abierta, QWidget* parent);
    static QFrame* divisor(QWidget* parent);
    // The closing hour, or "En curso" while the session is open.
    static QString horaOEnCurso(const std::optional<QDateTime>& cierre);
};
