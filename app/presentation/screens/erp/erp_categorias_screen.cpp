/*
 * Shows the financial categories as a three-column grid of tiles, split into an expense and an
 * income tab and filtered by cost centre. Tab changes, filter choices and the provider's changed
 * signal all lead to render(), which reads the categories again through visibles() and replaces
 * the grid. Clicking a tile opens the edit form, while holding it for 600 ms, timed in
 * eventFilter(), starts the deletion; the tile's "largo" property keeps the two apart. The filter
 * id and the current tab are the shared state, and they also preset the form for a new category.
 */
#include "presentation/screens/erp/erp_categorias_screen.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_categoria_form_dialog.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/ui/ui_barra_titulo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

ErpCategoriasScreen::ErpCategoriasScreen(AppContainer& c, std::optional<QString> idGrupo, std::function<void()> abrirMenu,
                                         QWidget* parent)
    : QWidget(parent), c_(c), idGrupo_(std::move(idGrupo)), abrirMenu_(std::move(abrirMenu)) {
    setObjectName(u"erpCategoriasScreen"_s);
    UiEstilo::paginaOscura(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    QPushButton* menu = ErpDrawer::botonMenuOVolver(abrirMenu_, this);
    auto* barra = new UiBarraTitulo(menu, u"Categorías Financieras"_s, this);
    barra->setObjectName(u"erpBarra"_s);
    barra->titulo()->setObjectName(u"erpTitulo"_s);
    auto* anadir = new UiBotonIcono(ErpIcono{ErpIconHelper::kAgregar}.texto(), u"Añadir Categoría"_s,
                                    AppTheme::dark().text, barra);
    anadir->setObjectName(u"anadirCategoria"_s);
    connect(anadir, &QPushButton::clicked, this, [this] { abrirModalCategoria(); });
    barra->acciones()->addWidget(anadir);
    raiz->addWidget(barra);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(u"pestanasCategorias"_s);
    // Index 0 is expenses and 1 is income, as render() and abrirModalCategoria() assume. The
    // captions stay empty here because render() writes them with their counts.
    tabs_->addTab(QString());
    tabs_->addTab(QString());
    tabs_->setExpanding(true);
    // Connected after the tabs are added: the first addTab() makes that tab current and emits
    // currentChanged, and render() would then use filtro_ and cuerpo_ before they exist.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { render(); });
    raiz->addWidget(tabs_);
    columna_ = new UiColumnaDesplazable(this);
    raiz->addWidget(columna_, 1);

    QWidget* w = columna_->contenido();
    filaFiltro_ = new QWidget(w);
    auto* ff = new QHBoxLayout(filaFiltro_);
    ff->setContentsMargins(0, 0, 0, 0);
    ff->addWidget(UiTexto::linea(u"Centro de Costo:"_s, UiEstilo::Rol::label, filaFiltro_));
    filtro_ = new QComboBox(filaFiltro_);
    filtro_->setObjectName(u"filtroGrupo"_s);
    // activated fires when the user picks an entry, not when render() sets the index, so refilling
    // the combo can't loop back here. The empty id of the first entry means no filter.
    connect(filtro_, &QComboBox::activated, this, [this](int i) {
        const QString id = filtro_->itemData(i).toString();
        setFiltroGrupo(id.isEmpty() ? std::nullopt : std::optional(id));
    });
    ff->addWidget(filtro_, 1);
    columna_->columna()->addWidget(filaFiltro_);
    cuerpo_ = new QWidget(w);
    // Constructing the layout with cuerpo_ as parent installs it there; render() later empties and
    // refills this same layout.
    new QVBoxLayout(cuerpo_);
    cuerpo_->layout()->setContentsMargins(0, 0, 0, 80);
    columna_->columna()->addWidget(cuerpo_);
    columna_->columna()->addStretch(1);

    // This button is in no layout: resizeEvent() finds it by its object name and places it, so the
    // two names must match.
    auto* flotante = new UiBotonRedondo(AppGlyphs::plus(), u"Añadir Categoría"_s, 56, this);
    flotante->setObjectName(u"anadirCategoriaFlotante"_s);
    flotante->setToolTip(u"Añadir Categoría"_s);
    flotante->setDestacado(true);
    connect(flotante, &QPushButton::clicked, this, [this] { abrirModalCategoria(); });
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, [this] { render(); });
    render();
}

// With no filter set, categories of the requested type pass whatever their group; with one set,
// those whose idGrupo differs are dropped. The provider's order is kept.
QList<ErpCategoria> ErpCategoriasScreen::visibles(const QString& tipo) const {
    QList<ErpCategoria> out;
    for (const ErpCategoria& cat : c_.get<ErpProvider>().categorias()) {
        if (idGrupo_ && cat.idGrupo != idGrupo_) continue;
        if (cat.tipo == tipo) out << cat;
    }
    return out;
}

// The combo isn't touched here: render() selects its entry from idGrupo_, so a call from code ends
// in the same state as a choice by the user.
void ErpCategoriasScreen::setFiltroGrupo(std::optional<QString> idGrupo) {
    idGrupo_ = std::move(idGrupo);
    render();
}

// Redraws through currentChanged, so passing the index that is already current does nothing.
void ErpCategoriasScreen::setPestana(int indice) { tabs_->setCurrentIndex(indice); }

void ErpCategoriasScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    columna_->setAnchoMaximo(Breakpoints::isWide(width()) ? 720 : 0);
    if (auto* f = findChild<QPushButton*>(u"anadirCategoriaFlotante"_s)) {
        // Keeps a 20 px gap to the right and bottom edges; 56 repeats the size given to the button
        // in the constructor. In a 400 by 800 screen it lands at (324, 724), and raise() keeps it
        // above the column.
        f->move(width() - 56 - 20, height() - 56 - 20);
        f->raise();
    }
}

// Watches presses without consuming them: the base result is returned, so the tile still gets its
// events and can emit clicked. Objects without the idCategoria property are ignored on press.
bool ErpCategoriasScreen::eventFilter(QObject* obj, QEvent* event) {
    // A long press on a tile: the delete flow.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* b = qobject_cast<QPushButton*>(obj);
        if (b && b->property("idCategoria").isValid()) {
            // The timer is a child of the tile, so a tile destroyed by a redraw in mid-press takes
            // it along, and the captured b is still valid if the handler runs.
            auto* t = new QTimer(b);
            t->setSingleShot(true);
            t->setObjectName(u"pulsacionLarga"_s);
            const QString id = b->property("idCategoria").toString();
            connect(t, &QTimer::timeout, this, [this, b, id] {
                // Marked before the delete flow starts, so that a click produced by releasing this
                // press is dropped by the handler in grid().
                b->setProperty("largo", true);
                // The category is looked up by id when the timer fires, so one that has vanished
                // meanwhile starts nothing. It is passed by value, and the coroutine keeps no
                // reference into the provider's list.
                for (const ErpCategoria& cat : c_.get<ErpProvider>().categorias())
                    if (cat.idCategoriaErp == id) {
                        confirmarEliminarCategoria(cat);
                        break;
                    }
            });
            t->start(600);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A release before 600 ms removes the pending timer and leaves an ordinary click. After a
        // long press it just cleans up the timer that has already fired.
        if (auto* b = qobject_cast<QPushButton*>(obj))
            if (auto* t = b->findChild<QTimer*>(u"pulsacionLarga"_s)) t->deleteLater();
    }
    return QWidget::eventFilter(obj, event);
}

// Returns a new widget owned by parent: a centred message naming the type if the list is empty,
// otherwise the tiles. render() calls it again for each redraw, so state kept on a tile, such as
// "largo", is lost with it.
QWidget* ErpCategoriasScreen::grid(const QList<ErpCategoria>& categorias, const QString& tipo, QWidget* parent) {
    auto* g = new QWidget(parent);
    if (categorias.isEmpty()) {
        auto* v = new QVBoxLayout(g);
        v->addSpacing(40);
        auto* disco =
            new UiIcono(ErpIcono{ErpIconHelper::kCategorias}.texto(), 32, QColor::fromRgba(AppPalette::kSlate400), g);
        disco->setDiscoTenue(64, 30);
        v->addWidget(disco, 0, Qt::AlignHCenter);
        auto* t = UiTexto::linea(u"No hay categorías de "_s + tipo + u" registradas."_s, UiEstilo::Rol::muted, g);
        t->setObjectName(u"categoriasVacio"_s);
        t->setAlignment(Qt::AlignCenter);
        v->addWidget(t);
        return g;
    }
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    const QList<GrupoNegocio>& grupos = c_.get<ErpProvider>().grupos();
    for (int i = 0; i < categorias.size(); ++i) {
        // A copy, because the click handler below keeps it beyond this call and beyond the
        // provider's next reload.
        const ErpCategoria cat = categorias[i];
        const QColor color = ErpIconHelper::parseColor(cat.color);
        auto* tile = new QPushButton(g);
        tile->setObjectName(u"tileCategoria_"_s + cat.idCategoriaErp);
        // eventFilter() recognises a tile by this property and takes the id from it; without it, a
        // long press would do nothing.
        tile->setProperty("idCategoria", cat.idCategoriaErp);
        tile->setMinimumHeight(150);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        UiEstilo::variante(tile, UiEstilo::Variante::secondary);
        UiEstilo::compacto(tile);
        auto* v = new QVBoxLayout(tile);
        v->setContentsMargins(6, 12, 6, 8);
        v->setSpacing(6);
        auto* circulo = new UiIcono(ErpIconHelper::getIcon(cat.icono).texto(), 32, color, tile);
        circulo->setDiscoTenue(64, 45);
        v->addWidget(circulo, 0, Qt::AlignHCenter);
        if (cat.esSistema) {
            auto* marca = new UiSuperficie(QColor::fromRgba(AppPalette::kAmber500), {}, 7, circulo);
            marca->setObjectName(u"marcaSistema"_s);
            marca->setFixedSize(14, 14);
            // Positioned by hand over the 64 px disc: 50 plus its width of 14 is 64, which puts it
            // flush with the right edge at the top.
            marca->move(50, 0);
        }
        if (cat.esSubcategoria()) {
            auto* sub = new UiSuperficie(QColor::fromRgba(AppTheme::kBrightBlue), {}, 6, circulo);
            auto* subFila = new QHBoxLayout(sub);
            subFila->setContentsMargins(4, 1, 4, 1);
            subFila->addWidget(new UiTextoColor(u"SUB"_s, QColor(Qt::white), 9, QFont::Black, sub));
            // The badge must take its final size first, since its position depends on it: one of
            // 30 by 16 goes to (34, 48), the lower right corner of the disc.
            sub->adjustSize();
            sub->move(64 - sub->width(), 64 - sub->height());
        }
        auto* nombre = new UiTextoColor(cat.nombre, {}, 12, QFont::Bold, tile);
        nombre->setWordWrap(true);
        nombre->setAlignment(Qt::AlignCenter);
        nombre->setMaximumHeight(34);
        v->addWidget(nombre);
        // Matched by id, so a category whose group isn't in the provider's list simply has no
        // group line.
        for (const GrupoNegocio& gr : grupos)
            if (cat.idGrupo == gr.idGrupo) {
                auto* gl = new UiTextoColor(gr.nombre, color, AppTokens::kTextCaption, QFont::Normal, tile);
                gl->setAlignment(Qt::AlignCenter);
                v->addWidget(gl);
            }
        v->addStretch(1);
        tile->installEventFilter(this);
        connect(tile, &QPushButton::clicked, this, [this, tile, cat] {
            // The mark swallows a single click and is then reset, so the next normal click opens
            // the form again.
            if (tile->property("largo").toBool()) {
                tile->setProperty("largo", false);
                return;
            }
            abrirModalCategoria(cat);
        });
        // Fills row by row: the seventh tile, i = 6, goes to row 2, column 0.
        grid->addWidget(tile, i / 3, i % 3);
    }
    // The three columns share the width equally even when some are empty, so a lone tile takes
    // about a third instead of the full row.
    for (int col = 0; col < 3; ++col) grid->setColumnStretch(col, 1);
    return g;
}

void ErpCategoriasScreen::render() {
    const ErpProvider& erp = c_.get<ErpProvider>();
    // Both types are collected whichever tab is open, since both captions show their count.
    const QList<ErpCategoria> gastos = visibles(u"gasto"_s);
    const QList<ErpCategoria> ingresos = visibles(u"ingreso"_s);
    tabs_->setTabText(0, u"GASTOS ("_s + QString::number(gastos.size()) + u")"_s);
    tabs_->setTabText(1, u"INGRESOS ("_s + QString::number(ingresos.size()) + u")"_s);
    filaFiltro_->setVisible(!erp.grupos().isEmpty());
    {
        const QSignalBlocker b(filtro_);
        filtro_->clear();
        filtro_->addItem(u"Todos los Grupos"_s, QString());
        for (const GrupoNegocio& g : erp.grupos()) {
            QPixmap punto(10, 10);
            punto.fill(ErpIconHelper::parseColor(g.color));
            filtro_->addItem(QIcon(punto), g.nombre, g.idGrupo);
        }
        // clear() lost the selection, so it is rebuilt from idGrupo_. findData() returns -1 for an
        // id that isn't listed, and max() turns that into entry 0.
        filtro_->setCurrentIndex(idGrupo_ ? std::max(0, filtro_->findData(*idGrupo_)) : 0);
    }
    QLayout* lay = cuerpo_->layout();
    // Just the contents of cuerpo_ are replaced; the widget itself keeps its place in the
    // scrolling column.
    LayoutVaciado::vaciar(lay);
    const bool ingresoTab = tabs_->currentIndex() == 1;
    lay->addWidget(grid(ingresoTab ? ingresos : gastos, ingresoTab ? u"ingreso"_s : u"gasto"_s, cuerpo_));
}

// Without a category, as from the two add buttons, the form gets just the current type and group
// as presets; a tile passes its own copy. No render() follows the await, because redrawing is left
// to the provider's changed signal.
QCoro::Task<> ErpCategoriasScreen::abrirModalCategoria(std::optional<ErpCategoria> categoria) {
    const QString tipo = tabs_->currentIndex() == 1 ? u"ingreso"_s : u"gasto"_s;
    const std::optional<QString> grupo = idGrupo_;
    co_await ErpCategoriaFormDialog::show(this, c_, grupo, tipo, std::move(categoria));
}

// The category is taken by value, so it lives in the coroutine while the dialogs are open, even if
// the tile it came from is destroyed.
QCoro::Task<> ErpCategoriasScreen::confirmarEliminarCategoria(ErpCategoria categoria) {
    QPointer<ErpCategoriasScreen> self(this);
    // System categories get an explanation and return before the delete question is reached. No
    // member is used after that dialog's await.
    if (categoria.esSistema) {
        auto* d = new QDialog(window());
        d->setObjectName(u"dialogoCategoriaSistema"_s);
        UiEstilo::paginaOscura(d);
        auto* col = new QVBoxLayout(d);
        col->setContentsMargins(20, 20, 20, 20);
        auto* cab = new QHBoxLayout;
        auto* disco =
            new UiIcono(ErpIcono{ErpIconHelper::kAlerta}.texto(), 18, QColor::fromRgba(AppPalette::kAmber500), d);
        disco->setDiscoTenue(36, 40);
        cab->addWidget(disco);
        cab->addWidget(UiTexto::linea(u"Categoría del Sistema"_s, UiEstilo::Rol::title, d), 1);
        col->addLayout(cab);
        auto* t = new UiTextoColor(
            u"La categoría \""_s + categoria.nombre +
                u"\" es administrada automáticamente por el sistema (POS, Nómina o Crédito) y no puede ser eliminada."_s,
            QColor::fromRgba(AppPalette::kSlate300), AppTokens::kTextBody, QFont::Normal, d);
        t->setWordWrap(true);
        col->addWidget(t);
        auto* ok = new UiBoton(u"Entendido"_s, UiEstilo::Variante::primary, d);
        ok->setMinimumHeight(46);
        connect(ok, &QPushButton::clicked, d, &QDialog::accept);
        col->addWidget(ok);
        d->resize(400, d->sizeHint().height());
        co_await Navigator::navigatorKey()->showDialog(d);
        co_return;
    }
    const QString titulo = u"¿Eliminar categoría \""_s + categoria.nombre + u"\"?"_s;
    const QString texto = u"Se eliminará del catálogo de clasificaciones contables."_s;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, titulo, texto);
    // self is tested before c_ is read below, since the screen may have been closed while the
    // question was open.
    if (!self || !si) co_return;
    try {
        co_await c_.get<ErpProvider>().eliminarCategoria(categoria.idCategoriaErp);
        // Checked again after the second await: if the screen closed during the deletion, neither
        // the success nor the error message is shown.
        if (self) FloatingMessages::success(u"Categoría \""_s + categoria.nombre + u"\" eliminada."_s, 4000);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error: "_s + errorText(e), 4000);
    }
}
