#include "presentation/screens/pos/widgets/mesas/mesa_forma_selector.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace {

const QList<std::pair<MesaForma, QString>>& formas() {
    static const QList<std::pair<MesaForma, QString>> f{{MesaForma::cuadrada, u"Cuadrada"_s},
                                                        {MesaForma::redonda, u"Redonda"_s},
                                                        {MesaForma::rectangular, u"Rectangular"_s}};
    return f;
}

// The outline of the shape: a square 28 wide, a circle 28 across, a rectangle 40 by 22.
QPixmap vistaForma(MesaForma forma, const QColor& color) {
    QPixmap px(44 * 2, 30 * 2);
    px.setDevicePixelRatio(2);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2));
    switch (forma) {
    case MesaForma::redonda: p.drawEllipse(QRectF(8, 1, 28, 28)); break;
    case MesaForma::rectangular: p.drawRoundedRect(QRectF(2, 4, 40, 22), 4, 4); break;
    case MesaForma::cuadrada: p.drawRoundedRect(QRectF(8, 1, 28, 28), 4, 4); break;
    }
    return px;
}

}  // namespace

FormaSelector::FormaSelector(MesaForma seleccionada, std::function<void(MesaForma)> alElegir, QWidget* parent)
    : QWidget(parent), seleccionada_(seleccionada), alElegir_(std::move(alElegir)) {
    setObjectName(u"FormaSelector"_s);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    for (const auto& [forma, nombre] : formas()) {
        auto* b = new QToolButton(this);
        b->setText(nombre);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setObjectName(u"forma_"_s + forma.toDb());
        b->setMinimumHeight(76);
        b->setIconSize(QSize(44, 30));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, [this, f = forma] {
            setSeleccionada(f);
            if (alElegir_) alElegir_(f);
        });
        fila->addWidget(b, 1);
        opciones_.append(b);
    }
    pintar();
}

void FormaSelector::setSeleccionada(MesaForma forma) {
    seleccionada_ = forma;
    pintar();
}

void FormaSelector::pintar() {
    for (int i = 0; i < opciones_.size(); ++i) {
        const bool elegida = formas().at(i).first == seleccionada_;
        const QColor c = QColor::fromRgba(elegida ? AppTheme::kBrightBlue : AppPalette::kGray500);
        QToolButton* b = opciones_.at(i);
        b->setIcon(vistaForma(formas().at(i).first, c));
        b->setStyleSheet(AppPalette::hoja(
            elegida ? u"QToolButton{background:@blue50;color:@blue700;border:2px solid @blue700;border-radius:12px;"
                      u"font-weight:700;}"_s
                    : u"QToolButton{background:@white;color:@gray600;border:1px solid @gray200;border-radius:12px;}"_s));
    }
}
