#pragma once
// A delete question: title, text, "Cancelar" and a red confirm button. Opened
// through the navigator (never exec), so tests and popToFirst can answer it.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

class DialogoConfirmarEliminar : public QDialog {
    Q_OBJECT
public:
    DialogoConfirmarEliminar(const QString& titulo, const QString& texto, const QString& botonSi,
                             QWidget* parent = nullptr);

    // True only when the red button was pressed.
    static QCoro::Task<bool> preguntar(QWidget* context, QString titulo, QString texto,
                                       QString botonSi = QStringLiteral("Eliminar"));
};
