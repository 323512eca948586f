/*
 * Shows three selectable tiles and keeps their marks in step with one mode string. A click marks
 * nothing by itself: it passes the tile's mode to the callback, and the marks move when setModo
 * goes over the tiles. Each tile holds its mark as a phase from 0 to 1, which the painting turns
 * into border, tint, icon colour and check, so a still tile and an animated one share the same
 * drawing code.
 */
#include "presentation/screens/impresoras/modo_cocina_card.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {

// One mode: title, description, icon; marked when selected (border twice as
// thick, tinted, a check), a change on screen animated over 200 ms.
class ModoTile : public QAbstractButton {
public:
    ModoTile(QString titulo, QString descripcion, QString icono, QString modo, QWidget* parent)
        : QAbstractButton(parent), titulo_(std::move(titulo)), descripcion_(std::move(descripcion)),
          icono_(std::move(icono)) {
        setObjectName(u"modo_"_s + modo);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(96);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        anim_.setDuration(200);
        // Each animation step stores the phase and asks for a repaint; paintEvent reads nothing
        // else of the animation.
        connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            fase_ = v.toDouble();
            update();
        });
        // The painting uses titulo_, so this text isn't drawn; it gives the button a text for
        // text() and accessibility.
        setText(titulo_);
    }
    void setSeleccionado(bool s) {
        // Setting the same state again is harmless: an animation already running towards it isn't
        // restarted.
        if (s == seleccionado_) return;
        seleccionado_ = s;
        anim_.stop();
        // A card not on screen yet opens marked; only a change seen is animated.
        if (!isVisible()) {
            fase_ = s ? 1.0 : 0.0;
            update();
            return;
        }
        // Starts from the current phase, so a reversal halfway doesn't jump: a tile unmarked at
        // 0.4 fades from 0.4 to 0.
        anim_.setStartValue(fase_);
        anim_.setEndValue(s ? 1.0 : 0.0);
        anim_.start();
    }
    bool seleccionado() const { return seleccionado_; }
    QSize sizeHint() const override { return {160, 104}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor acento = t.primary;
        // Also the inset of the rectangle, which leaves room for the pen, half of which lies
        // outside the outline. At phase 0 the inset is 1 and the pen 1 wide; at phase 1 the inset
        // is 2 and the pen 3 wide, reaching 1.5 outwards.
        const double borde = 1.0 + fase_;
        const QRectF r = QRectF(rect()).adjusted(borde, borde, -borde, -borde);
        QColor fondo = t.surface;
        // The tint is at most 8 % opaque, so the surface colour is painted first to lie beneath
        // it.
        if (fase_ > 0) {
            QColor tinte = acento;
            tinte.setAlphaF(0.08 * fase_);
            p.setBrush(fondo);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(r, 12, 12);
            fondo = tinte;
        }
        p.setBrush(fondo);
        // Colours don't blend: border, icon and check all switch when the phase passes 0.5, hence
        // in the same frame.
        QColor linea = fase_ > 0.5 ? acento : t.border;
        p.setPen(QPen(linea, borde * 1.0 + (fase_ > 0 ? 1.0 : 0.0)));
        p.drawRoundedRect(r, 12, 12);
        const int m = 12;
        p.drawPixmap(m, m, AppIcons::pixmap(icono_, fase_ > 0.5 ? acento : t.mutedText, 22, devicePixelRatioF()));
        if (fase_ > 0.5)
            p.drawPixmap(width() - m - 20, m, AppIcons::pixmap(AppGlyphs::check(), acento, 20, devicePixelRatioF()));
        p.setPen(t.text);
        p.setFont(t.font(14, QFont::Bold));
        // The title takes y 40 to 60 and is cut with an ellipsis. The description starts at 62 and
        // wraps in what is left, 30 pixels at the minimum height of 96.
        const QRect titulo(m, m + 28, width() - 2 * m, 20);
        p.drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(titulo_, Qt::ElideRight, titulo.width()));
        p.setPen(t.mutedText);
        p.setFont(t.font(12));
        p.drawText(QRect(m, m + 50, width() - 2 * m, height() - m - 50 - 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   descripcion_);
    }

private:
    QString titulo_, descripcion_, icono_;
    bool seleccionado_ = false;
    double fase_ = 0;
    QVariantAnimation anim_;
};

// Holds only pointers; the icon is a function, called when a card is built rather than at program
// start.
struct Modo {
    const char16_t* titulo;
    const char16_t* descripcion;
    QString (*icono)();
    const char16_t* modo;
};
// The last field is the value sent to the callback and compared by setModo, so it must be distinct
// in each row. The row order is the tile order.
const Modo kModos[] = {
    {u"KDS Digital", u"Pantalla en cocina. Marca platillos listos.", AppGlyphs::monitor, u"digital"},
    {u"Comandas Impresas", u"Papel en cocina. KDS solo para Entrega.", AppGlyphs::printer, u"impresora"},
    {u"Mixto (KDS + Papel)", u"Pantalla KDS y tickets impresos a la vez.", AppGlyphs::transfer, u"mixto"},
};

}  // namespace

ModoCocinaCard::ModoCocinaCard(QString modo, std::function<void(QString)> onChange, QWidget* parent)
    : QFrame(parent), modo_(std::move(modo)), onChange_(std::move(onChange)) {
    UiEstilo::propiedad(this, "card", true);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);
    auto* titulo = new QLabel(u"Modalidad de Cocina y KDS"_s, this);
    titulo->setFont(t.font(16, QFont::Bold));
    col->addWidget(titulo);
    auto* linea = new QLabel(u"Elige si tu cocina prepara con pantalla KDS, tickets impresos o ambos."_s, this);
    linea->setWordWrap(true);
    UiEstilo::rol(linea, UiEstilo::Rol::muted);
    col->addWidget(linea);
    tiles_ = new QBoxLayout(QBoxLayout::TopToBottom);
    tiles_->setSpacing(AppTheme::kSpaceS);
    col->addLayout(tiles_);
    col->addStretch(1);
    for (const Modo& m : kModos) {
        const QString valor = QString::fromUtf16(m.modo);
        auto* tile = new ModoTile(QString::fromUtf16(m.titulo), QString::fromUtf16(m.descripcion),
                                  m.icono(), valor, this);
        // setModo and tile() find a tile by this property, not by its title or position.
        tile->setProperty("modo", valor);
        // An empty callback is allowed. modo_ isn't changed here, so a choice the owner turns down
        // leaves the old mark in place.
        connect(tile, &QAbstractButton::clicked, this, [this, valor] {
            if (onChange_) onChange_(valor);
        });
        tiles_->addWidget(tile);
        botones_.append(tile);
    }
    // Needs botones_ filled. The tiles aren't visible yet, so the first mark appears without
    // animation.
    setModo(modo_);
}

// Tiles that don't match are unmarked, so a mode absent from kModos leaves the card with no mark.
void ModoCocinaCard::setModo(const QString& modo) {
    modo_ = modo;
    // The cast holds because the constructor appends nothing but ModoTile objects to botones_.
    for (QAbstractButton* b : botones_) static_cast<ModoTile*>(b)->setSeleccionado(b->property("modo").toString() == modo);
}

QAbstractButton* ModoCocinaCard::tile(const QString& modo) const {
    for (QAbstractButton* b : botones_)
        if (b->property("modo").toString() == modo) return b;
    return nullptr;
}

void ModoCocinaCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // A width of exactly 520 still stacks the tiles. The direction is set only when it differs,
    // which spares a new layout pass on every resize.
    const QBoxLayout::Direction d = width() > 520 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (tiles_->direction() != d) tiles_->setDirection(d);
}
