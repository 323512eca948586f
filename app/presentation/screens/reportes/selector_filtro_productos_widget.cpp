/*
 * Draws a searchable tree of categories and products and reports what the user ticks. Each toggle
 * works on a copy of the current list and emits it; the widget's own lists change only when the
 * host calls setSeleccion, which redraws. render rebuilds the whole tree from the catalogue, the
 * lists, the search text and the set of open categories, and a flag keeps its own changes from
 * being taken for the user's.
 */
#include "presentation/screens/reportes/selector_filtro_productos_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_tarjeta.h"

using namespace Qt::StringLiterals;

namespace {
// Both roles are stored on column 0. The handlers need the pair, because an id alone does not tell
// whether it belongs to a category or to a product.
constexpr int kRolId = Qt::UserRole + 1;
constexpr int kRolEsCategoria = Qt::UserRole + 2;
}  // namespace

SelectorFiltroProductosWidget::SelectorFiltroProductosWidget(QList<Categoria> categorias, QList<Producto> productos,
                                                             QStringList categoriasSeleccionadas,
                                                             QStringList productosExcluidos, bool isDark,
                                                             QWidget* parent)
    : QWidget(parent),
      categorias_(std::move(categorias)),
      productos_(std::move(productos)),
      seleccion_(std::move(categoriasSeleccionadas)),
      excluidos_(std::move(productosExcluidos)),
      oscuro_(isDark) {
    setObjectName(u"selectorFiltroProductos"_s);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* barra = new QHBoxLayout();
    buscar_ = new QLineEdit(this);
    buscar_->setObjectName(u"buscarFiltro"_s);
    buscar_->setPlaceholderText(u"Buscar producto o categoría..."_s);
    buscar_->addAction(AppIcons::icon(AppGlyphs::search(), AppTheme::current().mutedText, 16), QLineEdit::LeadingPosition);
    connect(buscar_, &QLineEdit::textChanged, this, &SelectorFiltroProductosWidget::setBusqueda);
    barra->addWidget(buscar_, 1);
    // Created without a text because render chooses it from the selection.
    todas_ = new UiBoton(QString(), UiEstilo::Variante::tonal, this);
    todas_->setObjectName(u"botonTodasFiltro"_s);
    static_cast<UiBoton*>(todas_)->setTamano(UiEstilo::Tamano::small);
    connect(todas_, &QPushButton::clicked, this, &SelectorFiltroProductosWidget::toggleTodas);
    barra->addWidget(todas_);
    v->addLayout(barra);

    // The tree on a card of the theme.
    auto* marco = new UiTarjeta(this);
    marco->setRelleno(4);
    arbol_ = new QTreeWidget(marco);
    arbol_->setFrameShape(QFrame::NoFrame);
    marco->contenido()->addWidget(arbol_);
    arbol_->setObjectName(u"arbolFiltro"_s);
    arbol_->setColumnCount(2);
    arbol_->setHeaderHidden(true);
    arbol_->header()->setStretchLastSection(false);
    // The name column takes the spare width and the count or price column only what it needs. This
    // requires the last section's stretching to be off.
    arbol_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    arbol_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    arbol_->setUniformRowHeights(true);

    // itemChanged also fires for texts, fonts and check states set by code, hence the pintando_
    // test. The id and the state are read before toggling, since the host may answer with
    // setSeleccion, and its render deletes this item.
    connect(arbol_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int columna) {
        if (pintando_ || columna != 0) return;
        const QString id = item->data(0, kRolId).toString();
        const bool marcada = item->checkState(0) == Qt::Checked;
        if (item->data(0, kRolEsCategoria).toBool()) toggleCategoria(id, marcada);
        else toggleProductoExcluido(id, marcada);
    });
    connect(arbol_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        const QString id = item->data(0, kRolId).toString();
        if (item->data(0, kRolEsCategoria).toBool()) {
            expandir(id);
        } else if (item->flags() & Qt::ItemIsEnabled) {
            // A tap on the row flips it: passes whether it is excluded now.
            toggleProductoExcluido(id, excluidos_.contains(id));
        }
    });
    v->addWidget(marco, 1);
    // Must come last: render uses both todas_ and arbol_.
    render();
}

// Emits nothing, so the host can call it from its handlers of the change signals without starting
// a loop.
void SelectorFiltroProductosWidget::setSeleccion(QStringList categoriasSeleccionadas, QStringList productosExcluidos) {
    seleccion_ = std::move(categoriasSeleccionadas);
    excluidos_ = std::move(productosExcluidos);
    render();
}

QList<Producto> SelectorFiltroProductosWidget::productosDe(const std::optional<QString>& idCategoria) const {
    QList<Producto> out;
    const QString aguja = busqueda_.toLower();
    for (const Producto& p : productos_) {
        // With no category given, a product whose category id is an empty string counts as having
        // none. With one given, a product without a category never matches, because an empty
        // optional differs from a filled one.
        const bool suya = idCategoria ? p.idCategoria == idCategoria
                                      : (!p.idCategoria || p.idCategoria->isEmpty());
        if (!suya) continue;
        if (!aguja.isEmpty() && !p.nombre.toLower().contains(aguja)) continue;
        out.append(p);
    }
    return out;
}

bool SelectorFiltroProductosWidget::todasSeleccionadas() const {
    // An empty catalogue gives false, so the button then offers "Todas" and not "Deseleccionar".
    return !categorias_.isEmpty() && seleccion_.size() == categorias_.size();
}

void SelectorFiltroProductosWidget::setBusqueda(const QString& texto) {
    busqueda_ = texto;
    // A call from code makes setText re-enter this method through textChanged. That inner call
    // carries the field's own text, finds no difference and goes straight to render.
    if (buscar_->text() != texto) buscar_->setText(texto);
    render();
}

// Exclusions of the category's products are left alone, so they apply again if the category is
// ticked later.
void SelectorFiltroProductosWidget::toggleCategoria(const QString& id, bool marcada) {
    QStringList copia = seleccion_;
    if (marcada && !copia.contains(id)) copia.append(id);
    if (!marcada) copia.removeAll(id);
    emit categoriasChanged(copia);
}

// The flag means included, the reverse of the list's content. With [a, b] excluded, passing a and
// true emits [b]; passing c and false emits [a, b, c].
void SelectorFiltroProductosWidget::toggleProductoExcluido(const QString& id, bool incluido) {
    QStringList copia = excluidos_;
    if (incluido) copia.removeAll(id);
    else if (!copia.contains(id)) copia.append(id);
    emit excluidosChanged(copia);
}

// The choice is made before the first signal, because the host may change the selection while
// handling it. Exclusions are cleared in both directions, so selecting all really starts with
// every product included.
void SelectorFiltroProductosWidget::toggleTodas() {
    if (todasSeleccionadas()) {
        emit categoriasChanged({});
    } else {
        QStringList todas;
        for (const Categoria& c : categorias_) todas.append(c.idCategoria);
        emit categoriasChanged(todas);
    }
    emit excluidosChanged({});
}

void SelectorFiltroProductosWidget::expandir(const QString& idCategoria) {
    if (expandidas_.contains(idCategoria)) expandidas_.remove(idCategoria);
    else expandidas_.insert(idCategoria);
    render();
}

void SelectorFiltroProductosWidget::render() {
    // Raised for the whole rebuild: without it each setCheckState below would reach the
    // itemChanged handler and emit a toggle.
    pintando_ = true;
    todas_->setText(todasSeleccionadas() ? u"Deseleccionar"_s : u"Todas"_s);
    arbol_->clear();
    const QColor apagado(oscuro_ ? AppPalette::kSlate400 : AppPalette::kGray400);
    for (const Categoria& c : categorias_) {
        const bool marcada = seleccion_.contains(c.idCategoria);
        // The search narrows the products, not the categories: one with no match keeps its row and
        // shows 0.
        const QList<Producto> suyos = productosDe(c.idCategoria);
        auto* fila = new QTreeWidgetItem(arbol_);
        fila->setData(0, kRolId, c.idCategoria);
        fila->setData(0, kRolEsCategoria, true);
        fila->setText(0, c.nombre);
        fila->setText(1, QString::number(suyos.size()));
        fila->setTextAlignment(1, Qt::AlignCenter);
        fila->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        fila->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
        QFont negrita = arbol_->font();
        negrita.setBold(true);
        fila->setFont(0, negrita);
        if (!marcada) fila->setForeground(0, apagado);
        fila->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Rows for products are built only in open categories. The open ones are remembered by id
        // in expandidas_, since clear() has just destroyed the items.
        if (!expandidas_.contains(c.idCategoria)) continue;
        if (suyos.isEmpty()) {
            auto* nada = new QTreeWidgetItem(fila);
            nada->setText(0, u"Sin productos"_s);
            // Without flags the row is disabled and has no checkbox, so it cannot be taken for a
            // product.
            nada->setFlags(Qt::NoItemFlags);
        }
        for (const Producto& p : suyos) {
            const bool excluido = excluidos_.contains(p.id);
            // A product is ticked only if its category is selected and it is not excluded itself.
            // An excluded product stays struck out even when its category is unselected, which
            // shows that the exclusion is still held.
            const bool incluido = marcada && !excluido;
            auto* hijo = new QTreeWidgetItem(fila);
            hijo->setData(0, kRolId, p.id);
            hijo->setData(0, kRolEsCategoria, false);
            hijo->setText(0, p.nombre);
            hijo->setText(1, Formato::dineroSinSeparador(p.precioBase));
            // Under an unselected category the checkbox is visible but disabled, so the user
            // cannot change exclusions there.
            hijo->setFlags(marcada ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable) : Qt::ItemIsUserCheckable);
            hijo->setCheckState(0, incluido ? Qt::Checked : Qt::Unchecked);
            QFont f = arbol_->font();
            f.setStrikeOut(excluido);
            hijo->setFont(0, f);
            if (!incluido) hijo->setForeground(0, apagado);
        }
        fila->setExpanded(true);
    }
    pintando_ = false;
}
