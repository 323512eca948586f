/*
 * Builds the catalogue page once, then redraws it from the provider's state: catalogue changes,
 * module switches and search edits all end in render(), which recounts the figures and refills the
 * product lists and category cards. User actions mostly leave as signals for whoever owns the
 * screen, while modifier groups are opened through their own tab. The tab index is shared
 * knowledge here, since the page stack, the add button and the hiding of the modifiers tab rely on
 * the same order. The two figures for today arrive separately through setCifrasHoy().
 */
#include "presentation/screens/catalogo/catalogo_lista_screen.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/search_utils.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/screens/catalogo/modificadores_tab.h"
#include "presentation/screens/catalogo/producto_list_delegate.h"
#include "presentation/utils/product_palette.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pestanas.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

namespace {

// Builds one figure card and hands its number label back through `cifra`, so later updates rewrite
// only the text. The number reads "0" until then. The card has no parent yet; the layout it is
// added to gives it one.
QFrame* metrica(const QString& etiqueta, const QColor& color, QLabel** cifra, const QString& nombre) {
    auto* f = new UiTarjeta;
    f->setRelleno(AppTokens::kSpaceM);
    auto* v = f->contenido();
    v->setSpacing(0);
    *cifra = new QLabel(u"0"_s);
    (*cifra)->setObjectName(nombre);
    UiEstilo::colorTexto(*cifra, color);
    UiEstilo::fuente(*cifra, AppTokens::kTextHeadline, QFont::ExtraBold);
    auto* l = new UiTexto(etiqueta, UiEstilo::Rol::label);
    l->setWordWrap(false);
    v->addWidget(*cifra);
    v->addWidget(l);
    return f;
}

}  // namespace

// Everything render() dereferences (figure labels, both lists, the category layout, the tabs) is
// created before its first call at the end, so new widgets it uses must be built above that point.
// Both providers are kept by reference and must outlive the screen.
CatalogoListaScreen::CatalogoListaScreen(CatalogoProvider& catalogo, ModificadoresProvider& modificadores,
                                         QString idNegocio, QWidget* parent)
    : QWidget(parent), catalogo_(catalogo), modificadores_(modificadores), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"CatalogoListaScreen"_s);
    UiEstilo::pagina(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(16, 12, 16, 0);
    raiz->setSpacing(10);

    // Header.
    auto* cab = new QHBoxLayout;
    cab->setSpacing(6);
    primerBoton_ = new QToolButton;
    primerBoton_->setObjectName(u"primerBoton"_s);
    primerBoton_->setFixedSize(44, 44);
    // The width is read at the moment of the click, so one button serves as back on a wide window
    // and as menu on a narrow one. resizeEvent() and render() keep its icon in step with the same
    // test.
    connect(primerBoton_, &QToolButton::clicked, this, [this] {
        if (estilo::esAncho(width())) emit volver();
        else emit abrirMenu();
    });
    cab->addWidget(primerBoton_);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto* cap = new QLabel(u"INVENTARIO"_s);
    UiEstilo::rol(cap, UiEstilo::Rol::overline);
    auto* titulo = new QLabel(u"Catálogo"_s);
    UiEstilo::rol(titulo, UiEstilo::Rol::headline);
    // The titles give way to the buttons on a phone width instead of widening the page.
    for (QLabel* l : {cap, titulo}) {
        // Ignored drops the label's size hint from the layout's sums, and the minimum below still
        // keeps a strip of title visible.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(40);
    }
    titulos->addWidget(cap);
    titulos->addWidget(titulo);
    cab->addLayout(titulos, 1);
    codigo_ = new QToolButton;
    codigo_->setObjectName(u"buscarCodigo"_s);
    estilo::icono(codigo_, AppGlyphs::barcode());
    codigo_->setToolTip(u"Buscar por código"_s);
    codigo_->setFixedSize(40, 40);
    // Connects a signal to a signal: the screen does no scanning itself, and the code read comes
    // back through buscarPorCodigo().
    connect(codigo_, &QToolButton::clicked, this, &CatalogoListaScreen::escanearCodigo);
    cab->addWidget(codigo_);
    auto* asistente = new QToolButton;
    estilo::icono(asistente, AppGlyphs::sparkles(), 22, QColor::fromRgba(AppTheme::kViolet));
    asistente->setObjectName(u"asistenteStock"_s);
    asistente->setToolTip(u"Asistente IA de Stock"_s);
    asistente->setFixedSize(40, 40);
    // With no business the click does nothing, since the assistant's signal has to carry an id.
    connect(asistente, &QToolButton::clicked, this, [this] {
        if (!idNegocio_.isEmpty()) emit abrirAsistenteStock(idNegocio_);
    });
    cab->addWidget(asistente);
    auto* informe = new QToolButton;
    informe->setObjectName(u"informe"_s);
    estilo::icono(informe, AppGlyphs::file());
    informe->setToolTip(u"Informe de Resurtido de Stock (PDF)"_s);
    informe->setFixedSize(40, 40);
    connect(informe, &QToolButton::clicked, this, &CatalogoListaScreen::abrirInformeStock);
    cab->addWidget(informe);
    auto* agregarBtn = new UiBoton(QString(), UiEstilo::Variante::primary);
    agregarBtn->setObjectName(u"agregar"_s);
    agregarBtn->setIcono(AppGlyphs::plus());
    agregarBtn->setToolTip(u"Agregar"_s);
    agregarBtn->setAccessibleName(u"Agregar"_s);
    UiEstilo::compacto(agregarBtn);
    agregarBtn->setFixedSize(40, 40);
    connect(agregarBtn, &QPushButton::clicked, this, &CatalogoListaScreen::agregar);
    cab->addWidget(agregarBtn);
    raiz->addLayout(cab);

    tabs_ = new UiPestanas;
    tabs_->setObjectName(u"tabs"_s);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    // The positions matter: 0 products, 1 services, 2 categories, 3 modifiers. agregar() and
    // render() test these numbers, so a tab inserted or moved here means changing them and the
    // page order below.
    for (const QString& t : {u"Productos"_s, u"Servicios"_s, u"Categorías"_s, u"Modificadores"_s}) tabs_->addTab(t);
    raiz->addWidget(tabs_);

    // Pages go in with the same order as the tabs, because the tab bar's index is passed straight
    // to the stack.
    paginas_ = new QStackedWidget;
    paginas_->addWidget(paginaProductos(u"fisico"_s));
    paginas_->addWidget(paginaProductos(u"servicio"_s));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* lienzo = new QWidget;
    // Only this layout's contents are replaced on a redraw; the canvas and the scroll area around
    // it stay for the life of the screen.
    categorias_ = new QVBoxLayout(lienzo);
    categorias_->setContentsMargins(0, 0, 0, 16);
    categorias_->setSpacing(8);
    scroll->setWidget(lienzo);
    paginas_->addWidget(scroll);
    modificadoresTab_ = new ModificadoresTab(modificadores_);
    // The business is read when the signal arrives, not now, so a later setIdNegocio() takes
    // effect. The returned task is dropped because nothing here waits for the editor.
    connect(modificadoresTab_, &ModificadoresTab::editar, this,
            [this](int index) { (void)modificadoresTab_->abrirGrupo(idNegocio_, index); });
    paginas_->addWidget(modificadoresTab_);
    raiz->addWidget(paginas_, 1);
    // Both sides already stand on index 0, the first entry added to each, so they agree without an
    // initial signal.
    connect(tabs_, &QTabBar::currentChanged, paginas_, &QStackedWidget::setCurrentIndex);

    connect(&catalogo_, &CatalogoProvider::changed, this, &CatalogoListaScreen::render);
    render();
}

// Builds the page for one product type and stores its widgets in the members for that type;
// anything other than "fisico" fills the service ones. It is meant to run once per type, as a
// second call would redirect the members to the newer widgets.
QWidget* CatalogoListaScreen::paginaProductos(const QString& tipo) {
    const bool fisico = tipo == u"fisico";
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(10);
    auto* cifras = new QHBoxLayout;
    cifras->setSpacing(8);
    // Product, low stock and service counts are rewritten by render(); "Top hoy" and "Citas hoy"
    // change only through setCifrasHoy().
    if (fisico) {
        cifras->addWidget(metrica(u"Productos"_s, QColor(AppTheme::kPrimaryBlue), &cifraProductos_, u"cifraProductos"_s), 1);
        cifras->addWidget(metrica(u"Stock bajo"_s, estilo::error(), &cifraBajos_, u"cifraStockBajo"_s), 1);
        cifras->addWidget(metrica(u"Top hoy"_s, QColor(AppTheme::kTeal), &cifraTop_, u"cifraTopHoy"_s), 1);
    } else {
        cifras->addWidget(metrica(u"Servicios"_s, QColor(AppTheme::kPrimaryBlue), &cifraServicios_, u"cifraServicios"_s), 1);
        cifras->addWidget(metrica(u"Citas hoy"_s, QColor(AppTheme::kTeal), &cifraCitas_, u"cifraCitasHoy"_s), 1);
    }
    col->addLayout(cifras);
    auto* buscar = new QLineEdit;
    buscar->setObjectName(fisico ? u"buscarProducto"_s : u"buscarServicio"_s);
    buscar->setPlaceholderText(fisico ? u"Buscar producto…"_s : u"Buscar servicio…"_s);
    buscar->addAction(AppIcons::icon(AppGlyphs::search(), AppTheme::current().mutedText, 18), QLineEdit::LeadingPosition);
    buscar->setClearButtonEnabled(true);
    // Both pages have their own box but share one search term, which setBusqueda() copies to the
    // other box.
    connect(buscar, &QLineEdit::textChanged, this, [this](const QString& t) { setBusqueda(t); });
    busquedas_ << buscar;
    col->addWidget(buscar);
    auto* lista = new QListWidget;
    lista->setObjectName(fisico ? u"listaProductos"_s : u"listaServicios"_s);
    // The view does not take ownership of its delegate, so the list is passed as the parent that
    // frees it.
    lista->setItemDelegate(new ProductoListDelegate(lista));
    lista->setFrameShape(QFrame::NoFrame);
    lista->viewport()->setAutoFillBackground(false);
    lista->setAutoFillBackground(false);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the view measure one row and reuse the size, which holds only while the delegate gives
    // every row the same height.
    lista->setUniformItemSizes(true);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    // A row carries just the product's id, and the full product is looked up in the provider at
    // click time. An id that is no longer there opens nothing.
    connect(lista, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(ProductoListDelegate::idProducto).toString();
        for (const Producto& p : catalogo_.productos())
            if (p.id == id) {
                emit abrirProducto(p, p.tipoProducto);
                return;
            }
    });
    // Shares the space with the list: renderLista() shows one and hides the other, and equal
    // stretch lets the visible one fill the page.
    auto* vacio = new QLabel;
    vacio->setObjectName(fisico ? u"productosVacio"_s : u"serviciosVacio"_s);
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    UiEstilo::rol(vacio, UiEstilo::Rol::muted);
    col->addWidget(lista, 1);
    col->addWidget(vacio, 1);
    (fisico ? productos_ : servicios_) = lista;
    (fisico ? productosVacio_ : serviciosVacio_) = vacio;
    return w;
}

// Stores the switches and redraws, as they decide whether the scan button and the modifiers tab
// are shown.
void CatalogoListaScreen::setModulos(const ModulosCatalogo& modulos) {
    modulos_ = modulos;
    render();
}

int CatalogoListaScreen::tabActual() const { return tabs_->currentIndex(); }
void CatalogoListaScreen::setTab(int indice) { tabs_->setCurrentIndex(indice); }

// Setting the text of the other box fires textChanged and calls this method again. The term is
// stored before the loop, so that inner call finds it equal and returns: typing "pan" under
// products copies "pan" to services and renders once. The box being typed in already matches and
// is left alone, which keeps its cursor in place.
void CatalogoListaScreen::setBusqueda(const QString& texto) {
    if (busqueda_ == texto) return;
    busqueda_ = texto;
    for (QLineEdit* e : busquedas_)
        if (e->text() != texto) e->setText(texto);
    render();
}

// render() does not touch these two labels, so the values survive redraws until the next call.
void CatalogoListaScreen::setCifrasHoy(int topHoy, int citasHoy) {
    cifraTop_->setText(QString::number(topHoy));
    cifraCitas_->setText(QString::number(citasHoy));
}

// A cancelled form changes nothing, so no reload is started; neither is one without a business.
void CatalogoListaScreen::formularioCerrado(bool guardado) {
    if (guardado && !idNegocio_.isEmpty()) (void)catalogo_.cargarCatalogo(idNegocio_);
}

// Looks through the whole catalogue, whatever the tab or search term. The match is exact and
// case-sensitive after trimming both sides, so " 750 " finds "750" but not "7501". The first
// product in provider order wins, a blank code is ignored silently, and a miss shows an error
// message.
void CatalogoListaScreen::buscarPorCodigo(const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return;
    for (const Producto& p : catalogo_.productos()) {
        bool coincide = p.sku && p.sku->trimmed() == c;
        // A variant's code opens the product it belongs to. An absent code never matches, as each
        // optional is tested before it is read.
        for (const ProductoVariante& v : p.variantes) coincide = coincide || (v.sku && v.sku->trimmed() == c);
        if (coincide) {
            emit abrirProducto(p, p.tipoProducto);
            return;
        }
    }
    estilo::mensajeError(this, u"Producto no encontrado"_s);
}

// What gets added depends on the open tab. An empty optional asks for a new item instead of an
// existing one, and -1 takes the place of a group's index on the modifiers tab.
void CatalogoListaScreen::agregar() {
    switch (tabs_->currentIndex()) {
    case 0: emit abrirProducto(std::nullopt, u"fisico"_s); break;
    case 1: emit abrirProducto(std::nullopt, u"servicio"_s); break;
    case 2: emit abrirCategoria(std::nullopt); break;
    default: (void)modificadoresTab_->abrirGrupo(idNegocio_, -1); break;
    }
}

// Crossing the wide/narrow limit changes only the first button, so the lists are not rebuilt while
// the window is being dragged.
void CatalogoListaScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool ancho = estilo::esAncho(width());
    estilo::icono(primerBoton_, ancho ? AppGlyphs::back() : AppGlyphs::menu());
    primerBoton_->setToolTip(ancho ? u"Volver"_s : u"Menú"_s);
}

// Redraws everything from the provider's current state and can be called at any time after
// construction. It rebuilds rows and cards, so pointers to them must not be kept between calls.
void CatalogoListaScreen::render() {
    const bool ancho = estilo::esAncho(width());
    estilo::icono(primerBoton_, ancho ? AppGlyphs::back() : AppGlyphs::menu());
    primerBoton_->setToolTip(ancho ? u"Volver"_s : u"Menú"_s);
    codigo_->setVisible(modulos_.codigoBarras);
    const bool cuatro = modulos_.modificadores;
    // Moves from modifiers to categories before that tab is hidden; the index change also turns
    // the page stack, so no page stays open without its tab.
    if (!cuatro && tabs_->currentIndex() == 3) tabs_->setCurrentIndex(2);
    tabs_->setTabVisible(3, cuatro);

    // Counts cover the full catalogue, not the search result, and a product of some other type is
    // in none of them. With stock control on, 1 to 5 units count as low; 0 and 6 do not.
    int fisicos = 0, bajos = 0, servicios = 0;
    for (const Producto& p : catalogo_.productos()) {
        if (p.tipoProducto == u"fisico") {
            ++fisicos;
            if (esStockBajo(p)) ++bajos;
        } else if (p.tipoProducto == u"servicio") {
            ++servicios;
        }
    }
    cifraProductos_->setText(QString::number(fisicos));
    cifraBajos_->setText(QString::number(bajos));
    cifraServicios_->setText(QString::number(servicios));
    renderLista(productos_, productosVacio_, u"fisico"_s);
    renderLista(servicios_, serviciosVacio_, u"servicio"_s);
    renderCategorias();
}

// Shows either the rows of one type or a message in their place. Loading and error return early
// with the old rows merely hidden; otherwise the list is rebuilt from scratch.
void CatalogoListaScreen::renderLista(QListWidget* lista, QLabel* vacio, const QString& tipo) {
    const CatalogoState& s = catalogo_.state();
    if (s.status == CatalogoStatus::loading || s.status == CatalogoStatus::error) {
        lista->hide();
        vacio->show();
        UiEstilo::tono(vacio, s.status == CatalogoStatus::error ? UiEstilo::Tono::danger : UiEstilo::Tono::none);
        vacio->setText(s.status == CatalogoStatus::error ? u"Error: "_s + s.errorMessage.value_or(QString())
                                                         : u"Cargando…"_s);
        return;
    }
    // Clears the danger tone a previous error may have left, or the ordinary empty message would
    // appear in it.
    UiEstilo::tono(vacio, UiEstilo::Tono::none);
    // A term made only of spaces counts as no search, so no product is filtered out.
    const bool buscar = !busqueda_.trimmed().isEmpty();
    lista->clear();
    for (const Producto& p : s.productos) {
        if (p.tipoProducto != tipo) continue;
        if (buscar && !SearchUtils::matchProduct(p, busqueda_)) continue;
        // Passing the list to the constructor appends the item and gives the list its ownership;
        // the next clear() deletes it.
        auto* item = new QListWidgetItem(lista);
        item->setData(ProductoListDelegate::idProducto, p.id);
        item->setData(ProductoListDelegate::nombre, p.nombre);
        item->setData(ProductoListDelegate::categoria, catalogo_.getNombreCategoria(p.idCategoria).value_or(u"Sin categoría"_s));
        item->setData(ProductoListDelegate::stock, p.enStock);
        item->setData(ProductoListDelegate::bajo, esStockBajo(p));
        item->setData(ProductoListDelegate::precio, p.precioBase);
        item->setData(ProductoListDelegate::activo, p.activo);
        item->setData(ProductoListDelegate::fisico, p.tipoProducto == u"fisico");
        item->setData(ProductoListDelegate::imagenUrl, p.imagenUrl.value_or(QString()));
        item->setText(p.nombre);
    }
    const bool hay = lista->count() > 0;
    lista->setVisible(hay);
    vacio->setVisible(!hay);
    if (!hay)
        vacio->setText(!busqueda_.isEmpty() ? u"Sin resultados para \""_s + busqueda_ + u"\""_s
                       : tipo == u"fisico"  ? u"No hay productos en el catálogo"_s
                                            : u"No hay servicios en el catálogo"_s);
}

void CatalogoListaScreen::renderCategorias() {
    // takeAt() gives up the layout item but not its widget, which is still a child of the canvas
    // and has to be removed separately. Deletion is deferred because a redraw may be running
    // inside a click on a button of that very card. Clearing the name and hiding it keep the old
    // widget from being found by name or seen meanwhile. The stretch has no widget, so only its
    // item is deleted.
    while (QLayoutItem* it = categorias_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const CatalogoState& s = catalogo_.state();
    if (s.status == CatalogoStatus::loading) {
        categorias_->addWidget(new UiTexto(u"Cargando…"_s, UiEstilo::Rol::muted));
        categorias_->addStretch();
        return;
    }
    if (s.categorias.isEmpty()) {
        auto* l = new QLabel(u"No hay categorías creadas"_s);
        l->setObjectName(u"categoriasVacio"_s);
        l->setAlignment(Qt::AlignCenter);
        UiEstilo::rol(l, UiEstilo::Rol::muted);
        categorias_->addWidget(l);
        categorias_->addStretch();
        return;
    }
    for (const Categoria& c : s.categorias) {
        // Counts the category's products of both types, active or not, and independently of the
        // search. Each card walks the whole product list.
        int n = 0;
        for (const Producto& p : s.productos)
            if (p.idCategoria == c.idCategoria) ++n;
        auto* card = new QFrame;
        UiEstilo::propiedad(card, "card", true);
        auto* h = new QHBoxLayout(card);
        h->setContentsMargins(10, 8, 10, 8);
        // Colours are keyed by the category's id, so neither its name nor its position in the list
        // enters into the choice.
        const auto g = ProductPalette::gradientFor(c.idCategoria);
        QWidget* thumb = estilo::miniatura(c.nombre.left(1).toUpper(), g.desde, g.hasta, 40, AppTokens::kRadiusM, 16);
        if (c.imagenUrl && !c.imagenUrl->isEmpty()) estilo::cubrirConImagen(thumb, *c.imagenUrl, 12);
        h->addWidget(thumb);
        auto* textos = new QVBoxLayout;
        // The label reads its text as markup because of the bold tags, so the name is escaped; a
        // name such as "A<B" would otherwise be taken for a tag.
        auto* nombre = new QLabel(u"<b>"_s + c.nombre.toHtmlEscaped() + u"</b>"_s);
        auto* linea = new UiTexto(Formato::conteo(n, u"producto"_s) + u" · "_s + (c.activo ? u"Visible"_s : u"Oculta"_s),
                                  UiEstilo::Rol::label);
        linea->setObjectName(u"lineaCategoria_"_s + c.idCategoria);
        textos->addWidget(nombre);
        textos->addWidget(linea);
        h->addLayout(textos, 1);
        auto* editar = new QToolButton;
        estilo::icono(editar, AppGlyphs::edit(), 20);
        editar->setToolTip(u"Editar categoría"_s);
        // The id is copied for the click handler, since `c` refers to provider state that may be
        // replaced before anyone presses the button.
        const QString id = c.idCategoria;
        connect(editar, &QToolButton::clicked, this, [this, id] { emit abrirCategoria(id); });
        h->addWidget(editar);
        categorias_->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay together at the top.
    categorias_->addStretch();
}
