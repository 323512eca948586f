/*
 * Builds one swatch for each colour text and ties its click to the callback. The marks are set
 * only during this build; a click just calls elegir.
 */
#include "presentation/widgets/ui/ui_selector_colores.h"

#include <QtWidgets/QGridLayout>

#include "presentation/widgets/ui/ui_muestra_color.h"

using namespace Qt::StringLiterals;

UiSelectorColores::UiSelectorColores(const QStringList& colores, const QString& elegido,
                                     std::function<void(QString)> elegir, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    for (int i = 0; i < colores.size(); ++i) {
        const QString c = colores[i];
        const bool sel = c.compare(elegido, Qt::CaseInsensitive) == 0;
        auto* b = new UiMuestraColor(QColor(c), 36, this);
        // Drops the first character, the #, so "#3B82F6" is named "color_3B82F6".
        b->setObjectName(u"color_"_s + c.mid(1));
        b->setProperty("elegido", sel);
        b->setElegida(sel);
        QObject::connect(b, &QPushButton::clicked, this, [elegir, c] { elegir(c); });
        // Index 7 gives row 1, column 1, the second swatch of the second row.
        grid->addWidget(b, i / 6, i % 6);
    }
}
