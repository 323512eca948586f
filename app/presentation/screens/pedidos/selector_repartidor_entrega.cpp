/*
 * Lets the user type a courier's name or pick it from coloured chips, and rename or remove a
 * frequent courier. The text field holds the choice; chips only write into it, and the chip that
 * matches the text is drawn as selected. Typing, the list toggle and the provider's changed signal
 * all lead to render(), which rebuilds the chips from scratch. The menu and its dialogs are
 * coroutines that may outlive this widget, so they check a QPointer after each wait before
 * touching members.
 */
#include "presentation/screens/pedidos/selector_repartidor_entrega.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/driver_color_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/pedidos/pedidos_fila_botones.h"
#include "presentation/providers/repartidores/repartidores_locales_provider.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/flow_layout.h"

using namespace Qt::StringLiterals;

namespace {
// Ignores outer spaces and letter case, so " Ana " and "ana" count as the same courier.
bool mismoNombre(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }
}  // namespace

SelectorRepartidorEntrega::SelectorRepartidorEntrega(RepartidoresLocalesProvider* provider,
                                                     const QString& nombreInicial, QWidget* parent)
    : QWidget(parent), provider_(provider) {
    setObjectName(u"selectorRepartidorEntrega"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(u"Repartidor asignado <span style='font-weight:400'>(Opcional)</span>"_s, this);
    titulo->setProperty("role", u"caption"_s);
    cabecera->addWidget(titulo, 1);
    toggle_ = new QPushButton(this);
    toggle_->setProperty("variant", u"text"_s);
    connect(toggle_, &QPushButton::clicked, this, [this] {
        listaVisible_ = !listaVisible_;
        render();
    });
    cabecera->addWidget(toggle_);
    col->addLayout(cabecera);
    campo_ = new QLineEdit(nombreInicial, this);
    campo_->setObjectName(u"entregaRepartidorNombre"_s);
    campo_->setPlaceholderText(u"Escribe o selecciona repartidor..."_s);
    campo_->setClearButtonEnabled(true);
    // Every edit redraws the chips, including the edit made by a chip's own click, so typing a
    // full name by hand selects its chip too.
    connect(campo_, &QLineEdit::textChanged, this, &SelectorRepartidorEntrega::render);
    col->addWidget(campo_);
    caja_ = new QFrame(this);
    caja_->setProperty("card", true);
    auto* cajaCol = new QVBoxLayout(caja_);
    auto* rotulo = new QHBoxLayout;
    auto* frecuentes = new QLabel(u"Repartidores frecuentes:"_s, caja_);
    frecuentes->setProperty("role", u"caption"_s);
    rotulo->addWidget(frecuentes, 1);
    auto* pista = new QLabel(u"Click derecho para editar"_s, caja_);
    pista->setProperty("role", u"muted"_s);
    rotulo->addWidget(pista);
    cajaCol->addLayout(rotulo);
    chips_ = new FlowLayout;
    cajaCol->addLayout(chips_);
    col->addWidget(caja_);
    // Without a provider the list stays empty, and render() hides both the toggle and the box.
    if (provider_) connect(provider_, &RepartidoresLocalesProvider::changed, this, &SelectorRepartidorEntrega::render);
    render();
}

// May be empty, since naming a courier is optional.
QString SelectorRepartidorEntrega::nombre() const { return campo_->text().trimmed(); }

// Looks a chip up by the exact stored name, unlike mismoNombre(). Chips that render() has retired
// remain children of the box until the event loop deletes them, so they are skipped by their
// property. Returns null when the list is hidden, as no chips are built then.
QPushButton* SelectorRepartidorEntrega::chip(const QString& nombre) const {
    for (QPushButton* b : caja_->findChildren<QPushButton*>())
        if (b->property("repartidor").toString() == nombre && !b->property("retirado").toBool()) return b;
    return nullptr;
}

void SelectorRepartidorEntrega::render() {
    while (QLayoutItem* item = chips_->takeAt(0)) {
        // Taking an item out of the layout hands over the item but does not delete its widget, so
        // the two are disposed of separately.
        if (QWidget* w = item->widget()) {
            w->setProperty("retirado", true);
            w->hide();
            // Deletion has to wait: a chip's click sets the field's text, which runs render()
            // while that chip is still emitting its signal.
            w->deleteLater();
        }
        delete item;
    }
    const QList<RepartidorLocal> lista = provider_ ? provider_->repartidores() : QList<RepartidorLocal>{};
    toggle_->setVisible(!lista.isEmpty());
    // With four couriers and the list closed this reads "Ver lista (4)".
    toggle_->setText(listaVisible_ ? u"Ocultar lista"_s : u"Ver lista ("_s + QString::number(lista.size()) + u")"_s);
    caja_->setVisible(listaVisible_ && !lista.isEmpty());
    // isVisibleTo() ignores whether this widget itself is on screen yet. Plain isVisible() would
    // be false during the constructor's render() and the first chips would never be built.
    if (!caja_->isVisibleTo(this)) return;
    const QString actual = campo_->text();
    for (const RepartidorLocal& rep : lista) {
        auto* chip = new UiChipColores(rep.nombre, caja_);
        chip->setProperty("repartidor", rep.nombre);
        const DriverColorPalette pal = DriverColorPalette::forName(rep.nombre);
        chip->colores(pal.background, pal.border, pal.foreground, pal.accent);
        chip->setIcono(AppGlyphs::truck(), pal.accent);
        chip->setSeleccionado(mismoNombre(rep.nombre, actual));
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        // Copied for the lambdas, because rep refers into a list that ends with this call.
        const QString nombre = rep.nombre;
        const QString id = rep.id;
        connect(chip, &QPushButton::clicked, this, [this, nombre] { campo_->setText(nombre); });
        connect(chip, &QWidget::customContextMenuRequested, this, [this, id, nombre] { mostrarMenu(id, nombre); });
        chips_->addWidget(chip);
    }
}

// Takes its strings by value, so they live in the coroutine's frame; the chip whose lambda
// supplied them may be deleted by a render() while the menu is open.
QCoro::Task<> SelectorRepartidorEntrega::mostrarMenu(QString idRepartidor, QString nombre) {
    QPointer<SelectorRepartidorEntrega> self(this);
    auto* menu = new QDialog(this);
    menu->setObjectName(u"menuRepartidor"_s);
    menu->setWindowTitle(u"Repartidor: "_s + nombre);
    auto* col = new QVBoxLayout(menu);
    auto* titulo = new QLabel(u"Repartidor: "_s + nombre, menu);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    // These codes keep clear of QDialog's own Rejected (0) and Accepted (1), so "Cerrar" or
    // closing the window matches neither branch below.
    enum { editar = 10, eliminar = 11 };
    auto* bEditar = new UiBoton(u"Editar nombre"_s, UiEstilo::Variante::text, menu);
    bEditar->setIcono(AppGlyphs::edit());
    connect(bEditar, &QPushButton::clicked, menu, [menu] { menu->done(editar); });
    col->addWidget(bEditar);
    auto* bEliminar = new UiBoton(u"Eliminar de la lista"_s, UiEstilo::Variante::danger, menu);
    bEliminar->setIcono(AppGlyphs::trash());
    connect(bEliminar, &QPushButton::clicked, menu, [menu] { menu->done(eliminar); });
    col->addWidget(bEliminar);
    auto* cerrar = new QPushButton(u"Cerrar"_s, menu);
    cerrar->setProperty("variant", u"text"_s);
    connect(cerrar, &QPushButton::clicked, menu, &QDialog::reject);
    col->addWidget(cerrar, 0, Qt::AlignRight);
    const int r = co_await Navigator::navigatorKey()->showDialog(menu);
    // The widget may have been destroyed while the menu was open, and the next steps are calls on
    // it.
    if (!self) co_return;
    if (r == editar) co_await dialogoEditar(idRepartidor, nombre);
    else if (r == eliminar) co_await confirmarEliminar(idRepartidor, nombre);
}

QCoro::Task<> SelectorRepartidorEntrega::confirmarEliminar(QString idRepartidor, QString nombre) {
    QPointer<SelectorRepartidorEntrega> self(this);
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"Eliminar Repartidor"_s,
        u"¿Deseas quitar a \""_s + nombre + u"\" de la lista de repartidores frecuentes?"_s);
    // Stops before anything is removed if the widget is gone, the user declined or there is no
    // provider.
    if (!self || !si || !provider_) co_return;
    co_await provider_->eliminarRepartidor(idRepartidor);
    if (!self) co_return;
    // The field is emptied only if it still names the removed courier; a different name typed
    // there is kept.
    if (mismoNombre(campo_->text(), nombre)) campo_->clear();
    // Needed when the field keeps another name: its text does not change then, so textChanged does
    // not redraw the list.
    render();
}

QCoro::Task<> SelectorRepartidorEntrega::dialogoEditar(QString idRepartidor, QString nombre) {
    QPointer<SelectorRepartidorEntrega> self(this);
    auto* dlg = new QDialog(this);
    dlg->setObjectName(u"dialogoEditarRepartidor"_s);
    dlg->setWindowTitle(u"Editar Nombre de Repartidor"_s);
    auto* col = new QVBoxLayout(dlg);
    auto* titulo = new QLabel(u"Editar Nombre de Repartidor"_s, dlg);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    col->addWidget(new QLabel(u"Nombre del repartidor"_s, dlg));
    auto* campo = new QLineEdit(nombre, dlg);
    campo->setObjectName(u"nombreRepartidorEditado"_s);
    col->addWidget(campo);
    auto* error = new QLabel(u"Ingresa un nombre"_s, dlg);
    UiEstilo::rol(error, UiEstilo::Rol::error);
    error->hide();
    col->addWidget(error);
    QPushButton* guardar = PedidosFilaBotones::agregar(dlg, col, u"Guardar"_s);
    connect(guardar, &QPushButton::clicked, dlg, [dlg, campo, error] {
        // A blank name shows the error and keeps the dialog open, so an accepted dialog carries a
        // name that isn't empty.
        if (campo->text().trimmed().isEmpty()) {
            error->show();
            return;
        }
        dlg->accept();
    });
    campo->setFocus();
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    // The dialog is deleted later: its text is still readable right after the await.
    const QString nuevo = campo->text().trimmed();
    if (!self || r != QDialog::Accepted || !provider_) co_return;
    co_await provider_->actualizarRepartidor(idRepartidor, nuevo);
    if (!self) co_return;
    // Carries the rename into the field if the old name is still there: with "ana" in the field,
    // renaming "Ana" to "Ana Ruiz" puts "Ana Ruiz" in it.
    if (mismoNombre(campo_->text(), nombre)) campo_->setText(nuevo);
    render();
}
