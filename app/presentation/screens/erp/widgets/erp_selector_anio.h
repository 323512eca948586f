/*
 * Keeps the list of years and the picked one; elegido_ starts empty, so elegido() answers no value
 * until a year is chosen, and elegir() hands callers the same kind of optional.
 */
#pragma once
// The console's year dialog, "Seleccionar Año": 2020 to the current year.

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/adaptive_content.h"

class ErpSelectorAnio : public AdaptiveContent {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<int>> elegir(QWidget* context, int seleccionado, int actual);

    ErpSelectorAnio(int seleccionado, int actual, QWidget* parent = nullptr);
    QList<int> anios() const;
    void elegirAnio(int anio);
    std::optional<int> elegido() const { return elegido_; }

private:
    std::optional<int> elegido_;
    QList<int> anios_;
};
