/*
 * Lays out one checkable chip per option and links it to its value through a dynamic property. A
 * click only calls the callback; the owner answers with setSeleccionado(), which sets the marks.
 */
#include "presentation/screens/empleados/fila_chips.h"

#include <QtWidgets/QPushButton>

#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/flow_layout.h"

using namespace Qt::StringLiterals;

FilaChips::FilaChips(const QString& nombre, const Opciones& opciones, std::function<void(const QString&)> alElegir,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(nombre);
    auto* flujo = new FlowLayout(this, 8, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    for (const auto& [valor, etiqueta] : opciones) {
        auto* chip = new UiChipFiltro(etiqueta, this);
        chip->setObjectName(u"chip_"_s + valor);
        chip->setProperty("valor", valor);
        chip->setMinimumHeight(34);
        // Callback and value are captured by copy, as the constructor's arguments are gone when a
        // click arrives.
        connect(chip, &QPushButton::clicked, this, [alElegir, valor] {
            if (alElegir) alElegir(valor);
        });
        flujo->addWidget(chip);
        chips_ << chip;
    }
}

// Resets each chip, so a value without a chip leaves none marked.
void FilaChips::setSeleccionado(const QString& valor) {
    for (QPushButton* c : chips_) c->setChecked(c->property("valor").toString() == valor);
}

void FilaChips::setEtiqueta(const QString& valor, const QString& etiqueta) {
    if (QPushButton* c = chip(valor)) c->setText(etiqueta);
}

QPushButton* FilaChips::chip(const QString& valor) const {
    for (QPushButton* c : chips_)
        if (c->property("valor").toString() == valor) return c;
    return nullptr;
}
