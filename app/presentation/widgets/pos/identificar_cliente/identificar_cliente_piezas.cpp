/*
 * Builds the shared widgets of the identification dialog, each created under the parent it is
 * given. The plain ones are configured Qt widgets, while the selectable rows come from a button
 * subclass that paints itself from its text, with line breaks separating title and details. The
 * thumbnail row reuses the ordinary row and lays an image over its left indent. Rows are meant to
 * be rebuilt with their new state, and vaciar clears the old ones out of a layout.
 */
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

// A checkable row drawn by hand: a rounded box (blue while selected), an icon of
// the icon font (a check while selected) in its indent unless the indent holds a
// picture, the title and its lines.
class FilaBoton : public QPushButton {
public:
    FilaBoton(const QString& icono, int sangria, QString chip, IdentificarClientePiezas::Final final, QWidget* parent)
        : QPushButton(parent), icono_(icono), sangria_(sangria), chip_(std::move(chip)), final_(final) {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(fuente(false));
        // The text without a break counts as one line. With a line spacing of 17, two lines need
        // 34 + 16 = 50 and are raised to 52, while three need 67.
        const int lineas = std::max<int>(1, text().count(u'\n') + 1);
        return {200, std::max(52, lineas * fm.lineSpacing() + 16)};
    }
    // A zero minimum width lets the row shrink with its container, since the painting elides long
    // lines; the height is kept so that no line is cut.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
protected:
    // The base class is not called, so the style sheet's button look and its own drawing of the
    // text do not appear; text() serves only as data here.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool sel = isChecked();
        p.setPen(QPen(QColor::fromRgba(sel ? AppTheme::kBrightBlue : AppPalette::kGray200), 1));
        p.setBrush(QColor::fromRgba(sel ? AppPalette::kBlue50 : AppPalette::kWhite));
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        int x = sangria_;
        const QString glifo = sel ? AppGlyphs::checkCircle() : icono_;
        // An indent over 12 means something else occupies that space, so no icon is drawn, not
        // even the selected check. At 12 the text starts at 12 + 18 + 10 = 40; at 56 it starts at
        // 56.
        if (sangria_ <= 12 && !glifo.isEmpty()) {
            const QColor tinta = QColor::fromRgba(sel ? AppTheme::kBrightBlue : AppTheme::kMuted);
            p.drawPixmap(QRect(x, (height() - 18) / 2, 18, 18), AppIcons::pixmap(glifo, tinta, 18, devicePixelRatioF()));
            x += 18 + 10;
        }
        const QStringList lineas = text().split(u'\n');
        const QFont fuerte = fuente(true, sel);
        const QFont normal = fuente(false);
        const QFontMetrics fm(normal);
        // The title also gets the spacing of the normal font, the same one sizeHint counts with,
        // so the block fits the height asked for.
        const int alto = lineas.size() * fm.lineSpacing();
        int y = (height() - alto) / 2;
        // In a row 300 wide with text from 40, this leaves 248; a chevron then takes 16 + 8 and
        // leaves 224, a check takes 18 + 8 and leaves 222.
        int ancho = width() - x - 12;
        const bool chevron = final_ == IdentificarClientePiezas::Final::chevron;
        // The chevron has priority: a selected row that ends in one keeps it in the muted colour,
        // and the selection shows in the box, the left icon and the bolder title.
        if (sel || chevron) {
            const int lado = chevron ? 16 : 18;
            const QColor tinta = QColor::fromRgba(chevron ? AppTheme::kMuted : AppTheme::kBrightBlue);
            p.drawPixmap(QRect(width() - 12 - lado, (height() - lado) / 2, lado, lado),
                         AppIcons::pixmap(chevron ? AppGlyphs::chevronRight() : AppGlyphs::check(), tinta, lado,
                                          devicePixelRatioF()));
            ancho -= lado + 8;
        }
        for (int i = 0; i < lineas.size(); ++i) {
            int xi = x;
            int anchoLinea = ancho;
            // The tag belongs to the first detail line, so a row with only a title shows none even
            // when chip_ is set.
            if (i == 1 && !chip_.isEmpty()) {
                // The tag: a grey pill in the caption size.
                const QFont chica = AppTheme::current().font(11, QFont::DemiBold);
                const QFontMetrics fc(chica);
                // The pill is centred in the line's height: with a spacing of 18 and a caption
                // height of 14 it is 16 high and starts one pixel down.
                const QRect caja(xi, y + (fm.lineSpacing() - fc.height() - 2) / 2, fc.horizontalAdvance(chip_) + 12,
                                 fc.height() + 2);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(AppPalette::kGray100));
                p.drawRoundedRect(caja, caja.height() / 2.0, caja.height() / 2.0);
                p.setFont(chica);
                p.setPen(QColor::fromRgba(AppTheme::kMuted));
                p.drawText(caja, Qt::AlignCenter, chip_);
                xi += caja.width() + 6;
                // Only this line is narrowed by the tag; x and ancho stay as they are for the
                // lines below.
                anchoLinea -= caja.width() + 6;
            }
            // Font and pen are set again for each line because the tag leaves its own in the
            // painter, and the elision below measures with the painter's current font.
            p.setFont(i == 0 ? fuerte : normal);
            p.setPen(QColor::fromRgba(i == 0 ? AppTheme::kInk : AppTheme::kMuted));
            p.drawText(QRect(xi, y, anchoLinea, fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(lineas.at(i), Qt::ElideRight, anchoLinea));
            y += fm.lineSpacing();
        }
    }
private:
    // Its own type: the style sheet's button font is not the row's.
    static QFont fuente(bool titulo, bool elegida = false) {
        return AppTheme::current().font(titulo ? 14 : 13, titulo ? (elegida ? QFont::Bold : QFont::DemiBold) : QFont::Normal);
    }
    QString icono_;
    int sangria_;
    QString chip_;
    IdentificarClientePiezas::Final final_;
};

}  // namespace

QWidget* IdentificarClientePiezas::encabezado(const QString& icono, const QString& titulo, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, AppTheme::kSpaceS, 0, 0);
    row->setSpacing(AppTheme::kSpaceS);
    auto* ic = new UiIcono(icono, 16, w);
    ic->setColor(QColor::fromRgba(AppTheme::kInk));
    row->addWidget(ic);
    auto* t = new QLabel(titulo, w);
    t->setFont(AppTheme::current().font(13, QFont::Bold));
    row->addWidget(t);
    auto* tag = new UiPildora(u"Requerido"_s, QColor::fromRgba(AppPalette::kRed700), w);
    tag->setTamanoTexto(10);
    tag->setOpacidadFondo(0.12);
    row->addWidget(tag);
    // The stretch takes the spare width, keeping icon, title and tag together on the left.
    row->addStretch(1);
    return w;
}

QLabel* IdentificarClientePiezas::etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setProperty("role", u"caption"_s);
    return l;
}

QLineEdit* IdentificarClientePiezas::campo(QWidget* parent, const QString& nombre, const QString& pista) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nombre);
    e->setPlaceholderText(pista);
    e->setMinimumHeight(40);
    return e;
}

QPushButton* IdentificarClientePiezas::enlace(const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    UiEstilo::variante(b, UiEstilo::Variante::text);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* IdentificarClientePiezas::fila(const QString& icono, const QString& titulo, const QString& lineas,
                                            bool seleccionada, QWidget* parent, int sangria, const QString& chip,
                                            Final final) {
    auto* b = new FilaBoton(icono, sangria, chip, final, parent);
    // A click on a checkable button flips its state by itself, so a selected row unchecks when
    // clicked until its owner sets the state again or rebuilds the row.
    b->setCheckable(true);
    b->setChecked(seleccionada);
    // lineas may itself hold several lines separated by breaks. A title with two of them paints as
    // three lines; without details no trailing break is added, which would count as an extra empty
    // line.
    b->setText(titulo + (lineas.isEmpty() ? QString() : u"\n"_s + lineas));
    b->setMinimumHeight(52);
    return b;
}

QPushButton* IdentificarClientePiezas::filaConMiniatura(const QString& foto, const QString& icono, const QString& titulo,
                                                        const QString& lineas, bool seleccionada, QWidget* parent,
                                                        const QString& chip) {
    // The thumbnail sits in the row's left indent.
    QPushButton* b = fila(QString(), titulo, lineas, seleccionada, parent, 56, chip);
    auto* caja = new QHBoxLayout(b);
    // The image spans 12 to 44 of the 56-pixel indent, leaving 12 before the text.
    caja->setContentsMargins(12, 0, 0, 0);
    CobaluCachedImage::Options o;
    o.width = 32;
    o.height = 32;
    o.radius = 6;
    // The row draws no icon at this indent, so a failed picture must carry the selected check
    // itself.
    const QString respaldo = seleccionada ? AppGlyphs::checkCircle() : icono;
    // Captured by value, since the builder can be called after this method has returned.
    o.errorBuilder = [respaldo, seleccionada](const QString&, QWidget* p) -> QWidget* {
        auto* l = new UiIcono(respaldo, 18, p);
        l->setObjectName(u"miniaturaFallida"_s);
        if (seleccionada) l->setColor(QColor::fromRgba(AppTheme::kBrightBlue));
        return l;
    };
    o.imageUrl = foto;
    auto* mini = new CobaluCachedImage(o, b);
    mini->setObjectName(u"miniaturaVehiculo"_s);
    mini->setFixedSize(32, 32);
    // Clicks on the thumbnail must pass through to the row underneath, which is the button.
    mini->setAttribute(Qt::WA_TransparentForMouseEvents);
    caja->addWidget(mini, 0, Qt::AlignVCenter);
    caja->addStretch(1);
    return b;
}

void IdentificarClientePiezas::vaciar(QLayout* layout) {
    // takeAt hands over the layout item but not its widget, which still belongs to its parent; the
    // two are therefore released separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deferred because the layout may be cleared from within a click on one of its own
            // rows, whose button must outlive its signal. Hiding it first keeps the old row from
            // showing until the event loop deletes it.
            w->deleteLater();
        }
        delete item;
    }
}
