/*
 * Shows the catalogue as a flat list of rows that reads as a tree: a category row, then its
 * products when it is open. The owner hands in catalogue and selection through setDatos, render
 * rebuilds the rows from them, and a left click runs through eventFilter and pulsar to one of the
 * two static toggles. The new selection is emitted, not stored, so the marks change only once the
 * owner answers with setDatos.
 */
#include "presentation/screens/precios_programados/arbol_seleccion_productos.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/screens/precios_programados/arbol_seleccion_delegate.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kAltoMaximoLista = 460;
}

ArbolSeleccionProductos::ArbolSeleccionProductos(QList<Categoria> categorias, QList<Producto> productos,
                                                 QStringList idsCategorias, QStringList idsProductos, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"ArbolSeleccionProductos"_s);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto* filaBusqueda = new QHBoxLayout;
    filaBusqueda->setSpacing(6);
    buscador_ = new QLineEdit(this);
    buscador_->setObjectName(u"buscar"_s);
    buscador_->setPlaceholderText(u"Buscar producto o categoría..."_s);
    buscador_->addAction(AppIcons::icon(AppGlyphs::search(), t.mutedText, 18), QLineEdit::LeadingPosition);
    filaBusqueda->addWidget(buscador_, 1);
    limpiar_ = new QToolButton(this);
    limpiar_->setObjectName(u"limpiarBusqueda"_s);
    limpiar_->setIcon(AppIcons::icon(AppGlyphs::close(), t.mutedText, 18));
    limpiar_->setIconSize(QSize(18, 18));
    limpiar_->setToolTip(u"Limpiar búsqueda"_s);
    limpiar_->setAutoRaise(true);
    limpiar_->hide();
    filaBusqueda->addWidget(limpiar_);
    col->addLayout(filaBusqueda);
    // clear() on the field lands here too, so the clear button needs no reset of its own:
    // busqueda_ empties, the button hides and the full tree returns.
    connect(buscador_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        busqueda_ = texto;
        limpiar_->setVisible(!texto.isEmpty());
        render();
    });
    connect(limpiar_, &QToolButton::clicked, this, [this] { buscador_->clear(); });

    vacio_ = new QLabel(u"No hay productos registrados en el catálogo."_s, this);
    vacio_->setObjectName(u"arbolVacio"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(vacio_, UiEstilo::Rol::muted);
    vacio_->setWordWrap(true);
    vacio_->setMinimumHeight(60);
    col->addWidget(vacio_);

    lista_ = new QListWidget(this);
    lista_->setObjectName(u"arbol"_s);
    lista_->setItemDelegate(new ArbolSeleccionDelegate(lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setFocusPolicy(Qt::NoFocus);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Category rows are 60 high and product rows 40, so one size cannot stand for all.
    lista_->setUniformItemSizes(false);
    lista_->viewport()->setAutoFillBackground(false);
    lista_->viewport()->installEventFilter(this);
    lista_->viewport()->setCursor(Qt::PointingHandCursor);
    col->addWidget(lista_);

    // Has to run before setDatos, which takes categorias by move and renders at once.
    if (!categorias.isEmpty()) expandidas_.insert(categorias.first().idCategoria);
    setDatos(std::move(categorias), std::move(productos), std::move(idsCategorias), std::move(idsProductos));
}

// Replaces catalogue and selection together and rebuilds the rows, so item pointers taken earlier
// dangle afterwards. An id left in expandidas_ for a category that is gone matches no row.
void ArbolSeleccionProductos::setDatos(QList<Categoria> categorias, QList<Producto> productos,
                                       QStringList idsCategorias, QStringList idsProductos) {
    categorias_ = std::move(categorias);
    productos_ = std::move(productos);
    idsCategorias_ = std::move(idsCategorias);
    idsProductos_ = std::move(idsProductos);
    render();
}

// Reads the whole catalogue, not the rows on show, so a category's box also acts on products the
// search hides. A product without a category is in no result.
QStringList ArbolSeleccionProductos::productosDe(const QString& idCategoria) const {
    QStringList out;
    for (const Producto& p : productos_)
        if (p.idCategoria && *p.idCategoria == idCategoria) out << p.id;
    return out;
}

void ArbolSeleccionProductos::render() {
    // Read before clear() drops the rows; the last line hands it back to the bar, which clamps it
    // to its range.
    const int scroll = lista_->verticalScrollBar() ? lista_->verticalScrollBar()->value() : 0;
    lista_->clear();
    const bool sinCatalogo = categorias_.isEmpty() && productos_.isEmpty();
    vacio_->setVisible(sinCatalogo);
    lista_->setVisible(!sinCatalogo);
    if (sinCatalogo) return;

    const QString filtro = busqueda_.trimmed().toLower();
    const QSet<QString> seleccion(idsProductos_.cbegin(), idsProductos_.cend());
    int alto = 0;
    for (const Categoria& c : categorias_) {
        QList<const Producto*> todos;
        for (const Producto& p : productos_)
            if (p.idCategoria && *p.idCategoria == c.idCategoria) todos << &p;
        QList<const Producto*> mostrados;
        // A match on the category name brings in all its products. Otherwise only matching
        // products stay, and a category with none is skipped.
        const bool coincideCategoria = !filtro.isEmpty() && c.nombre.toLower().contains(filtro);
        if (filtro.isEmpty() || coincideCategoria) {
            mostrados = todos;
        } else {
            for (const Producto* p : todos)
                if (p->nombre.toLower().contains(filtro)) mostrados << p;
            if (mostrados.isEmpty()) continue;
        }
        // A search opens each category it keeps without writing to expandidas_, so the user's own
        // open set is still there when the text is cleared.
        const bool expandida = filtro.isEmpty() ? expandidas_.contains(c.idCategoria) : true;
        const int n = int(todos.size());
        int k = 0;
        for (const Producto* p : todos)
            if (seleccion.contains(p->id)) ++k;
        const int marca = n > 0 && k == n ? kCompleta : (k > 0 ? kParcial : kDesmarcada);
        const QString linea = marca == kCompleta ? u"Marcada completa (%1 items)"_s.arg(n)
                              : marca == kParcial ? u"Marcada parcial (%1 de %2 items)"_s.arg(k).arg(n)
                                                  : u"Desmarcada (0 de %1 items)"_s.arg(n);
        const bool conProductos = expandida && !mostrados.isEmpty();
        auto* cat = new QListWidgetItem;
        cat->setData(kTipo, int(kCategoria));
        cat->setData(kId, c.idCategoria);
        cat->setData(kNombre, c.nombre);
        cat->setData(kLinea, linea);
        cat->setData(kMarca, marca);
        cat->setData(kExpandida, expandida);
        cat->setData(kPosicion, conProductos ? int(kPrimera) : int(kSola));
        cat->setText(c.nombre);
        lista_->addItem(cat);
        // The list's height is summed by hand: a closed category adds 60 + 8 = 68, an open one
        // with three products 60 + 40 + 40 + 48 = 188. The 8 follows the last row of each card.
        alto += kAltoCategoria + (conProductos ? 0 : kSeparacion);
        if (!conProductos) continue;
        for (qsizetype i = 0; i < mostrados.size(); ++i) {
            const Producto* p = mostrados.at(i);
            auto* it = new QListWidgetItem;
            it->setData(kTipo, int(kProducto));
            it->setData(kId, p->id);
            it->setData(kNombre, p->nombre);
            it->setData(kPrecio, u"$"_s + Money::fixed2(p->precioBase));
            it->setData(kSeleccionado, seleccion.contains(p->id));
            it->setData(kPosicion, i + 1 == mostrados.size() ? int(kUltima) : int(kMedio));
            it->setData(kLinea, c.idCategoria);  // its category, for the toggle
            it->setText(p->nombre);
            lista_->addItem(it);
            alto += kAltoProducto + (i + 1 == mostrados.size() ? kSeparacion : 0);
        }
    }
    // At least 1 pixel, for a search that matches nothing and leaves alto at 0; past 460 the list
    // scrolls.
    lista_->setFixedHeight(std::min(std::max(alto, 1), kAltoMaximoLista));
    lista_->verticalScrollBar()->setValue(scroll);
}

// Linear search, first match wins. The pointer holds until the next render, which deletes the
// rows.
QListWidgetItem* ArbolSeleccionProductos::fila(const QString& id) const {
    for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->data(kId).toString() == id) return lista_->item(i);
    return nullptr;
}

// A row at left 0, top 100 has its box at 14, 118, since (60 - 24) / 2 = 18 centres it in the
// row's height.
QRect ArbolSeleccionProductos::rectCaja(const QRect& fila) {
    return {fila.left() + 14, fila.top() + (kAltoCategoria - 24) / 2, 24, 24};
}

bool ArbolSeleccionProductos::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the left button's release and consumes it, also over empty space, so the list view
    // does not handle it as well.
    if (watched == lista_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            const QPoint pos = e->position().toPoint();
            if (QListWidgetItem* item = lista_->itemAt(pos)) pulsar(item, pos);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ArbolSeleccionProductos::pulsar(QListWidgetItem* item, const QPoint& pos) {
    // Copied first, because render() and an owner that answers entregar() with setDatos destroy
    // item.
    const QString id = item->data(kId).toString();
    if (item->data(kTipo).toInt() == kCategoria) {
        const QRect fila = lista_->visualItemRect(item);
        // The 24 pixel box answers in a 40 pixel square, which is easier to hit; the rest of the
        // row opens or closes the category.
        if (rectCaja(fila).adjusted(-8, -8, 8, 8).contains(pos)) {
            Haptics::light();
            entregar(toggleCategoriaCompleta(idsCategorias_, idsProductos_, id, productosDe(id)));
        } else {
            // _toggleExpand: nothing is handed back.
            if (expandidas_.contains(id)) expandidas_.remove(id);
            else expandidas_.insert(id);
            render();
        }
        return;
    }
    const QString idCategoria = item->data(kLinea).toString();
    Haptics::light();
    entregar(toggleProducto(idsCategorias_, idsProductos_, idCategoria, productosDe(idCategoria), id));
}

// One click sends two signals, categories first. An owner that answers the first with setDatos
// shows new categories with old products until the second; s was computed before either, so that
// redraw cannot alter it.
void ArbolSeleccionProductos::entregar(const Seleccion& s) {
    emit categoriasCambiadas(s.first);
    emit productosCambiados(s.second);
}

// Changes its own by-value lists and returns them. With A chosen in a category of A and B,
// toggling B gives A, B and adds the category; toggling A then leaves B and drops the category,
// which is no longer whole.
ArbolSeleccionProductos::Seleccion ArbolSeleccionProductos::toggleProducto(QStringList idsCategorias,
                                                                          QStringList idsProductos,
                                                                          const QString& idCategoria,
                                                                          const QStringList& productosCategoria,
                                                                          const QString& idProducto) {
    if (idsProductos.contains(idProducto)) {
        idsProductos.removeAll(idProducto);
        idsCategorias.removeAll(idCategoria);
    } else {
        idsProductos.append(idProducto);
        const bool todos = std::all_of(productosCategoria.cbegin(), productosCategoria.cend(),
                                       [&](const QString& id) { return idsProductos.contains(id); });
        if (todos && !idsCategorias.contains(idCategoria)) idsCategorias.append(idCategoria);
    }
    return {idsCategorias, idsProductos};
}

ArbolSeleccionProductos::Seleccion ArbolSeleccionProductos::toggleCategoriaCompleta(QStringList idsCategorias,
                                                                                   QStringList idsProductos,
                                                                                   const QString& idCategoria,
                                                                                   const QStringList& productosCategoria) {
    // Judged by the products, not by idsCategorias, so a category filled one product at a time
    // clears on the first click. all_of is true for an empty list, hence the isEmpty test.
    const bool completa = !productosCategoria.isEmpty() &&
                          std::all_of(productosCategoria.cbegin(), productosCategoria.cend(),
                                      [&](const QString& id) { return idsProductos.contains(id); });
    if (completa) {
        idsCategorias.removeAll(idCategoria);
        for (const QString& id : productosCategoria) idsProductos.removeAll(id);
    } else {
        if (!idsCategorias.contains(idCategoria)) idsCategorias.append(idCategoria);
        // Fills up a partial choice without duplicates: A of A, B, C becomes all three, and the
        // next click removes them.
        for (const QString& id : productosCategoria)
            if (!idsProductos.contains(id)) idsProductos.append(id);
    }
    return {idsCategorias, idsProductos};
}
