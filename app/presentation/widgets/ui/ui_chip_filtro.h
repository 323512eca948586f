#pragma once
// A checkable pill that filters a list ("Todos", "Pendientes"): outlined, tinted
// with the primary colour while checked.

#include <QtWidgets/QPushButton>

class UiChipFiltro : public QPushButton {
    Q_OBJECT
public:
    explicit UiChipFiltro(const QString& texto, QWidget* parent = nullptr);
};
