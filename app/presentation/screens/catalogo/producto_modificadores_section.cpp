/*
 * Rebuilds two lists of modifier groups, the assigned ones and the whole catalogue, from the form
 * provider and the groups provider. The widgets hold no state of their own: a drag, a tick or a
 * remove button calls the form, and a changed signal from either provider runs render, which
 * throws the rows away and makes them again. Triggers are edited in a dialog opened by a
 * coroutine, so that path must allow for the section being destroyed while the dialog is up. A
 * flag marks the time spent in render, so that list movements made then are not taken for a user's
 * drag.
 */
#include "presentation/screens/catalogo/producto_modificadores_section.h"

#include "presentation/navigation/navigator.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_casilla.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/screens/catalogo/condicion_modificador_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

ProductoModificadoresSection::ProductoModificadoresSection(ProductoFormProvider& form,
                                                           ModificadoresProvider& modificadores, QWidget* parent)
    : QWidget(parent), form_(form), modificadores_(modificadores) {
    setObjectName(u"ProductoModificadoresSection"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(estilo::seccion(u"Grupos asignados"_s));
    auto* ayuda = new QLabel(
        u"Los modificadores se crean desde el catálogo principal. Aquí puedes asignarlos a este producto, ordenarlos y "
        "configurar si se activan al elegir cierta variante de precio u otra opción."_s);
    ayuda->setWordWrap(true);
    UiEstilo::rol(ayuda, UiEstilo::Rol::label);
    col->addWidget(ayuda);
    vacio_ = new UiTexto(u"Ningún grupo asignado"_s, UiEstilo::Rol::muted);
    vacio_->setObjectName(u"sinAsignados"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    col->addWidget(vacio_);
    asignados_ = new QListWidget;
    asignados_->setObjectName(u"asignados"_s);
    asignados_->setDragDropMode(QAbstractItemView::InternalMove);
    asignados_->setSpacing(3);
    asignados_->setFrameShape(QFrame::NoFrame);
    asignados_->viewport()->setAutoFillBackground(false);
    // No scroll bar is needed because render fixes the list's height to the sum of its rows; the
    // surrounding page does any scrolling.
    asignados_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(asignados_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int desde, int, const QModelIndex&, int destino) {
                // A move reported while render is rebuilding the list is not a user's drag and
                // must not reach the form.
                if (renderizando_) return;
                // The model counts the destination before removal.
                const int hasta = destino > desde ? destino - 1 : destino;
                // Dragging row 0 below row 2 gives destino 3, so hasta is 2; dragging row 2 to the
                // top gives destino 0, which is kept. The call is queued because the model is
                // still inside its move here, and a changed signal from the form would make render
                // clear the list under it. With this as context, the pending call is dropped if
                // the section dies first.
                QMetaObject::invokeMethod(this, [this, desde, hasta] { form_.moverGrupo(desde, hasta); },
                                          Qt::QueuedConnection);
            });
    col->addWidget(asignados_);
    col->addSpacing(8);
    col->addWidget(estilo::seccion(u"Todos los grupos disponibles"_s));
    todos_ = new QVBoxLayout;
    todos_->setSpacing(6);
    col->addLayout(todos_);
    col->addStretch();

    connect(&form_, &ProductoFormProvider::changed, this, &ProductoModificadoresSection::render);
    connect(&modificadores_, &ModificadoresProvider::changed, this, &ProductoModificadoresSection::render);
    // The signals report later changes only, so the first drawing has to be asked for.
    render();
}

// Looks for a variant condition first and an option condition second, and the first non-empty id
// decides the text. An empty id counts as no condition, just like a missing one.
std::optional<QString> ProductoModificadoresSection::describirCondicion(const ProductoFormProvider& form,
                                                                        const QString& idGrupo,
                                                                        const QList<GrupoPersonalizacion>& grupos) {
    if (const auto v = form.getVarianteCondicion(idGrupo); v && !v->isEmpty()) {
        const QList<VarianteDraft> filas = form.varianteDrafts();
        for (int i = 0; i < filas.size(); ++i) {
            // The row's position goes to etiquetaVariante along with the draft, so the index must
            // be the one in the form's full list of variants.
            if (filas.at(i).id != *v) continue;
            return u"Se activa con variante: "_s + ProductoFormProvider::etiquetaVariante(filas.at(i), i) + u" ("_s +
                   Formato::dinero(ProductoFormProvider::leerPrecio(filas.at(i).precio)) + u")"_s;
        }
        // The condition names a variant that is not among the drafts. A general text is returned
        // rather than nullopt, because callers read nullopt as a group without a trigger.
        return u"Se activa con variante seleccionada"_s;
    }
    if (const auto o = form.getOpcionCondicion(idGrupo); o && !o->isEmpty()) {
        // Searches the groups passed in, which in render is the whole catalogue, so an option is
        // named even if its group is not assigned to this product.
        for (const GrupoPersonalizacion& g : grupos)
            for (const OpcionPersonalizacion& op : g.opciones)
                if (op.id == *o) return u"Se activa con opción: "_s + op.nombre + u" ("_s + g.nombre + u")"_s;
        return u"Se activa con opción de otro modificador"_s;
    }
    return std::nullopt;
}

// Joins the form's ids with the catalogue and keeps the form's order, which is the order the user
// drags. An id without a catalogue group is left out: ids B, X, A against a catalogue of A and B
// give B, A.
QList<GrupoPersonalizacion> ProductoModificadoresSection::asignadosVisibles() const {
    const QList<GrupoPersonalizacion> grupos = modificadores_.grupos();
    QList<GrupoPersonalizacion> out;
    for (const QString& id : form_.idGruposAsignados()) {
        for (const GrupoPersonalizacion& g : grupos) {
            if (g.id == id) {
                out << g;
                break;
            }
        }
    }
    return out;
}

void ProductoModificadoresSection::render() {
    renderizando_ = true;
    const QList<GrupoPersonalizacion> grupos = modificadores_.grupos();
    // Must come before the assigned groups are read, so that both lists below show the form as it
    // stands after this call.
    form_.sincronizarGruposCatalogo(grupos);
    const QList<GrupoPersonalizacion> asignados = asignadosVisibles();

    asignados_->clear();
    vacio_->setVisible(asignados.isEmpty());
    asignados_->setVisible(!asignados.isEmpty());
    for (const GrupoPersonalizacion& g : asignados) {
        const auto descripcion = describirCondicion(form_, g.id, grupos);
        auto* item = new QListWidgetItem(asignados_);
        item->setData(Qt::UserRole, g.id);
        auto* fila = new QFrame;
        fila->setProperty("card", true);
        if (descripcion) fila->setProperty("tone", u"primary"_s);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(10, 6, 6, 6);
        h->addWidget(new UiIcono(AppGlyphs::moreVertical(), 18));
        auto* textos = new QVBoxLayout;
        // The label holds markup for the bold type, so the name is escaped; otherwise a name
        // containing < would be read as a tag.
        auto* nombre = new QLabel(u"<b>"_s + g.nombre.toHtmlEscaped() + u"</b>"_s);
        textos->addWidget(nombre);
        auto* cond = new UiTexto(descripcion ? *descripcion : u"Se muestra siempre"_s, UiEstilo::Rol::label,
                                 descripcion ? UiEstilo::Tono::primary : UiEstilo::Tono::none);
        cond->setObjectName(u"condicion_"_s + g.id);
        textos->addWidget(cond);
        h->addLayout(textos, 1);
        auto* disparador = new QToolButton;
        estilo::icono(disparador, AppGlyphs::settings(), 20);
        disparador->setToolTip(u"Configurar disparador"_s);
        // The id is copied into the handler because the loop variable is gone by the time of a
        // click. Dropping the returned task is fine: a QCoro task starts at once and runs on
        // without its handle.
        const QString id = g.id;
        connect(disparador, &QToolButton::clicked, this, [this, id] { (void)abrirModalCondicion(id); });
        h->addWidget(disparador);
        auto* quitar = new QToolButton;
        estilo::icono(quitar, AppGlyphs::close(), 20, QColor::fromRgba(AppTheme::kDanger));
        quitar->setToolTip(u"Quitar del producto"_s);
        connect(quitar, &QToolButton::clicked, this, [this, g] { form_.toggleGrupo(g.id, g); });
        h->addWidget(quitar);
        // The view takes the row's height from the item, not from the widget placed on it, so the
        // card's size hint is handed over here. The list then owns the card.
        item->setSizeHint(fila->sizeHint());
        asignados_->setItemWidget(item, fila);
    }
    // Adds 8 pixels per row for the list's spacing, plus 4 at the end: two cards 40 high give 96,
    // then 100.
    int alto = 0;
    for (int i = 0; i < asignados_->count(); ++i) alto += asignados_->item(i)->sizeHint().height() + 8;
    asignados_->setFixedHeight(alto + 4);

    // takeAt hands over the layout item, so it is deleted by hand, but its widget goes through
    // deleteLater: the click that led here may belong to that very row. Until then it is hidden,
    // and its name is cleared so that a lookup by object name finds the new row instead.
    while (QLayoutItem* it = todos_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const QStringList ids = form_.idGruposAsignados();
    for (const GrupoPersonalizacion& g : grupos) {
        const bool asignado = ids.contains(g.id);
        // A group that is not assigned gets no trigger text, without asking the form about it.
        const auto descripcion = asignado ? describirCondicion(form_, g.id, grupos) : std::nullopt;
        auto* fila = new QFrame;
        fila->setProperty("card", true);
        if (asignado) fila->setProperty("tone", u"primary"_s);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(10, 8, 10, 8);
        auto* tick = new UiCasilla(QString());
        tick->setObjectName(u"asignar_"_s + g.id);
        tick->setChecked(asignado);
        // clicked comes from the user and not from setChecked, so drawing the tick does not toggle
        // the group. The whole group is captured by value because toggleGrupo takes it along with
        // its id.
        connect(tick, &QCheckBox::clicked, this, [this, g] { form_.toggleGrupo(g.id, g); });
        h->addWidget(tick);
        auto* textos = new QVBoxLayout;
        textos->addWidget(new QLabel(u"<b>"_s + g.nombre.toHtmlEscaped() + u"</b>"_s));
        textos->addWidget(new UiTexto(Formato::conteo(g.opciones.size(), u"opción"_s, u"opciones"_s), UiEstilo::Rol::label));
        if (descripcion) textos->addWidget(new UiTexto(*descripcion, UiEstilo::Rol::label, UiEstilo::Tono::primary));
        h->addLayout(textos, 1);
        if (asignado) {
            auto* b = new UiBoton(descripcion ? u"Editar disp."_s : u"Disparador"_s,
                                  descripcion ? UiEstilo::Variante::tonal : UiEstilo::Variante::secondary);
            b->setTamano(UiEstilo::Tamano::small);
            b->setObjectName(u"disparador_"_s + g.id);
            const QString id = g.id;
            connect(b, &QPushButton::clicked, this, [this, id] { (void)abrirModalCondicion(id); });
            h->addWidget(b);
        }
        todos_->addWidget(fila);
    }
    renderizando_ = false;
}

// The id is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the caller has returned.
QCoro::Task<> ProductoModificadoresSection::abrirModalCondicion(QString idGrupo) {
    QPointer<ProductoModificadoresSection> self(this);
    const QList<GrupoPersonalizacion> asignados = asignadosVisibles();
    std::optional<GrupoPersonalizacion> grupo;
    QList<GrupoPersonalizacion> otros;
    for (const GrupoPersonalizacion& g : asignados) {
        // The group itself is kept apart from the others, so the dialog is not offered its own
        // options in that list.
        if (g.id == idGrupo) grupo = g;
        else otros << g;
    }
    // The group may have been unassigned or have left the catalogue since its button was drawn;
    // then no dialog opens.
    if (!grupo) co_return;
    auto* dialogo = new CondicionModificadorDialog(*grupo, otros, form_, window());
    co_await Navigator::navigatorKey()->showDialog(dialogo);
    // The section may be destroyed while the dialog is open. Any use of members added after the
    // wait belongs below this check.
    if (!self) co_return;
}
