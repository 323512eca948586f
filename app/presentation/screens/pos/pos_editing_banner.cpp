/*
 * Builds the amber editing strip from a Forma and paints its background itself. The constructor
 * takes the object names and left margin from the Forma and keeps only the choice of shape, which
 * paintEvent() reads on each repaint. The owner supplies the folio through setFolio() and reacts
 * to the cancelar signal; the banner changes no order itself.
 */
#include "presentation/screens/pos/pos_editing_banner.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

namespace {

void letra(QWidget* w, int px, QRgb color) {
    UiEstilo::fuente(w, px, QFont::Bold);
    UiEstilo::colorTexto(w, QColor::fromRgba(color));
}

}  // namespace

PosEditingBanner::PosEditingBanner(const Forma& forma, QWidget* parent) : QFrame(parent), caja_(forma.caja) {
    setObjectName(forma.nombre);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(forma.margenIzquierdo, 8, 8, 8);
    auto* icon = new UiIcono(AppGlyphs::edit(), 18, this);
    icon->setColor(QColor::fromRgba(AppPalette::kAmber700));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* label = new QLabel(QStringLiteral("EDITANDO PEDIDO"), this);
    letra(label, 11, AppPalette::kAmber800);
    texts->addWidget(label);
    folio_ = new QLabel(this);
    folio_->setObjectName(forma.nombreFolio);
    letra(folio_, 15, AppPalette::kAmber900);
    texts->addWidget(folio_);
    // The stretch gives the texts the spare width and keeps the button at the right edge.
    row->addLayout(texts, 1);
    auto* cancelar = new UiBoton(QStringLiteral("Cancelar"), UiEstilo::Variante::text, this);
    cancelar->setObjectName(forma.nombreCancelar);
    cancelar->setIcono(AppGlyphs::close());
    UiEstilo::tono(cancelar, UiEstilo::Tono::danger);
    // The click is passed on as the banner's own signal, so the owner need not know the button.
    connect(cancelar, &QPushButton::clicked, this, &PosEditingBanner::cancelar);
    row->addWidget(cancelar);
}

// The label has no text until the first call. "A12" is shown as "#A12", and an empty folio leaves
// just "#".
void PosEditingBanner::setFolio(const QString& folio) { folio_->setText(QStringLiteral("#") + folio); }

void PosEditingBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fondo = QColor::fromRgba(AppPalette::kAmber100);
    const QColor borde = QColor::fromRgba(AppPalette::kAmber300);
    if (caja_) {
        p.setPen(QPen(borde, 1));
        p.setBrush(fondo);
        // The half-pixel inset keeps the one-pixel pen, which is centred on its path, inside the
        // widget. At a width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to 1
        // and 199 to 200; without it the outer half would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        return;
    }
    p.fillRect(rect(), fondo);
    // Drawn after the fill so that it stays visible, on the last pixel row: y is 47 for a height
    // of 48.
    p.fillRect(QRect(0, height() - 1, width(), 1), borde);
}
