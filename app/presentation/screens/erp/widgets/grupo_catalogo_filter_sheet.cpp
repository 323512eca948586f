/*
 * Lets the user choose catalogue categories and products by switches and saves the choice as a
 * JSON filter on the group. The state is two lists of ids, categorias_ and productos_; the setters
 * edit them and then call render(), which sets the switches and counts again from those lists and
 * the current catalogue. The switches are therefore never read back as the source of the choice.
 * guardarFiltro() writes both lists, with a flag for the whole catalogue, into a copy of the group
 * and hands it to ErpProvider.
 */
#include "presentation/screens/erp/widgets/grupo_catalogo_filter_sheet.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"

#include "core/theme/app_tokens.h"
#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_fila_lista.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Reads a stored id list leniently: anything but an array gives an empty list, and an entry that
// is not a string is converted, so the number 12 becomes "12" and can match the text ids of the
// catalogue.
QStringList textos(const QJsonValue& v) {
    QStringList out;
    if (!v.isArray()) return out;
    for (const QJsonValue& e : v.toArray()) out << (e.isString() ? e.toString() : e.toVariant().toString());
    return out;
}

// Keeps each id once in the list, since the summary counts entries and a duplicate would raise the
// number.
void agregarUnico(QStringList& l, const QString& id) {
    if (!l.contains(id)) l << id;
}

QCheckBox* interruptor(QWidget* parent) {
    auto* s = new QCheckBox(parent);
    s->setCursor(Qt::PointingHandCursor);
    return s;
}

}  // namespace

QCoro::Task<> GrupoCatalogoFilterSheet::show(QWidget* context, AppContainer& c, GrupoNegocio grupo) {
    auto* sheet = new GrupoCatalogoFilterSheet(c, std::move(grupo));
    AdaptiveOptions o;
    o.dialogMaxWidth = 560;
    o.sheetHeightFactor = 0.88;
    co_await presentAdaptive(context, sheet, o);
}

GrupoCatalogoFilterSheet::GrupoCatalogoFilterSheet(AppContainer& c, GrupoNegocio grupo, QWidget* parent)
    : AdaptiveContent(parent), c_(c), grupo_(std::move(grupo)) {
    setObjectName(u"grupoCatalogoFilter"_s);
    UiEstilo::paginaOscura(this);
    // Loads the stored selection first; the render() at the end of the constructor then decides,
    // through asegurarTodoPorDefecto(), whether it stays or gives way to the whole catalogue.
    if (grupo_.filtroCatalogo) {
        categorias_ = textos(grupo_.filtroCatalogo->value(u"categorias"_s));
        productos_ = textos(grupo_.filtroCatalogo->value(u"productos"_s));
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    auto* cab = new QHBoxLayout;
    const QColor color = ErpIconHelper::parseColor(grupo_.color);
    auto* disco = new UiIcono(ErpIconHelper::getIcon(grupo_.icono).texto(), 22, color, this);
    disco->setDiscoTenue(44, 51);
    cab->addWidget(disco);
    auto* tv = new QVBoxLayout;
    tv->addWidget(UiTexto::linea(u"Vincular Catálogo: "_s + grupo_.nombre, UiEstilo::Rol::title, this));
    auto* sub = UiTexto::linea(u"Selecciona qué productos pertenecen a este centro"_s, UiEstilo::Rol::muted, this);
    sub->setWordWrap(true);
    tv->addWidget(sub);
    cab->addLayout(tv, 1);
    auto* x = new QPushButton(QString(), this);
    x->setProperty("round", true);
    x->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 14));
    x->setObjectName(u"cerrarModal"_s);
    x->setToolTip(u"Cerrar"_s);
    x->setAccessibleName(u"Cerrar"_s);
    x->setFixedSize(38, 38);
    connect(x, &QPushButton::clicked, this, [this] { finish(0); });
    cab->addWidget(x, 0, Qt::AlignTop);
    col->addLayout(cab);

    tarjetaTodo_ = new QFrame(this);
    tarjetaTodo_->setObjectName(u"tarjetaTodo"_s);
    tarjetaTodo_->setProperty("card", true);
    auto* th = new QHBoxLayout(tarjetaTodo_);
    auto* tt = new QVBoxLayout;
    tt->addWidget(
        new UiTextoColor(u"Seleccionar todo el menú"_s, {}, AppTokens::kTextBody, QFont::ExtraBold, tarjetaTodo_));
    resumen_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate300), 12, QFont::Normal, tarjetaTodo_);
    resumen_->setWordWrap(true);
    resumen_->setObjectName(u"resumenFiltro"_s);
    tt->addWidget(resumen_);
    th->addLayout(tt, 1);
    todo_ = interruptor(tarjetaTodo_);
    todo_->setObjectName(u"todoElCatalogo"_s);
    // Listens to clicked and not toggled: render() calls setChecked() on this same switch, which
    // emits toggled but not clicked, so a redraw cannot start another change of the selection.
    connect(todo_, &QCheckBox::clicked, this, [this](bool on) { setTodo(on); });
    th->addWidget(todo_);
    col->addWidget(tarjetaTodo_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* cont = new QWidget(scroll);
    lista_ = new QVBoxLayout(cont);
    lista_->setContentsMargins(0, 0, 0, 0);
    lista_->setSpacing(8);
    scroll->setWidget(cont);
    col->addWidget(scroll, 1);

    guardar_ = new UiBoton(u"Guardar Asignación de Productos"_s, UiEstilo::Variante::primary, this);
    guardar_->setMinimumHeight(46);
    guardar_->setObjectName(u"guardarFiltro"_s);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardarFiltro(); });
    col->addWidget(guardar_);
    setMinimumHeight(560);
    // Redraws when the catalogue changes while the sheet is open. With this as context object, Qt
    // drops the connection when the sheet is destroyed.
    connect(&c_.get<CatalogoProvider>(), &CatalogoProvider::changed, this, [this] { render(); });
    render();
}

// Selects the whole catalogue unless the group holds an explicit partial filter. It acts once, on
// the first render(); otherwise each redraw would undo what the user has just switched off.
void GrupoCatalogoFilterSheet::asegurarTodoPorDefecto() {
    if (porDefectoAplicado_) return;
    porDefectoAplicado_ = true;
    if (grupo_.filtroCatalogo) {
        const QJsonValue v = grupo_.filtroCatalogo->value(u"todo_el_catalogo"_s);
        // Only a real false keeps the stored lists. A missing, null or non-boolean flag counts
        // like true, and the lists are then filled from the current catalogue, which takes in
        // products added since the filter was saved.
        if (!v.isUndefined() && !v.isNull() && v.isBool() && !v.toBool()) return;
    }
    const CatalogoProvider& cat = c_.get<CatalogoProvider>();
    categorias_.clear();
    productos_.clear();
    for (const Categoria& c : cat.categorias()) categorias_ << c.idCategoria;
    for (const Producto& p : cat.productos()) productos_ << p.id;
}

// Compares products only, since categories do not decide it: with three products and two chosen
// the answer is false. It is worked out on each call and not stored, so it follows both the
// selection and the catalogue.
bool GrupoCatalogoFilterSheet::todoElCatalogo() const {
    const QList<Producto>& productos = c_.get<CatalogoProvider>().productos();
    // Without this check the loop would have nothing to refuse, and an empty catalogue would count
    // as fully selected.
    if (productos.isEmpty()) return false;
    for (const Producto& p : productos)
        if (!productos_.contains(p.id)) return false;
    return true;
}

// Replaces the selection instead of adding to it, so ids that have left the catalogue are dropped
// as well. Switching off leaves both lists empty.
void GrupoCatalogoFilterSheet::setTodo(bool on) {
    categorias_.clear();
    productos_.clear();
    if (on) {
        const CatalogoProvider& cat = c_.get<CatalogoProvider>();
        for (const Categoria& c : cat.categorias()) categorias_ << c.idCategoria;
        for (const Producto& p : cat.productos()) productos_ << p.id;
    }
    render();
}

// Moves the category and its products together. If a category has products A and B and only A is
// chosen, switching on adds B without repeating A, and switching off removes both; products of
// other categories are not touched.
void GrupoCatalogoFilterSheet::setCategoria(const QString& idCategoria, bool on) {
    const QList<Producto>& productos = c_.get<CatalogoProvider>().productos();
    if (on) agregarUnico(categorias_, idCategoria); else categorias_.removeAll(idCategoria);
    for (const Producto& p : productos) {
        if (p.idCategoria != idCategoria) continue;
        if (on) agregarUnico(productos_, p.id); else productos_.removeAll(p.id);
    }
    render();
}

void GrupoCatalogoFilterSheet::setProducto(const QString& idProducto, const QString& idCategoria, bool on) {
    if (on) {
        agregarUnico(productos_, idProducto);
        // A chosen product brings its category into the list too. Switching a product off leaves
        // the category there, as others of its products may still be chosen.
        agregarUnico(categorias_, idCategoria);
    } else {
        productos_.removeAll(idProducto);
    }
    render();
}

QCoro::Task<> GrupoCatalogoFilterSheet::guardarFiltro() {
    // Ignores a second call while a save is under way, so two clicks do not send the group twice.
    if (guardando_) co_return;
    // The sheet may be closed and destroyed during the wait below. This pointer lives in the
    // coroutine and turns null in that case, so it must be tested before any member is used again.
    QPointer<GrupoCatalogoFilterSheet> self(this);
    guardando_ = true;
    render();
    QJsonObject filtro;
    filtro.insert(u"todo_el_catalogo"_s, todoElCatalogo());
    filtro.insert(u"categorias"_s, QJsonArray::fromStringList(categorias_));
    filtro.insert(u"productos"_s, QJsonArray::fromStringList(productos_));
    // The new filter goes into a copy, so grupo_ keeps the earlier one if the save fails.
    GrupoNegocio copia = grupo_.copyWith({.filtroCatalogo = std::optional<QJsonObject>(filtro)});
    try {
        co_await c_.get<ErpProvider>().guardarGrupo(copia);
        if (!self) co_return;
        FloatingMessages::success(u"Catálogo vinculado correctamente a \""_s + grupo_.nombre + u"\"."_s, 4000);
        guardando_ = false;
        finish(1);
        co_return;
    } catch (const std::exception& e) {
        // On failure the sheet stays open with the selection intact; the lines after the catch
        // clear the flag and redraw, so the user can try again.
        if (!self) co_return;
        FloatingMessages::error(u"Error al guardar asignación: "_s + errorText(e), 4000);
    }
    guardando_ = false;
    render();
}

// Rebuilds the rows of the list from scratch while the header card and the save button are only
// updated. Pointers to row widgets are not kept for that reason, and whatever must outlast a
// redraw belongs in a member.
void GrupoCatalogoFilterSheet::render() {
    // Has to come before the first use of the lists below, because it may fill them.
    asegurarTodoPorDefecto();
    const CatalogoProvider& cat = c_.get<CatalogoProvider>();
    const bool todo = todoElCatalogo();
    todo_->setChecked(todo);
    resumen_->setText(todo ? u"Este grupo incluirá las ventas de todos los productos"_s
                           : u"Filtro parcial: "_s + QString::number(productos_.size()) + u" de "_s +
                                 QString::number(cat.productos().size()) + u" productos seleccionados"_s);
    UiEstilo::propiedad(tarjetaTodo_, "tone", todo ? u"primary"_s : QString());
    LayoutVaciado::vaciar(lista_);
    QWidget* cont = lista_->parentWidget();
    if (cat.categorias().isEmpty()) {
        auto* vacio =
            UiTexto::linea(u"No hay categorías ni productos registrados en el menú POS."_s, UiEstilo::Rol::muted, cont);
        vacio->setWordWrap(true);
        vacio->setAlignment(Qt::AlignCenter);
        lista_->addWidget(vacio);
    }
    for (const Categoria& c : cat.categorias()) {
        QList<Producto> suyos;
        for (const Producto& p : cat.productos())
            if (p.idCategoria == c.idCategoria) suyos << p;
        int elegidos = 0;
        // contains() gives a bool, which adds 1 for each chosen product.
        for (const Producto& p : suyos) elegidos += productos_.contains(p.id);
        auto* bloque = new QFrame(cont);
        bloque->setObjectName(u"categoriaFiltro_"_s + c.idCategoria);
        bloque->setProperty("listRow", true);
        auto* bv = new QVBoxLayout(bloque);
        auto* cab = new QHBoxLayout;
        // Which categories are open is kept as ids outside the widgets; otherwise each switch
        // would fold the list up again, as the rows are made anew.
        const bool abierta = abiertas_.contains(c.idCategoria);
        auto* abrir = new UiFilaLista(c.nombre, QString(), bloque);
        abrir->setObjectName(u"abrirCategoria_"_s + c.idCategoria);
        abrir->setIcono(abierta ? AppGlyphs::chevronDown() : AppGlyphs::chevronRight());
        abrir->setPlana(true);
        // The handlers keep their own copy of the id, because c refers to an entry of the
        // provider's list, which may change before the click.
        const QString id = c.idCategoria;
        connect(abrir, &UiFilaLista::clicked, this, [this, id] {
            if (abiertas_.contains(id)) abiertas_.removeAll(id); else abiertas_ << id;
            render();
        });
        cab->addWidget(abrir, 1);
        cab->addWidget(new UiChip(QString::number(elegidos) + u"/"_s + QString::number(suyos.size()),
                                  elegidos > 0 ? UiEstilo::Tono::primary : UiEstilo::Tono::neutral, bloque));
        auto* sw = interruptor(bloque);
        sw->setObjectName(u"interruptorCategoria_"_s + c.idCategoria);
        // On as soon as one product is chosen: with 1 of 4 the chip reads 1/4 and the switch is
        // on, so the next click sends false and clears the category. The chip is what tells a
        // partial choice from a full one.
        sw->setChecked(!suyos.isEmpty() && elegidos > 0);
        connect(sw, &QCheckBox::clicked, this, [this, id](bool on) { setCategoria(id, on); });
        cab->addWidget(sw);
        bv->addLayout(cab);
        if (abierta) {
            if (suyos.isEmpty())
                bv->addWidget(UiTexto::linea(u"Sin productos en esta categoría"_s, UiEstilo::Rol::muted, bloque));
            for (const Producto& p : suyos) {
                auto* fila = new QHBoxLayout;
                fila->addWidget(new UiTextoColor(p.nombre, QColor::fromRgba(AppPalette::kSlate300),
                                                 AppTokens::kTextBody, QFont::Normal, bloque),
                                1);
                auto* ps = interruptor(bloque);
                ps->setObjectName(u"interruptorProducto_"_s + p.id);
                ps->setChecked(productos_.contains(p.id));
                const QString pid = p.id;
                // Passes the category along with the product, so setProducto() need not look it up
                // in the catalogue.
                connect(ps, &QCheckBox::clicked, this, [this, pid, id](bool on) { setProducto(pid, id, on); });
                fila->addWidget(ps);
                bv->addLayout(fila);
            }
        }
        lista_->addWidget(bloque);
    }
    lista_->addStretch(1);
    // The member is declared as QPushButton, but the constructor creates a UiBoton, which makes
    // this cast valid. It must change if another kind of button is put there.
    static_cast<UiBoton*>(guardar_)->setOcupado(guardando_);
}
