/*
 * Draws a row of clickable colour swatches and remembers the chosen hex. A click stores the colour
 * in elegido_ and pintar then redraws every icon, which also clears the previous mark.
 */
#include "presentation/screens/pos/widgets/mesas/selector_color_seccion.h"

#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "domain/entities/seccion_area.h"
#include "presentation/widgets/flow_layout.h"

using namespace Qt::StringLiterals;

namespace {

QIcon muestra(const QColor& color, bool elegida) {
    // 72 pixels at a ratio of 2 make a 36-unit canvas, so the drawing below uses coordinates from
    // 0 to 36.
    QPixmap px(72, 72);
    px.setDevicePixelRatio(2);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QColor relleno = color;
    relleno.setAlphaF(0.25);
    p.setBrush(relleno);
    p.setPen(elegida ? QPen(color, 3) : QPen(QColor::fromRgba(AppPalette::kGray200), 1.5));
    p.drawEllipse(QRectF(2, 2, 32, 32));
    if (elegida) {
        // The target is in canvas units but the source rectangle is in pixels: an 18-unit glyph at
        // ratio 2 is 36 pixels wide.
        p.drawPixmap(QRectF(9, 9, 18, 18), AppIcons::pixmap(AppGlyphs::check(), color, 18, 2), QRectF(0, 0, 36, 36));
    }
    return QIcon(px);
}

// A swatch: only its drawing, no button frame.
class Muestra : public QPushButton {
public:
    explicit Muestra(QWidget* parent) : QPushButton(parent) { setCursor(Qt::PointingHandCursor); }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        icon().paint(&p, rect());
    }
};

}  // namespace

SelectorColorSeccion::SelectorColorSeccion(QString inicial, QWidget* parent)
    : QWidget(parent), elegido_(std::move(inicial)) {
    setObjectName(u"SelectorColorSeccion"_s);
    auto* flujo = new FlowLayout(this, 8, 8);
    for (const QString& hex : SeccionArea::paleta()) {
        auto* b = new Muestra(this);
        // mid(1) drops the first character of the hex text.
        b->setObjectName(u"color_"_s + hex.mid(1));
        b->setFixedSize(36, 36);
        b->setIconSize(QSize(36, 36));
        connect(b, &QPushButton::clicked, this, [this, hex] {
            elegido_ = hex;
            pintar();
        });
        flujo->addWidget(b);
        muestras_.append(b);
    }
    pintar();
}

void SelectorColorSeccion::pintar() {
    const QStringList& paleta = SeccionArea::paleta();
    // Swatches were appended in palette order, so one index serves both lists. Case is ignored, so
    // "#ff0000" would match "#FF0000".
    for (int i = 0; i < muestras_.size(); ++i)
        muestras_.at(i)->setIcon(muestra(QColor(paleta.at(i)), paleta.at(i).compare(elegido_, Qt::CaseInsensitive) == 0));
}
