#pragma once
// The pieces a cash session's summary shows wherever it appears (the history's
// card and the detail dialog): labels, the open/closed badge, the dividers and
// the closing hour.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

class QFrame;
class QLabel;
class QWidget;

class CorteResumenView {
public:
    static QLabel* etiqueta(const QString& texto, const QString& estilo, QWidget* parent);
    // "ABIERTA" on green or "CERRADA" on grey.
    static QLabel* insigniaEstado(bool abierta, QWidget* parent);
    static QFrame* divisor(QWidget* parent);
    // The closing hour, or "En curso" while the session is open.
    static QString horaOEnCurso(const std::optional<QDateTime>& cierre);
};
