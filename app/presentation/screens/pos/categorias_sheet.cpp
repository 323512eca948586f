/*
 * Builds the category picker as a grid of clickable cards and turns a click into a catalogue
 * filter. The constructor lays out the header, the empty-state text and the scroll area once;
 * render then refills the grid from the catalogue, first at construction and again on each
 * CatalogoProvider::changed. A click goes through choose, which sets the filter, sends the shared
 * scroller to its top and finishes with 1, while the dialog's close button finishes with 0. show
 * decides between dialog and bottom sheet from the available width, and that choice fixes columns,
 * spacing and card proportions for the widget's life.
 */
#include "presentation/screens/pos/categorias_sheet.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/pos/pos_scroll_controller.h"
#include "presentation/screens/pos/product_grid_layout.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

namespace {

// Marks the top of the product list. choose hands it to the scroller for "Todas", and render also
// accepts it as a filter value that highlights "Todas".
const QString kTop = QStringLiteral("__top__");

// 1000 wide at most, 40 clear of each side of the window.
int anchoDialogo(double anchoVentana) { return std::min(1000, int(anchoVentana) - 80); }


// A card: the picture centred, the label (two lines at most) below it.
class CardBase : public QAbstractButton {
public:
    // Takes picture over as a child, so callers pass a fresh widget and do not delete it. The
    // picture and the label are transparent to the mouse, so a press anywhere on the card belongs
    // to the button itself.
    CardBase(const QString& label, bool highlighted, double aspect, QWidget* picture, QWidget* parent)
        : QAbstractButton(parent), highlighted_(highlighted), aspect_(aspect) {
        // paintEvent does not draw this text; label_ shows it. It is stored so that cardLabels and
        // highlightedLabel can read it back.
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(8, 10, 8, 8);
        col->setSpacing(6);
        picture->setParent(this);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(picture, 0, Qt::AlignHCenter);
        label_ = new QLabel(label, this);
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        UiEstilo::fuente(label_, 12, QFont::DemiBold);
        UiEstilo::colorTexto(label_, QColor::fromRgba(highlighted ? AppTheme::kPrimaryBlue : AppTheme::kInk));
        // A name that wraps past two lines is cut instead of making the card grow. With a line
        // spacing of 16 the cap is 34 pixels.
        label_->setMaximumHeight(label_->fontMetrics().lineSpacing() * 2 + 2);
        col->addWidget(label_, 1);
    }
    bool highlighted() const { return highlighted_; }
    bool hasHeightForWidth() const override { return true; }
    // aspect_ is width over height, so the grid's column width sets the height: 100 wide gives 128
    // at 0.78 and 121 at 0.82.
    int heightForWidth(int w) const override { return int(w / aspect_); }
    QSize sizeHint() const override { return {96, int(96 / aspect_)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel because the outline, up to 1.5 wide, is centred on the edge and its
        // outer half would be clipped at the widget's bounds.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(highlighted_ ? QPen(QColor::fromRgba(AppTheme::kPrimaryBlue), 1.5) : QPen(QColor(AppPalette::kSlate200), 1));
        p.setBrush(highlighted_ ? AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08) : QColor(Qt::white));
        p.drawRoundedRect(r, 16, 16);
    }

private:
    bool highlighted_;
    double aspect_;
    QLabel* label_;
};

// The "Todas" tile.
class TodasTile : public QWidget {
public:
    TodasTile(int size, bool highlighted, QWidget* parent = nullptr) : QWidget(parent), highlighted_(highlighted) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(highlighted_ ? QColor::fromRgba(AppTheme::kPrimaryBlue) : AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10));
        p.drawRoundedRect(rect(), 12, 12);
        // The glyph takes two fifths of the tile, rounded down, and is centred: a tile of 72 gives
        // a glyph of 28 with 22 free on each side.
        const int lado = width() * 2 / 5;
        const QColor tinta = highlighted_ ? QColor(Qt::white) : QColor::fromRgba(AppTheme::kPrimaryBlue);
        p.drawPixmap(QRect((width() - lado) / 2, (height() - lado) / 2, lado, lado),
                     AppIcons::pixmap(AppGlyphs::grid(), tinta, lado, devicePixelRatioF()));
    }

private:
    bool highlighted_;
};

}  // namespace

// catalogo is kept by reference and must outlive the sheet. scrollSync may be null or be destroyed
// earlier, since it is held in a QPointer and tested before use.
CategoriasSheet::CategoriasSheet(CatalogoProvider& catalogo, PosScrollController* scrollSync, bool asDialog,
                                 double anchoVentana, QWidget* parent)
    : AdaptiveContent(parent), catalogo_(catalogo), scrollSync_(scrollSync), asDialog_(asDialog),
      anchoVentana_(anchoVentana) {
    setObjectName(QStringLiteral("CategoriasSheet"));
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor::fromRgba(AppPalette::kSlate50));
    setPalette(fondo);
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, asDialog ? 16 : 4, 0, 0);
    col->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 0, 14, 0);
    auto* icono = new UiIcono(AppGlyphs::grid(), 20, this);
    icono->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    header->addWidget(icono);
    auto* titulo = new QLabel(QStringLiteral("Categorías"), this);
    UiEstilo::fuente(titulo, 18, QFont::Bold);
    UiEstilo::colorTexto(titulo, QColor::fromRgba(AppTheme::kPanel));
    header->addWidget(titulo);
    auto* cuenta = new UiPildora(QString(), QColor::fromRgba(AppTheme::kPrimaryBlue), this);
    cuenta->setTamanoTexto(12);
    cuenta->setOpacidadFondo(0.14);
    count_ = cuenta->etiqueta();
    count_->setObjectName(QStringLiteral("categoriasCount"));
    header->addWidget(cuenta);
    header->addStretch();
    if (asDialog) {
        auto* cerrar = new QToolButton(this);
        cerrar->setObjectName(QStringLiteral("categoriasCerrar"));
        cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kMuted), 18));
        cerrar->setIconSize(QSize(18, 18));
        cerrar->setToolTip(QStringLiteral("Cerrar"));
        cerrar->setAutoRaise(true);
        connect(cerrar, &QToolButton::clicked, this, [this] { finish(0); });
        header->addWidget(cerrar);
    }
    col->addLayout(header);

    vacio_ = new QLabel(QStringLiteral("No hay categorías configuradas"), this);
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setProperty("role", QStringLiteral("muted"));
    // Has the same stretch as the scroll area below it; render shows exactly one of the two, which
    // then fills the space under the header.
    col->addWidget(vacio_, 1);

    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    grid_ = new QWidget(scroll);
    grid_->setObjectName(QStringLiteral("categoriasGrid"));
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(14, 6, 14, 24);
    const int spacing = asDialog ? 12 : 10;
    gridLayout_->setSpacing(spacing);
    scroll->setWidget(grid_);
    col->addWidget(scroll, 1);
    // A change while the picker is open rebuilds every card, so no pointer to a card may be kept
    // across it. The first render comes last because it uses count_, vacio_, scroll_ and
    // gridLayout_.
    connect(&catalogo_, &CatalogoProvider::changed, this, &CategoriasSheet::render);
    render();
}

void CategoriasSheet::render() {
    // The widgets go through deleteLater because render may run inside a card's own click, if
    // setting the filter emits changed, and that card must survive its handler. The layout items
    // go at once, so cardLabels and highlightedLabel see only the new cards.
    while (QLayoutItem* item = gridLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QList<Categoria> activas;
    for (const Categoria& c : catalogo_.categorias())
        if (c.activo) activas.append(c);
    // The sort is stable, so names that compare equal keep the catalogue's order. CategoryChips
    // sorts with the same comparison, which keeps both lists alike.
    std::stable_sort(activas.begin(), activas.end(), [](const Categoria& a, const Categoria& b) {
        return ProductGridLayout::nombreMenor(a.nombre, b.nombre);
    });
    count_->setText(QString::number(activas.size()));
    vacio_->setVisible(activas.isEmpty());
    scroll_->setVisible(!activas.isEmpty());
    // With no active category the grid stays empty, without even "Todas". The count covers
    // categories only, so it reads 0 here.
    if (activas.isEmpty()) return;

    const int n = columns();
    const double aspect = asDialog_ ? 0.78 : 0.82;
    // The dialog's cards shrink with the window so five fit in a row.
    int thumb = 72;
    if (asDialog_) {
        const int ancho = anchoDialogo(anchoVentana_);
        // Takes off the grid's side margins (28) and four gaps of 12, divides by five columns,
        // then takes off the card's own side margins (16). A window of 750 gives a dialog of 670
        // and a picture of 102; one of 1200 gives 168, held to 120. The gap and margins are
        // repeated here as numbers, so a change to the layout must be made here too.
        thumb = std::clamp((ancho - 28 - 4 * 12) / 5 - 16, 56, 120);
    }
    const auto& filtro = catalogo_.state().filtroPOS;
    int i = 0;
    // Fills the grid row by row: with five columns, the card at index 7 lands in row 1, column 2.
    // i is shared by reference and advances with each card, while id is copied into the click
    // handler, which outlives this call.
    auto place = [&](CardBase* card, const QString& id) {
        card->setProperty("idCategoria", id);
        connect(card, &QAbstractButton::clicked, this, [this, id] { choose(id); });
        gridLayout_->addWidget(card, i / n, i % n);
        ++i;
    };
    // The empty id is what choose understands as "Todas".
    place(new CardBase(QStringLiteral("Todas"), !filtro || *filtro == kTop, aspect,
                       new TodasTile(thumb, !filtro || *filtro == kTop), grid_),
          QString());
    for (const Categoria& c : activas) {
        const QColor color = catalogo_.getColorForCategoria(c.idCategoria, c.nombre);
        QLinearGradient g(0, 0, thumb, thumb);
        g.setColorAt(0, color);
        QColor fin = color;
        fin.setAlphaF(0.8);
        g.setColorAt(1, fin);
        GradientThumb::Options o;
        o.name = c.nombre;
        o.size = thumb;
        o.radius = 12;
        o.gradient = g;
        o.imageUrl = c.imagenUrl.value_or(QString());
        // An unset filter equals no id, so without a filter the highlight is left to "Todas"
        // alone.
        place(new CardBase(c.nombre, filtro == c.idCategoria, aspect, new GradientThumb(o), grid_), c.idCategoria);
    }
    for (int c = 0; c < n; ++c) gridLayout_->setColumnStretch(c, 1);
    // An empty row below the cards takes the spare height, so a short list stays at the top. Eight
    // cards in five columns fill rows 0 and 1, and row 2 stretches.
    gridLayout_->setRowStretch(i / n + 1, 1);
}

// "Todas" clears the filter to nullopt instead of storing kTop; only the scroller receives that
// key. finish comes last, so nothing here touches the sheet once it has been told to close.
void CategoriasSheet::choose(const QString& idCategoria) {
    if (idCategoria.isEmpty()) {
        catalogo_.setFiltroPOS(std::nullopt);
        if (scrollSync_) scrollSync_->resetToTop(kTop);
    } else {
        catalogo_.setFiltroPOS(idCategoria);
        if (scrollSync_) scrollSync_->resetToTop(idCategoria);
    }
    finish(1);
}

QStringList CategoriasSheet::cardLabels() const {
    QStringList out;
    for (int i = 0; i < gridLayout_->count(); ++i)
        if (auto* card = qobject_cast<QAbstractButton*>(gridLayout_->itemAt(i)->widget())) out.append(card->text());
    return out;
}

// Empty when the filter matches no card, for example a key that is neither kTop nor an active
// category. The cast is dynamic_cast because CardBase has no Q_OBJECT for qobject_cast to use.
QString CategoriasSheet::highlightedLabel() const {
    for (int i = 0; i < gridLayout_->count(); ++i)
        if (auto* card = dynamic_cast<CardBase*>(gridLayout_->itemAt(i)->widget()); card && card->highlighted())
            return card->text();
    return {};
}

// The result of the presentation is dropped, so a caller learns of a choice from the catalogue's
// filter and not from this task.
QCoro::Task<> CategoriasSheet::show(QWidget* context, CatalogoProvider& catalogo, PosScrollController* scrollSync) {
    const double ancho = adaptiveWidth(context);
    const bool asDialog = Breakpoints::isWide(ancho);
    auto* sheet = new CategoriasSheet(catalogo, scrollSync, asDialog, ancho);
    AdaptiveOptions options;
    // Matches the cap in anchoDialogo; the two must change together.
    options.dialogMaxWidth = 1000;
    options.sheetHeightFactor = 0.5;
    options.sheetMinFactor = 0.35;
    options.sheetMaxFactor = 0.88;
    if (asDialog) {
        const QWidget* w = context ? context->window() : nullptr;
        // Three quarters of the window's height, so 600 for a window of 800, and 600 as well when
        // there is no context to measure.
        sheet->setMinimumHeight(w ? int(w->height() * 0.75) : 600);
        sheet->setMinimumWidth(anchoDialogo(ancho));
    }
    co_await presentAdaptive(context, sheet, options);
}
