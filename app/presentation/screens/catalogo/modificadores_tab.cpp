/*
 * Lists the modifier groups as tiles and runs the edit and delete dialogs against
 * ModificadoresProvider. The provider owns the data: its changed signal triggers render(), which
 * throws the tiles away and builds new ones. The two coroutines wait for a dialog, then for the
 * provider, and check through a QPointer that the tab is still alive before using it. They do not
 * touch the list themselves; it follows the provider's signal.
 */
#include "presentation/screens/catalogo/modificadores_tab.h"

#include "presentation/navigation/navigator.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/screens/catalogo/grupo_modificador_sheet.h"
#include "presentation/screens/catalogo/grupo_modificador_tile.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

ModificadoresTab::ModificadoresTab(ModificadoresProvider& modificadores, QWidget* parent)
    : QWidget(parent), modificadores_(modificadores) {
    setObjectName(u"ModificadoresTab"_s);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* lienzo = new QWidget;
    lista_ = new QVBoxLayout(lienzo);
    lista_->setSpacing(10);
    lista_->setContentsMargins(0, 0, 0, 16);
    scroll->setWidget(lienzo);
    raiz->addWidget(scroll);
    connect(&modificadores_, &ModificadoresProvider::changed, this, &ModificadoresTab::render);
    render();
}

// Rebuilds the whole list: loading text, empty text or one tile per group. Each branch ends with a
// stretch, which keeps the content at the top.
void ModificadoresTab::render() {
    while (QLayoutItem* it = lista_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            // The old widget lives until the event loop deletes it, so its name is cleared to keep
            // look-ups by name from finding it. deleteLater() matters because render() may run
            // inside a click of that very tile.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, but deleting the item does not delete its widget;
        // hence the separate step above.
        delete it;
    }
    if (modificadores_.status() == ModificadoresStatus::loading) {
        lista_->addWidget(new UiTexto(u"Cargando…"_s, UiEstilo::Rol::muted));
        lista_->addStretch();
        return;
    }
    const QList<GrupoPersonalizacion> grupos = modificadores_.grupos();
    if (grupos.isEmpty()) {
        auto* l = new QLabel(u"No hay grupos de modificadores"_s);
        l->setObjectName(u"gruposVacio"_s);
        l->setAlignment(Qt::AlignCenter);
        UiEstilo::rol(l, UiEstilo::Rol::muted);
        lista_->addWidget(l);
        lista_->addStretch();
        return;
    }
    for (int i = 0; i < grupos.size(); ++i) {
        auto* tile = new GrupoModificadorTile(grupos.at(i));
        // Editing sends the position in this render's list, while deletion below takes a copy of
        // the group and works by its id, so it does not depend on the order.
        connect(tile, &GrupoModificadorTile::editar, this, [this, i] { emit editar(i); });
        const GrupoPersonalizacion g = grupos.at(i);
        connect(tile, &GrupoModificadorTile::eliminar, this, [this, g] { (void)confirmarEliminarGrupo(g); });
        lista_->addWidget(tile);
    }
    lista_->addStretch();
}

QCoro::Task<> ModificadoresTab::abrirGrupo(QString idNegocio, int index) {
    QPointer<ModificadoresTab> self(this);
    const QList<GrupoPersonalizacion> grupos = modificadores_.grupos();
    std::optional<GrupoPersonalizacion> existente;
    // An index outside the list, not just -1, opens the sheet for a new group. Whether existente
    // is set later decides between editing and adding.
    if (index >= 0 && index < grupos.size()) existente = grupos.at(index);
    auto* sheet = new GrupoModificadorSheet(existente, idNegocio, window());
    QPointer<GrupoModificadorSheet> guard(sheet);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(sheet);
    // Tab and sheet can both disappear during the wait, and a cancelled sheet has no result to
    // save.
    if (!self || !guard || codigo != QDialog::Accepted) co_return;
    // Read before the navigator deletes the sheet.
    auto resultado = std::make_shared<std::optional<GrupoPersonalizacion>>(guard->resultado());
    if (!*resultado) co_return;
    // Waited for, so a refusal is told and the list stays as it was.
    try {
        if (existente) co_await modificadores_.editarGrupo(index, **resultado);
        else co_await modificadores_.agregarGrupo(**resultado);
    } catch (const std::exception& e) {
        if (self) estilo::mensajeError(this, u"Error al guardar el grupo: "_s + errorText(e));
    }
}

// The group is taken by value: the coroutine keeps its own copy, which the final message still
// needs after the group has been deleted.
QCoro::Task<> ModificadoresTab::confirmarEliminarGrupo(GrupoPersonalizacion grupo) {
    QPointer<ModificadoresTab> self(this);
    const bool si = co_await estilo::confirmar(
        this, u"¿Eliminar modificador?"_s,
        u"Estás a punto de eliminar el modificador \""_s + grupo.nombre + u"\" ("_s + QString::number(grupo.opciones.size()) +
            u" opción(es)).\n\nDejará de estar disponible en el catálogo y en los productos donde esté asignado."_s,
        u"Eliminar"_s);
    if (!self || !si) co_return;
    try {
        co_await modificadores_.eliminarGrupo(grupo.id);
    } catch (const std::exception& e) {
        if (self) estilo::mensajeError(this, u"Error al eliminar el modificador: "_s + errorText(e));
        co_return;
    }
    // Reached after a deletion that did not throw; the failure branch above returns early.
    if (self) estilo::mensaje(this, u"Modificador \""_s + grupo.nombre + u"\" eliminado"_s);
}
