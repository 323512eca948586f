/*
 * Edits which categories and products a kitchen handles, with one card for the whole menu and one
 * folding card per category. The choice lives in seleccion_ and the open categories in abiertas_;
 * the widgets are thrown away and rebuilt from these and the catalogue by render(). A switch
 * changes seleccion_ through its methods and then asks for a rebuild on the next turn of the event
 * loop, which refreshes the related switches, badges and summary together. A catalogue change
 * rebuilds at once.
 */
#include "presentation/screens/empleados/filtro_kds_editor.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/widgets/floating_message.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* texto(const QString& t, UiEstilo::Rol rol, QWidget* parent) {
    return new UiTexto(t, rol, parent);
}

ToggleSwitch* interruptor(const QString& nombre, bool on, QWidget* parent) {
    auto* s = new ToggleSwitch(parent);
    s->setObjectName(nombre);
    // The state is set before the caller connects the switch, so building a row cannot be mistaken
    // for a user's request.
    s->setOn(on);
    return s;
}

}  // namespace

// The employees come through a function and not as a list, so each rebuild asks for the current
// ones. The catalogue is held by reference and must outlive the editor.
FiltroKdsEditor::FiltroKdsEditor(CatalogoProvider& catalogo, std::function<QList<Empleado>()> empleados,
                                 std::optional<QString> idEditado, FiltroKdsSeleccion inicial, QWidget* parent)
    : QWidget(parent), catalogo_(catalogo), empleados_(std::move(empleados)), idEditado_(std::move(idEditado)),
      seleccion_(std::move(inicial)) {
    setObjectName(u"filtroKds"_s);
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(8);
    connect(&catalogo_, &CatalogoProvider::changed, this, [this] { render(); });
    render();
}

// Found by object name, because the switches are replaced on each rebuild. Do not keep the
// returned pointer across one.
ToggleSwitch* FiltroKdsEditor::interruptorCategoria(const QString& id) const {
    return findChild<ToggleSwitch*>(u"categoria_"_s + id);
}

// Product switches are built only for open categories, so expect null for a product of a folded
// one.
ToggleSwitch* FiltroKdsEditor::interruptorProducto(const QString& id) const {
    return findChild<ToggleSwitch*>(u"producto_"_s + id);
}

// Setting the state, not flipping it, makes a repeated call harmless. The set survives rebuilds,
// so open categories stay open when the catalogue changes.
void FiltroKdsEditor::plegar(const QString& idCategoria, bool abierta) {
    if (abierta) abiertas_.insert(idCategoria);
    else abiertas_.remove(idCategoria);
    render();
}

void FiltroKdsEditor::render() {
    // A switch's own click is still running: the widgets go once it returns.
    while (QLayoutItem* item = col_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so the old widget is hidden first; otherwise it
            // would still show beside the new ones.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, which must be deleted here. That does not delete
        // its widget, and nested layouts belong to the cards.
        delete item;
    }
    // The loading and empty cases below return without building this switch, so the old pointer
    // must not remain.
    todo_ = nullptr;
    const QList<Categoria> categorias = catalogo_.categorias();
    const QList<Producto> productos = catalogo_.productos();
    // Checked before the empty case: a catalogue still loading may have no categories yet, and the
    // message about an empty menu would be false.
    if (catalogo_.status() == CatalogoStatus::loading) {
        auto* barra = new QProgressBar(this);
        // An equal minimum and maximum of 0 makes Qt show a moving busy bar with no percentage.
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        barra->setFixedHeight(6);
        col_->addWidget(barra);
        return;
    }
    if (categorias.isEmpty()) {
        col_->addWidget(texto(u"No hay categorías configuradas en tu menú."_s, UiEstilo::Rol::muted, this));
        return;
    }

    auto* tarjetaTodo = new QFrame(this);
    tarjetaTodo->setObjectName(u"tarjetaTodo"_s);
    UiEstilo::propiedad(tarjetaTodo, "card", true);
    UiEstilo::propiedad(tarjetaTodo, "tone", UiEstilo::nombre(UiEstilo::Tono::primary));
    auto* th = new QHBoxLayout(tarjetaTodo);
    th->setContentsMargins(12, 10, 12, 10);
    auto* tc = new QVBoxLayout;
    tc->setSpacing(2);
    auto* tituloTodo = new QLabel(u"Seleccionar todo el menú"_s, tarjetaTodo);
    UiEstilo::fuente(tituloTodo, AppTokens::kTextBody, QFont::ExtraBold);
    tc->addWidget(tituloTodo);
    // The summary follows the same answer as the switch. With 3 of 12 products chosen and the menu
    // not complete, it reads "Filtro parcial: 3 de 12 productos seleccionados".
    const bool todo = seleccion_.todoElMenu(productos);
    auto* resumen = texto(todo ? u"Esta cocina preparará e imprimirá todos los productos"_s
                               : u"Filtro parcial: %1 de %2 productos seleccionados"_s.arg(seleccion_.productos.size())
                                     .arg(productos.size()),
                          UiEstilo::Rol::body, tarjetaTodo);
    UiEstilo::tono(resumen, UiEstilo::Tono::primary);
    UiEstilo::fuente(resumen, 12);
    resumen->setObjectName(u"resumen"_s);
    tc->addWidget(resumen);
    th->addLayout(tc, 1);
    todo_ = interruptor(u"todoElMenu"_s, todo, tarjetaTodo);
    th->addWidget(todo_);
    connect(todo_, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        // Reads the catalogue again at the click instead of capturing the lists of this pass.
        seleccion_.ponerTodoElMenu(on, catalogo_.categorias(), catalogo_.productos());
        QTimer::singleShot(0, this, [this] { render(); });
    });
    col_->addWidget(tarjetaTodo);

    // Without the function the list is empty, and no other kitchens are looked for among
    // employees.
    const QList<Empleado> empleados = empleados_ ? empleados_() : QList<Empleado>();
    for (const Categoria& c : categorias) {
        // Products are grouped by category id in catalogue order. One whose category is not listed
        // gets no row, yet still counts in the summary's total.
        QList<Producto> suyos;
        for (const Producto& p : productos)
            if (p.idCategoria == c.idCategoria) suyos << p;
        auto* tarjeta = new QFrame(this);
        tarjeta->setObjectName(u"tarjetaCategoria"_s);
        UiEstilo::propiedad(tarjeta, "card", true);
        auto* tv = new QVBoxLayout(tarjeta);
        tv->setContentsMargins(12, 6, 12, 6);
        auto* cabeza = new QHBoxLayout;
        const bool abierta = abiertas_.contains(c.idCategoria);
        auto* plegado = new UiBoton(c.nombre, UiEstilo::Variante::text, tarjeta);
        plegado->setObjectName(u"plegar_"_s + c.idCategoria);
        plegado->setIcono(abierta ? AppGlyphs::chevronDown() : AppGlyphs::chevronRight());
        plegado->setTamano(UiEstilo::Tamano::small);
        // The captured state is the one this button was drawn with, so a click asks for its
        // opposite. Capturing it is enough, since folding rebuilds the button. The call is
        // deferred because plegar() rebuilds immediately.
        connect(plegado, &QPushButton::clicked, this, [this, id = c.idCategoria, abierta] {
            QTimer::singleShot(0, this, [this, id, abierta] { plegar(id, !abierta); });
        });
        // Chosen over total for the category: 2 of its 5 products give "2/5". It is shown on
        // folded cards too.
        auto* insignia = new UiChip(u"%1/%2"_s.arg(seleccion_.elegidosDe(c.idCategoria, productos)).arg(suyos.size()),
                                    UiEstilo::Tono::neutral, tarjeta);
        auto* sw = interruptor(u"categoria_"_s + c.idCategoria, seleccion_.categoriaActiva(c.idCategoria, productos), tarjeta);
        connect(sw, &ToggleSwitch::toggleRequested, this, [this, id = c.idCategoria](bool on) {
            seleccion_.ponerCategoria(id, on, catalogo_.productos());
            QTimer::singleShot(0, this, [this] { render(); });
        });
        cabeza->addWidget(plegado, 1);
        cabeza->addWidget(insignia);
        cabeza->addWidget(sw);
        tv->addLayout(cabeza);
        // A folded category builds no product rows, which keeps a long menu light; its choices
        // remain in seleccion_.
        if (abierta) {
            if (suyos.isEmpty())
                tv->addWidget(texto(u"Sin productos en esta categoría"_s, UiEstilo::Rol::muted, tarjeta));
            for (const Producto& p : suyos) {
                auto* fila = new QHBoxLayout;
                auto* tp = new QVBoxLayout;
                tp->setSpacing(0);
                auto* nombre = texto(p.nombre, UiEstilo::Rol::body, tarjeta);
                UiEstilo::fuente(nombre, AppTokens::kTextLabel);
                tp->addWidget(nombre);
                const QStringList otras = FiltroKdsSeleccion::otrasCocinas(p, empleados, idEditado_);
                if (!otras.isEmpty()) {
                    auto* tambien = new QLabel(tarjeta);
                    tambien->setObjectName(u"tambien_"_s + p.id);
                    UiEstilo::fuente(tambien, AppTokens::kTextCaption);
                    UiEstilo::colorTexto(tambien, QColor::fromRgba(AppPalette::kAmber700));
                    tambien->setText(u"También en: "_s + otras.join(u", "_s));
                    // The tooltip repeats the text, so a long list of kitchens can be read when
                    // the label is too narrow.
                    tambien->setToolTip(tambien->text());
                    tp->addWidget(tambien);
                }
                fila->addLayout(tp, 1);
                auto* ps = interruptor(u"producto_"_s + p.id, seleccion_.productos.contains(p.id), tarjeta);
                // The product and the kitchen names are copied into the handler, because the lists
                // they come from end with render().
                connect(ps, &ToggleSwitch::toggleRequested, this, [this, p, otras](bool on) {
                    seleccion_.ponerProducto(p, on, catalogo_.productos());
                    // The notice appears only when a shared product is turned on. Earlier messages
                    // are cleared first, so quick taps on several products do not pile up notices.
                    if (on && !otras.isEmpty()) {
                        FloatingMessages::hideAll();
                        // On the dark bar of a plain notice.
                        FloatingMessages::show(FloatingMessage::Kind::custom,
                                               u"\u2139\uFE0F \""_s + p.nombre + u"\" también se preparará/imprimirá en: "_s +
                                                   otras.join(u", "_s),
                                               FloatingMessages::kDefaultMs);
                    }
                    QTimer::singleShot(0, this, [this] { render(); });
                });
                fila->addWidget(ps);
                tv->addLayout(fila);
            }
        }
        col_->addWidget(tarjeta);
    }
}
