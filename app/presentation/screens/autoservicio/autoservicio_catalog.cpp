/*
 * Turns a product list into sections and keeps a row of category chips in step with one scrolling
 * menu. New products and the changed signals of the catalogue and the settings all lead to render,
 * which recomputes the sections, hands them to the menu view and then reconciles the chips. The
 * mark travels the other way: the view reports the section being read, the handler stores it in
 * visible_ and hayVisible_, and marcarSeleccionada repaints the chips and schedules the centring.
 * A tapped chip does not mark itself; it asks the view to scroll, and the mark moves when the view
 * reports a section.
 */
#include "presentation/screens/autoservicio/autoservicio_catalog.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/autoservicio/autoservicio_categorias_sheet.h"
#include "presentation/screens/autoservicio/autoservicio_menu_view.h"
#include "presentation/utils/icon_for_categoria.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace {

// White with a hairline border; filled with the primary blue while selected.
UiBoton* chip(const QString& texto, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, parent);
    b->setTamano(UiEstilo::Tamano::small);
    b->setFixedHeight(36);
    // Without focus, a tap on a chip leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

AutoservicioCatalog::AutoservicioCatalog(CatalogoProvider& catalogo, CartProvider& cart, SettingsProvider& settings,
                                         PreciosProgramadosProvider& precios, QWidget* parent)
    : QWidget(parent), catalogo_(catalogo), cart_(cart), settings_(settings), centrar_(new QVariantAnimation(this)) {
    setObjectName(u"AutoservicioCatalog"_s);
    stack_ = new QStackedLayout(this);

    // Empty state.
    empty_ = new QWidget(this);
    auto* ec = new QVBoxLayout(empty_);
    // Stretches of 1 above and 2 below put the badge and its text a third of the way down the
    // spare height.
    ec->addStretch(1);
    auto* badge = new UiIcono(AppGlyphs::package(), 38, empty_);
    badge->setFixedSize(88, 88);
    badge->setColor(AppTheme::current().primary);
    badge->setDisco(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08), 88);
    ec->addWidget(badge, 0, Qt::AlignHCenter);
    auto* et = new QLabel(u"Aún no hay productos en el menú"_s, empty_);
    et->setObjectName(u"autoservicioMenuVacio"_s);
    et->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(et, UiEstilo::Rol::subtitle);
    ec->addWidget(et);
    ec->addStretch(2);
    stack_->addWidget(empty_);

    // Tabs over the menu.
    content_ = new QWidget(this);
    auto* col = new QVBoxLayout(content_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* tabsRow = new QWidget(content_);
    tabsRow->setFixedHeight(40);
    auto* tr = new QHBoxLayout(tabsRow);
    tr->setContentsMargins(18, 2, 0, 2);
    tr->setSpacing(8);
    auto* menu = chip(u"Menú"_s, tabsRow);
    menu->setIcono(AppGlyphs::grid());
    menuChip_ = menu;
    menuChip_->setObjectName(u"autoservicioChipMenu"_s);
    // The coroutine runs at once up to its first wait and the task it returns is dropped, so the
    // click handler does not block while the sheet is open.
    connect(menuChip_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        abrirTodasLasCategorias();
    });
    tr->addWidget(menuChip_);
    auto* divider = new UiSuperficie(AppTheme::withAlpha(AppTheme::kHairline, 0.16), {}, 0, tabsRow);
    divider->setFixedSize(1, 24);
    tr->addWidget(divider);
    strip_ = new QScrollArea(tabsRow);
    strip_->setObjectName(u"autoservicioTabs"_s);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(true);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->viewport()->setAutoFillBackground(false);
    stripInner_ = new QWidget(strip_);
    stripInner_->setAutoFillBackground(false);
    stripRow_ = new QHBoxLayout(stripInner_);
    stripRow_->setContentsMargins(0, 0, 18, 0);
    stripRow_->setSpacing(8);
    // The trailing stretch keeps the chips packed to the left; rebuildTabs inserts them at
    // positions 0 to n-1, ahead of it.
    stripRow_->addStretch(1);
    strip_->setWidget(stripInner_);
    tr->addWidget(strip_, 1);
    col->addWidget(tabsRow);
    menu_ = new AutoservicioMenuView(cart, precios, content_);
    col->addWidget(menu_, 1);
    stack_->addWidget(content_);

    centrar_->setDuration(300);
    centrar_->setEasingCurve(QEasingCurve::OutCubic);
    connect(centrar_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { strip_->horizontalScrollBar()->setValue(int(std::lround(v.toDouble()))); });
    // The view speaks in positions, but the mark is kept as a section id so that it still fits
    // after sections are added or reordered. hayVisible_ is needed beside it because an empty id
    // already stands for "Otros" and cannot also mean that no section is visible.
    connect(menu_, &AutoservicioMenuView::seccionVisibleCambio, this, [this](std::optional<int> i) {
        hayVisible_ = i.has_value();
        visible_ = i && *i < secciones_.size() ? secciones_.at(*i).id : std::nullopt;
        marcarSeleccionada();
    });
    connect(&catalogo_, &CatalogoProvider::changed, this, &AutoservicioCatalog::render);
    connect(&settings_, &SettingsProvider::changed, this, &AutoservicioCatalog::render);
    // productos_ is still empty here, so this first pass shows the empty state until setProductos
    // brings something.
    render();
}

void AutoservicioCatalog::setProductos(QList<Producto> productos) {
    productos_ = std::move(productos);
    render();
}

void AutoservicioCatalog::setOnTap(std::function<void(const Producto&)> onTap) { menu_->setOnTap(std::move(onTap)); }

bool AutoservicioCatalog::showsEmptyState() const { return stack_->currentWidget() == empty_; }

// The order matters. secciones_ is replaced before menu_->setSecciones, so a position reported
// during that call is looked up in the new list, and rebuildTabs comes last because it asks the
// view which section is visible.
void AutoservicioCatalog::render() {
    if (productos_.isEmpty()) {
        secciones_.clear();
        stack_->setCurrentWidget(empty_);
        menu_->setSecciones({}, true);
        rebuildTabs();
        return;
    }
    stack_->setCurrentWidget(content_);
    secciones_ = AutoservicioCatalogLayout::secciones(productos_, catalogo_.categorias());
    menu_->setColumnas(settings_.posColumns());
    menu_->setSecciones(secciones_, true);
    rebuildTabs();
}

void AutoservicioCatalog::rebuildTabs() {
    QList<std::optional<QString>> ids;
    for (const auto& s : secciones_) ids << s.id;
    // Equal ids in equal order keep the existing buttons and only refresh their texts and icons,
    // so a change in settings or a renamed category that keeps its place does not recreate the
    // strip.
    if (ids == tabIds()) {
        // Same sections: names may have changed.
        for (int i = 0; i < tabs_.size(); ++i) {
            tabs_[i]->setText(secciones_.at(i).nombre);
            if (auto* b = qobject_cast<UiBoton*>(tabs_[i])) b->setIcono(iconForCategoria(secciones_.at(i).nombre).symbol);
        }
        marcarSeleccionada();
        return;
    }
    // deleteLater keeps the old chips alive until control is back in the event loop, so a rebuild
    // started from a chip's own click does not destroy the sender. Until then they sit in the row
    // behind the new ones.
    for (QPushButton* b : tabs_) b->deleteLater();
    tabs_.clear();
    for (int i = 0; i < secciones_.size(); ++i) {
        const auto& s = secciones_.at(i);
        auto* b = chip(s.nombre, stripInner_);
        b->setIcono(iconForCategoria(s.nombre).symbol);
        b->setObjectName(u"autoservicioTab"_s);
        // Setting an invalid QVariant leaves the property absent, which tabIds reads back as the
        // empty id of "Otros".
        b->setProperty("idSeccion", s.id ? QVariant(*s.id) : QVariant());
        // A copy for the click handler, because s refers to an element of secciones_ that the next
        // render replaces.
        const std::optional<QString> id = s.id;
        connect(b, &QPushButton::clicked, this, [this, id] { irASeccion(id); });
        stripRow_->insertWidget(i, b);
        tabs_ << b;
    }
    // A build that finds no visible section while there are sections asks again.
    const std::optional<int> i = menu_->seccionVisible();
    visible_ = i && *i < secciones_.size() ? secciones_.at(*i).id : std::nullopt;
    hayVisible_ = i.has_value();
    marcarSeleccionada();
}

QList<std::optional<QString>> AutoservicioCatalog::tabIds() const {
    QList<std::optional<QString>> out;
    for (QPushButton* b : tabs_) {
        const QVariant v = b->property("idSeccion");
        out << (v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    }
    return out;
}

// Reads the mark from the "seleccionado" property that marcarSeleccionada writes; a chip never
// marked has no such property and counts as false.
std::optional<int> AutoservicioCatalog::selectedTab() const {
    for (int i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]->property("seleccionado").toBool()) return i;
    return std::nullopt;
}

// An empty id matches the "Otros" chip rather than meaning no chip; an id without a chip gives
// null.
QPushButton* AutoservicioCatalog::tab(const std::optional<QString>& id) const {
    const QList<std::optional<QString>> ids = tabIds();
    const qsizetype i = ids.indexOf(id);
    return i >= 0 ? tabs_.at(i) : nullptr;
}

// Touches only the chips whose state changes. With hayVisible_ false every chip ends up unmarked,
// whatever visible_ still holds.
void AutoservicioCatalog::marcarSeleccionada() {
    const QList<std::optional<QString>> ids = tabIds();
    for (int i = 0; i < tabs_.size(); ++i) {
        const bool sel = hayVisible_ && ids.at(i) == visible_;
        if (tabs_[i]->property("seleccionado").toBool() == sel) continue;
        tabs_[i]->setProperty("seleccionado", sel);
        if (auto* b = qobject_cast<UiBoton*>(tabs_[i])) b->setVariante(sel ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    }
    // centrada_ remembers the last section centred, so repeated calls for the same one do not
    // restart the animation. The zero timer lets the layout place newly inserted chips before
    // their geometry is read.
    if (hayVisible_ && visible_ != centrada_) {
        centrada_ = visible_;
        QTimer::singleShot(0, this, &AutoservicioCatalog::centrarSeleccionada);
    }
}

// Looks the chip up again when the timer fires, since it may have been replaced or removed since
// it was scheduled. The target puts the chip's centre in the middle of the strip, within the
// scroll range: centre 400 in a strip 300 wide gives 250, while centre 100 gives -50 and is held
// at 0.
void AutoservicioCatalog::centrarSeleccionada() {
    QPushButton* b = tab(visible_);
    if (!b || !hayVisible_) return;
    QScrollBar* bar = strip_->horizontalScrollBar();
    const double destino = std::clamp(b->geometry().center().x() - strip_->viewport()->width() / 2.0, 0.0,
                                      double(bar->maximum()));
    // Stopping first and starting from the bar's present value lets a new target take over a
    // running animation without a jump.
    centrar_->stop();
    centrar_->setStartValue(double(bar->value()));
    centrar_->setEndValue(destino);
    centrar_->start();
}

// The view scrolls by position, so the id is looked up in the current sections; an id that is no
// longer there gives the selection click and no scroll.
void AutoservicioCatalog::irASeccion(const std::optional<QString>& id) {
    Haptics::selection();
    for (int i = 0; i < secciones_.size(); ++i)
        if (secciones_.at(i).id == id) {
            menu_->irASeccion(i);
            return;
        }
}

QCoro::Task<> AutoservicioCatalog::abrirTodasLasCategorias() {
    QList<Categoria> conProductos;
    for (const auto& s : secciones_) {
        // "Otros" has no category behind it, so it gets no card. The cards follow the order of the
        // sections, and stopping at the first match gives a category loaded twice one card.
        if (!s.id) continue;
        for (const Categoria& c : catalogo_.categorias())
            if (c.idCategoria == *s.id) {
                conProductos << c;
                break;
            }
    }
    // The catalogue widget can be destroyed while the sheet is open; the guarded pointer is
    // checked before any member is touched after the wait.
    QPointer<AutoservicioCatalog> self(this);
    const std::optional<QString> elegida = co_await AutoservicioCategoriasSheet::show(this, std::move(conProductos));
    if (!self || !elegida) co_return;
    irASeccion(*elegida);
}
