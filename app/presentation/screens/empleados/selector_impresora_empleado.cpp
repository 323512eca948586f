/*
 * Lets the user pick one printer and ask for a test of it. The owner fills the list through
 * setOpciones() and hears of a choice through elegida, which carries the printer's id; probar only
 * asks for a test, and the owner shows its progress through setPrueba().
 */
#include "presentation/screens/empleados/selector_impresora_empleado.h"

#include <QtGui/QColor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/screens/impresoras/impresora_card.h"
#include "presentation/widgets/boton_con_progreso.h"

using namespace Qt::StringLiterals;

SelectorImpresoraEmpleado::SelectorImpresoraEmpleado(const QString& nombre, QWidget* parent) : QWidget(parent) {
    setObjectName(nombre);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(8);
    aviso_ = new UiAviso(UiEstilo::Tono::warning, this);
    aviso_->setText(u"No hay impresoras configuradas en Ajustes del POS. Ve a Ajustes > Impresoras para agregar "
                    "impresoras térmicas."_s);
    aviso_->setObjectName(u"aviso"_s);
    col->addWidget(aviso_);
    combo_ = new QComboBox(this);
    combo_->setObjectName(u"impresora"_s);
    combo_->setMinimumHeight(44);
    combo_->setPlaceholderText(u"Seleccionar impresora"_s);
    col->addWidget(combo_);
    prueba_ = new BotonConProgreso(QString(), this);
    prueba_->setObjectName(u"probar"_s);
    prueba_->setMinimumHeight(40);
    prueba_->setCursor(Qt::PointingHandCursor);
    UiEstilo::variante(prueba_, UiEstilo::Variante::secondary);
    col->addWidget(prueba_);
    // activated fires only when the user picks an entry, unlike currentIndexChanged, so filling
    // the list from code does not come back as a choice.
    connect(combo_, &QComboBox::activated, this, [this](int i) { emit elegida(combo_->itemData(i).toString()); });
    connect(prueba_, &QPushButton::clicked, this, &SelectorImpresoraEmpleado::probar);
}

// Asks for the notice's own flag, so the answer is right even before the widget is on screen.
bool SelectorImpresoraEmpleado::hayAviso() const { return !aviso_->isHidden(); }

void SelectorImpresoraEmpleado::setOpciones(const QList<PrinterConfig>& opciones,
                                            const std::optional<QString>& elegida) {
    // Clearing and refilling moves the current index several times; the block keeps those steps
    // from anyone connected to the combo.
    const QSignalBlocker bloqueo(combo_);
    combo_->clear();
    const QColor color = QColor::fromRgba(AppPalette::kGray700);
    for (const PrinterConfig& p : opciones)
        combo_->addItem(AppIcons::icon(ImpresoraCard::iconoTipo(p.type), color, 20), p.name, p.id);
    const int i = elegida ? combo_->findData(*elegida) : -1;
    // With three printers, an id found at index 2 selects 2 and an unknown or absent id selects 0;
    // with no printers the index is -1. Falling back to the first entry does not emit elegida, so
    // the owner does not learn of it from here.
    combo_->setCurrentIndex(i >= 0 ? i : opciones.isEmpty() ? -1 : 0);
    // The notice and the two controls exclude each other, so there is no test button without a
    // printer.
    aviso_->setVisible(opciones.isEmpty());
    combo_->setVisible(!opciones.isEmpty());
    prueba_->setVisible(!opciones.isEmpty());
}

void SelectorImpresoraEmpleado::setPrueba(const QString& texto, bool probando) {
    prueba_->setOcupado(probando, texto);
}
