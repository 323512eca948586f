/*
 * Fills a wrapping layout with one fixed-size button for each key and glyph pair. The chosen look
 * is decided while building, and a click only hands the key to elegir.
 */
#include "presentation/widgets/ui/ui_selector_iconos.h"

#include <QtWidgets/QPushButton>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

UiSelectorIconos::UiSelectorIconos(const QList<std::pair<QString, QString>>& iconos, const QString& elegido,
                                   std::function<void(QString)> elegir, QWidget* parent)
    : QWidget(parent) {
    auto* flujo = new FlowLayout(this, 8, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    const QColor apagado = AppTheme::dark().mutedText;
    for (const auto& [clave, glifo] : iconos) {
        // Keys must match exactly, case included; if none does, no tile is marked.
        const bool sel = clave == elegido;
        auto* b = new QPushButton(this);
        b->setObjectName(u"icono_"_s + clave);
        b->setProperty("elegido", sel);
        b->setToolTip(clave);
        b->setFixedSize(44, 44);
        b->setIcon(AppIcons::icon(glifo, sel ? QColor(Qt::white) : apagado, 22));
        b->setIconSize(QSize(22, 22));
        // The chosen tile keeps the button's default variant, whose fill its white glyph is meant
        // for; the others step back to secondary.
        if (!sel) UiEstilo::variante(b, UiEstilo::Variante::secondary);
        UiEstilo::compacto(b);
        // The handler holds its own copy of the key, since the caller's list may be gone by the
        // time of a tap.
        const QString k = clave;
        QObject::connect(b, &QPushButton::clicked, this, [elegir, k] { elegir(k); });
        flujo->addWidget(b);
    }
}
