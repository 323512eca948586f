/*
 * Shows one painted card per table shape and keeps one of the shapes as the selection. A click
 * stores the shape, repaints the cards and then tells the caller's function. pintar walks the
 * cards and the shape list by the same index, renewing each icon and its chosen flag. The outlines
 * are drawn in code, at twice the logical size.
 */
#include "presentation/screens/pos/widgets/mesas/mesa_forma_selector.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace {

// The order here is the order on screen and the index pintar relies on, so opciones_ must be
// filled by walking this same list.
const QList<std::pair<MesaForma, QString>>& formas() {
    static const QList<std::pair<MesaForma, QString>> f{{MesaForma::cuadrada, u"Cuadrada"_s},
                                                        {MesaForma::redonda, u"Redonda"_s},
                                                        {MesaForma::rectangular, u"Rectangular"_s}};
    return f;
}

// The outline of the shape: a square 28 wide, a circle 28 across, a rectangle 40 by 22.
QPixmap vistaForma(MesaForma forma, const QColor& color) {
    // 88 by 60 pixels at ratio 2 make a logical 44 by 30, the icon size of the cards. Shapes are
    // centred in it: the circle starts at x = (44 - 28) / 2 = 8 and y = (30 - 28) / 2 = 1, which
    // leaves room for half of the 2-wide pen.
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

// A shape to choose: its drawing over its name, on a card that turns blue while chosen.
class OpcionForma : public QToolButton {
public:
    explicit OpcionForma(QWidget* parent) : QToolButton(parent) { setCursor(Qt::PointingHandCursor); }
    void setElegida(bool elegida) {
        elegida_ = elegida;
        update();
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double borde = elegida_ ? 2 : 1;
        p.setPen(QPen(QColor::fromRgba(elegida_ ? AppPalette::kBlue700 : AppPalette::kGray200), borde));
        p.setBrush(elegida_ ? QColor::fromRgba(AppPalette::kBlue50) : QColor(Qt::white));
        // Half the pen's width is taken off each side so the border, 1 or 2 wide, is not clipped
        // at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2), 12, 12);
        const QSize s = iconSize();
        const QFontMetrics fm(font());
        // Icon, a gap of 4 and one text line are centred as a block: with a height of 76, an icon
        // of 30 and a line of 16, alto is 50 and y is 13.
        const int alto = s.height() + 4 + fm.height();
        const int y = (height() - alto) / 2;
        icon().paint(&p, QRect((width() - s.width()) / 2, y, s.width(), s.height()));
        QFont f = font();
        f.setWeight(elegida_ ? QFont::Bold : QFont::Normal);
        p.setFont(f);
        p.setPen(QColor::fromRgba(elegida_ ? AppPalette::kBlue700 : AppPalette::kGray600));
        p.drawText(QRect(0, y + s.height() + 4, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, text());
    }
private:
    bool elegida_ = false;
};

}  // namespace

FormaSelector::FormaSelector(MesaForma seleccionada, std::function<void(MesaForma)> alElegir, QWidget* parent)
    : QWidget(parent), seleccionada_(seleccionada), alElegir_(std::move(alElegir)) {
    setObjectName(u"FormaSelector"_s);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    for (const auto& [forma, nombre] : formas()) {
        auto* b = new OpcionForma(this);
        b->setText(nombre);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setObjectName(u"forma_"_s + forma.toDb());
        b->setMinimumHeight(76);
        b->setIconSize(QSize(44, 30));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, [this, f = forma] {
            // The selection changes before the call, so seleccionada() already gives the new shape
            // inside alElegir_.
            setSeleccionada(f);
            if (alElegir_) alElegir_(f);
        });
        fila->addWidget(b, 1);
        opciones_.append(b);
    }
    pintar();
}

// Does not call alElegir_; only a click does.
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
        // The cast holds because the constructor appends only OpcionForma buttons.
        static_cast<OpcionForma*>(b)->setElegida(elegida);
    }
}
