#pragma once
// One printer choice of the employee sheet: a drop-down of the given printers
// (an amber notice when there is none) and its test button below.

#include <QtWidgets/QWidget>

#include <optional>

#include "domain/entities/printer_config.h"

class BotonConProgreso;
class QComboBox;
class QLabel;
class UiAviso;

class SelectorImpresoraEmpleado : public QWidget {
    Q_OBJECT
public:
    SelectorImpresoraEmpleado(const QString& nombre, QWidget* parent = nullptr);

    // The options and the chosen id (the first option shows when none has it).
    void setOpciones(const QList<PrinterConfig>& opciones, const std::optional<QString>& elegida);
    void setPrueba(const QString& texto, bool probando);

    QComboBox* combo() const { return combo_; }
    BotonConProgreso* botonPrueba() const { return prueba_; }
    bool hayAviso() const;

signals:
    void elegida(const QString& id);
    void probar();

private:
    QComboBox* combo_;
    UiAviso* aviso_;
    BotonConProgreso* prueba_;
};
