/*
 * Lays out one button per payment method in equal widths and reports the tapped method by signal.
 * Both mostrar and resizeEvent pair botones_ with CobroEstilo::metodos by index, so the short and
 * the full list must keep the same methods in the same order. A tap only emits; the outline moves
 * when the owner calls mostrar.
 */
#include "presentation/screens/cobro/cobro_metodo_tabs.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/cobro/cobro_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;

CobroMetodoTabs::CobroMetodoTabs(Forma forma, QWidget* parent) : QWidget(parent), forma_(forma) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(AppTokens::kSpaceS);
    for (const auto& [metodo, texto] : CobroEstilo::metodos(forma_.abreviado)) {
        auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, this);
        b->setObjectName(u"metodo_"_s + metodo.toDb());
        if (forma_.sinFoco) b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
        // Ignored takes the label's width out of the layout, so the equal stretch gives each
        // button the same share.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Four to a phone row: almost no padding around the text.
        UiEstilo::compacto(b);
        const MetodoPago m = metodo;
        connect(b, &QPushButton::clicked, this, [this, m] {
            if (forma_.vibrar) forma_.vibrar();
            emit elegido(m);
        });
        fila->addWidget(b, 1);
        botones_.append(b);
    }
}

void CobroMetodoTabs::mostrar(MetodoPago metodo) {
    const auto& metodos = CobroEstilo::metodos(forma_.abreviado);
    for (int i = 0; i < botones_.size(); ++i) {
        const bool sel = metodos[i].first == metodo;
        botones_[i]->setProperty("elegido", sel);
        // The chosen one in a blue border and tint.
        UiEstilo::colorContorno(botones_[i], sel ? QColor::fromRgba(AppTheme::kBrightBlue) : QColor());
    }
}

void CobroMetodoTabs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (forma_.abreviado) return;
    // A narrow window's dialog takes the phone screen's short names rather than cut them.
    constexpr int kHolgura = 8;  // a compact button's padding and border
    const auto& completos = CobroEstilo::metodos(false);
    const auto& cortos = CobroEstilo::metodos(true);
    // Width left for one button: a 424 px row with four buttons and a spacing of 8 gives (424 -
    // 24) / 4 = 100, so a name may measure up to 92. The empty case avoids a division by zero.
    const int espacio = botones_.isEmpty() ? 0
        : (event->size().width() - AppTokens::kSpaceS * int(botones_.size() - 1)) / int(botones_.size());
    bool caben = true;
    for (int i = 0; i < botones_.size(); ++i)
        caben = caben && botones_[i]->fontMetrics().horizontalAdvance(completos[i].second) + kHolgura <= espacio;
    // One name that does not fit shortens them all, and a later, wider resize brings the full
    // names back.
    for (int i = 0; i < botones_.size(); ++i) botones_[i]->setText(caben ? completos[i].second : cortos[i].second);
}
