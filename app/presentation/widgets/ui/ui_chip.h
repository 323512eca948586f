#pragma once
// A small rounded label of a state or a count ("Pagado", "3 mesas"), tinted by its tone.

#include <QtWidgets/QLabel>

#include "presentation/widgets/ui/ui_estilo.h"

class UiChip : public QLabel {
    Q_OBJECT
public:
    UiChip(const QString& texto, UiEstilo::Tono tono = UiEstilo::Tono::neutral, QWidget* parent = nullptr);
    void setTono(UiEstilo::Tono tono);
    UiEstilo::Tono tono() const { return tono_; }

private:
    UiEstilo::Tono tono_;
};
