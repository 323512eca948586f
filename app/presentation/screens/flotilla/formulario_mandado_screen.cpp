/*
 * Collects the data of a manual errand, registers it through a provider and then shows the result
 * in a dialog. Typed values go from the fields to the provider, whose changed signal makes render
 * update the task list, the quick fees and the save button. The customer is not kept in the form:
 * it is read from the shared cart, and renderCliente follows the cart's own signal. Once
 * everything is connected, the constructor calls both render methods to set the first view. Saving
 * is a coroutine that checks after its waits that the screen still exists.
 */
#include "presentation/screens/flotilla/formulario_mandado_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/url_launcher.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/flotilla/dialogo_mandado_creado.h"
#include "presentation/widgets/barra_pagina.h"
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/pos/selector_cliente_sheet.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {
// Builds a card with a title row and returns it, handing its column back through col so the caller
// can add more rows. The title row is the column's first item, which the constructor relies on.
// With extra, a muted label is added at the end of that row and returned too.
QWidget* tarjetaMandado(const QString& titulo, QWidget* parent, QVBoxLayout*& col, QLabel** extra = nullptr) {
    auto* w = new QWidget(parent);
    w->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(w, "card", true);
    col = new QVBoxLayout(w);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);
    auto* cabeza = new QHBoxLayout;
    auto* t = new QLabel(titulo, w);
    t->setFont(AppTheme::current().font(14, QFont::Bold));
    t->setWordWrap(true);
    t->setMinimumWidth(0);
    // With its width hint ignored, a long title wraps in the space it gets rather than forcing the
    // card to grow on a narrow screen.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cabeza->addWidget(t, 1);
    if (extra) {
        *extra = new QLabel(w);
        UiEstilo::rol(*extra, UiEstilo::Rol::muted);
        cabeza->addWidget(*extra);
    }
    col->addLayout(cabeza);
    return w;
}

// The warning sign followed by the variation selector that asks for its emoji form, then a space
// before the text.
const QString kAviso = QString(QChar(0x26A0)) + QChar(0xFE0F) + u' ';
}  // namespace

FormularioMandadoScreen::Acciones FormularioMandadoScreen::accionesDe(AppContainer& container) {
    // The lambda copies this pointer, so the container must live at least as long as the actions
    // returned.
    AppContainer* c = &container;
    return Acciones{[c](QWidget* w) { SelectorClienteSheet::show(w, *c); },
                    [](QUrl url) { UrlLauncher::launch(std::move(url)); }};
}

FormularioMandadoScreen::FormularioMandadoScreen(backendkit::BackendClient& client, CartProvider& cart, Acciones acciones,
                                                 QWidget* parent)
    : QWidget(parent), cart_(cart), acciones_(std::move(acciones)) {
    setObjectName(u"FormularioMandadoScreen"_s);
    setProperty("page", true);
    // The provider reports its errors as texts, which appear as floating messages.
    provider_ = std::make_unique<FormularioMandadoProvider>(client, cart,
                                                            [](const QString& t) { FloatingMessages::error(t, 4000); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Stays null when no drawer sources are given; the connection at the end is made under the
    // same condition, so the null pointer is not used.
    IconBtn* menu = nullptr;
    if (acciones_.fuentes) {
        // Going back pops this page only if the navigator has something to return to; otherwise
        // the click does nothing.
        auto* barra = new BarraPagina(u"barraMandado"_s, [this] {
            if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
        }, this);
        barra->fila()->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
        menu = new IconBtn(AppGlyphs::menu(), u"Menú"_s, 40, barra);
        menu->setObjectName(u"menu"_s);
        // Index 1 places the menu second in the row, after the bar's first item.
        barra->fila()->insertWidget(1, menu);
        barra->fila()->addStretch(1);
        outer->addWidget(barra);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lienzo = new QWidget(scroll);
    auto* centro = new QHBoxLayout(lienzo);
    auto* cuerpo = new QWidget(lienzo);
    // On a wide window the form stops growing at 560 and the layout centres it in the spare width.
    cuerpo->setMaximumWidth(560);
    centro->addWidget(cuerpo);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);
    auto* titulo = new QLabel(u"Registro de Mandado Manual"_s, cuerpo);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);

    // Customer and destination.
    QVBoxLayout* c = nullptr;
    // The same variable c is reused for each card: every call points it at the new card's column,
    // so rows must be added before the next card is made.
    QWidget* clienteCard = tarjetaMandado(u"Cliente y Dirección de Destino"_s, cuerpo, c);
    seleccionar_ = new QPushButton(clienteCard);
    seleccionar_->setObjectName(u"seleccionarCliente"_s);
    seleccionar_->setProperty("variant", u"secondary"_s);
    // The cast holds because tarjetaMandado adds its horizontal title row first; changing that
    // order would break it.
    static_cast<QHBoxLayout*>(c->itemAt(0)->layout())->addWidget(seleccionar_);
    clienteTexto_ = new QLabel(clienteCard);
    clienteTexto_->setObjectName(u"clienteMandado"_s);
    clienteTexto_->setWordWrap(true);
    clienteTelefono_ = new QLabel(clienteCard);
    clienteTelefono_->setProperty("role", u"muted"_s);
    clienteDireccion_ = new QLabel(clienteCard);
    clienteDireccion_->setObjectName(u"direccionMandado"_s);
    clienteDireccion_->setWordWrap(true);
    c->addWidget(clienteTexto_);
    c->addWidget(clienteTelefono_);
    c->addWidget(clienteDireccion_);
    col->addWidget(clienteCard);
    connect(seleccionar_, &QPushButton::clicked, this, [this] {
        // Nothing is returned here. A choice shows up when the cart emits changed, which runs
        // renderCliente.
        if (acciones_.abrirSelectorCliente) acciones_.abrirSelectorCliente(this);
    });

    // Origin.
    QWidget* origenCard = tarjetaMandado(u"Punto de Origen (Recolección)"_s, cuerpo, c);
    origen_ = IdentificarClientePiezas::campo(origenCard, u"nombreOrigen"_s, u"Ej. OXXO Centro, Farmacia Guadalajara"_s);
    link_ = IdentificarClientePiezas::campo(origenCard, u"linkOrigen"_s, u"Ej. https://… (enlace compartido del mapa)"_s);
    c->addWidget(IdentificarClientePiezas::etiqueta(u"Nombre del Local u Origen"_s, origenCard));
    c->addWidget(origen_);
    c->addWidget(IdentificarClientePiezas::etiqueta(u"Link de Google Maps o Referencia"_s, origenCard));
    c->addWidget(link_);
    // textEdited fires for the user's typing but not for setText, so filling a field from code
    // does not send the value back to the provider.
    connect(origen_, &QLineEdit::textEdited, provider_.get(), &FormularioMandadoProvider::setNombreOrigen);
    connect(link_, &QLineEdit::textEdited, provider_.get(), &FormularioMandadoProvider::setLinkOrigen);
    col->addWidget(origenCard);

    // Tasks.
    QWidget* tareasCard = tarjetaMandado(u"Tareas e Instrucciones"_s, cuerpo, c, &cuentaTareas_);
    c->addWidget(IdentificarClientePiezas::etiqueta(u"Nueva Tarea (Ej: Comprar 1 kg de tomate)"_s, tareasCard));
    auto* fila = new QHBoxLayout;
    tarea_ = IdentificarClientePiezas::campo(tareasCard, u"nuevaTarea"_s, u"Escribe aquí y presiona Enter"_s);
    fila->addWidget(tarea_, 1);
    auto* agregar = new QPushButton(tareasCard);
    agregar->setObjectName(u"agregarTarea"_s);
    agregar->setIcon(AppIcons::icon(AppGlyphs::plus(), Qt::white, 20));
    agregar->setIconSize(QSize(20, 20));
    agregar->setToolTip(u"Agregar tarea"_s);
    UiEstilo::compacto(agregar);
    agregar->setFixedSize(40, 40);
    fila->addWidget(agregar);
    c->addLayout(fila);
    // Shared by Enter and the add button. The field is cleared only if the provider takes the
    // task, so a refused text stays for correction, and the focus returns for the next one.
    auto alta = [this] {
        if (provider_->agregarTarea(tarea_->text())) tarea_->clear();
        tarea_->setFocus();
    };
    connect(tarea_, &QLineEdit::returnPressed, this, alta);
    connect(agregar, &QPushButton::clicked, this, alta);
    encabezadoLista_ = new QLabel(u"Lista de Tareas (puedes eliminar pulsando el bote de basura):"_s, tareasCard);
    encabezadoLista_->setProperty("role", u"caption"_s);
    encabezadoLista_->setWordWrap(true);
    encabezadoLista_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    c->addWidget(encabezadoLista_);
    // The rows get a widget and a layout of their own, so that emptying the list leaves the rest
    // of the card alone.
    auto* lista = new QWidget(tareasCard);
    tareas_ = new QVBoxLayout(lista);
    tareas_->setContentsMargins(0, 0, 0, 0);
    c->addWidget(lista);
    sinTareas_ = new QLabel(kAviso + u"Debes agregar al menos una tarea en lista."_s, tareasCard);
    sinTareas_->setObjectName(u"sinTareas"_s);
    sinTareas_->setWordWrap(true);
    UiEstilo::colorTexto(sinTareas_, QColor::fromRgba(AppTheme::kWarning));
    c->addWidget(sinTareas_);
    col->addWidget(tareasCard);

    // Fee.
    QWidget* tarifaCard = tarjetaMandado(u"Tarifa de Envío (Pesos MXN)"_s, cuerpo, c);
    c->addWidget(IdentificarClientePiezas::etiqueta(u"Costo de Envío"_s, tarifaCard));
    costo_ = IdentificarClientePiezas::campo(tarifaCard, u"costoEnvio"_s, QString());
    // This only suggests a numeric on-screen keyboard; it does not stop other characters from
    // being entered.
    costo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    c->addWidget(costo_);
    connect(costo_, &QLineEdit::textEdited, provider_.get(), &FormularioMandadoProvider::setCostoEnvio);
    auto* rapidas = new QHBoxLayout;
    for (const double monto : FormularioMandadoProvider::kTarifasRapidas) {
        auto* b = new QPushButton(u"$"_s + Formato::numero(monto, 1), tarifaCard);
        // The whole part of the fee names the button, so 40.0 gives "tarifa_40"; two fees that
        // differ only in their decimals would share a name.
        b->setObjectName(u"tarifa_"_s + QString::number(int(monto)));
        b->setCheckable(true);
        // Ignoring the width hints lets the buttons share the row evenly, whatever the length of
        // their labels.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumHeight(40);
        UiEstilo::compacto(b);
        // setText does not fire textEdited, so the provider has to be told separately. It gets the
        // very text that render later compares against to mark the chosen button.
        connect(b, &QPushButton::clicked, this, [this, monto] {
            const QString t = Formato::numero(monto, 2);
            costo_->setText(t);
            provider_->setCostoEnvio(t);
        });
        rapidas->addWidget(b);
        // Kept in the order of kTarifasRapidas, because render uses one index for both.
        tarifas_ << b;
    }
    c->addLayout(rapidas);
    col->addWidget(tarifaCard);

    guardar_ = new QPushButton(cuerpo);
    guardar_->setObjectName(u"registrarMandado"_s);
    guardar_->setMinimumHeight(52);
    // The task is dropped; the coroutine carries on by itself after the click returns.
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    col->addWidget(guardar_);
    col->addStretch(1);
    scroll->setWidget(lienzo);
    outer->addWidget(scroll);
    // Made last, so that it opens over the whole form.
    if (acciones_.fuentes) {
        drawer_ = new CobaluDrawerOverlay(*acciones_.fuentes, this);
        // The menu button exists here, since it was created under the same condition as the
        // drawer.
        connect(menu, &IconBtn::clicked, drawer_, &CobaluDrawerOverlay::open);
    }

    connect(provider_.get(), &FormularioMandadoProvider::changed, this, &FormularioMandadoScreen::render);
    connect(&cart_, &CartProvider::changed, this, &FormularioMandadoScreen::renderCliente);
    // The fee field is filled once, at the start. render does not write to the text fields, so an
    // update cannot disturb what the user is typing.
    costo_->setText(provider_->state().costoEnvio);
    render();
    renderCliente();
}

FormularioMandadoScreen::~FormularioMandadoScreen() = default;

// An empty name counts as no customer, even if the cart holds a phone or an address. In that case
// both labels are hidden and the method returns early, leaving their old texts unseen.
void FormularioMandadoScreen::renderCliente() {
    const CartState& s = cart_.state();
    const QString nombre = s.clienteNombre.value_or(QString());
    seleccionar_->setText(nombre.isEmpty() ? u"Seleccionar"_s : u"Cambiar"_s);
    // The phone line needs a customer as well as a phone that is present and not empty.
    clienteTelefono_->setVisible(!nombre.isEmpty() && s.clienteTelefono && !s.clienteTelefono->isEmpty());
    clienteDireccion_->setVisible(!nombre.isEmpty());
    if (nombre.isEmpty()) {
        clienteTexto_->setText(u"Ningún cliente seleccionado. Toca \"Seleccionar\" para buscar por teléfono o registrar nuevo."_s);
        clienteTexto_->setFont(AppTheme::current().font(13));
        return;
    }
    clienteTexto_->setText(nombre);
    clienteTexto_->setFont(AppTheme::current().font(15, QFont::Bold));
    clienteTelefono_->setText(u"Tel: "_s + s.clienteTelefono.value_or(QString()));
    if (s.direccionResumen && !s.direccionResumen->isEmpty()) {
        clienteDireccion_->setText(u"📍 "_s + *s.direccionResumen);
        // The label is reused, so the danger tone left by an earlier customer without an address
        // has to be cleared.
        UiEstilo::tono(clienteDireccion_, UiEstilo::Tono::none);
    } else {
        clienteDireccion_->setText(kAviso + u"Sin dirección seleccionada"_s);
        UiEstilo::tono(clienteDireccion_, UiEstilo::Tono::danger);
    }
}

// Brings the tasks, the quick fees and the save button in line with the provider's state. It runs
// on any change of that state, including edits that leave the task list as it was.
void FormularioMandadoScreen::render() {
    const FormularioMandadoState& s = provider_->state();
    cuentaTareas_->setVisible(!s.tareas.isEmpty());
    cuentaTareas_->setText(Formato::conteo(s.tareas.size(), u"agregada"_s));
    encabezadoLista_->setVisible(!s.tareas.isEmpty());
    sinTareas_->setVisible(s.tareas.isEmpty());
    // The rows are rebuilt only when the list differs from the one last drawn, so a keystroke in
    // the fee field does not recreate them.
    if (s.tareas != mostradas_) {
        IdentificarClientePiezas::vaciar(tareas_);
        for (int i = 0; i < s.tareas.size(); ++i) {
            auto* fila = new QWidget(tareas_->parentWidget());
            auto* fr = new QHBoxLayout(fila);
            fr->setContentsMargins(0, 0, 0, 0);
            // Rows are numbered from 1 for the reader, while the object names and the removal use
            // the index from 0.
            auto* n = new QLabel(QString::number(i + 1), fila);
            n->setFixedWidth(22);
            n->setFont(AppTheme::current().font(13, QFont::Bold));
            fr->addWidget(n);
            auto* t = new QLabel(s.tareas.at(i), fila);
            t->setObjectName(u"tarea_"_s + QString::number(i));
            t->setWordWrap(true);
            fr->addWidget(t, 1);
            auto* borrar = new UiBoton(QString(), UiEstilo::Variante::text, fila);
            borrar->setIcono(AppGlyphs::trash());
            borrar->setAccessibleName(u"Eliminar tarea"_s);
            borrar->setObjectName(u"eliminarTarea_"_s + QString::number(i));
            // The captured index stays right because a removal changes the list and so rebuilds
            // the rows: after removing 0 from three tasks, the old rows 1 and 2 come back as 0 and
            // 1.
            connect(borrar, &QPushButton::clicked, this, [this, i] { provider_->eliminarTarea(i); });
            fr->addWidget(borrar);
            tareas_->addWidget(fila);
        }
        // Remembers what was drawn; without it the comparison above would keep finding a
        // difference.
        mostradas_ = s.tareas;
    }
    for (int i = 0; i < tarifas_.size(); ++i) {
        // Compares texts, not amounts, so a quick fee is marked only when the stored text is
        // exactly what numero gives with 2 as its second argument.
        const bool elegida = s.costoEnvio == Formato::numero(FormularioMandadoProvider::kTarifasRapidas[i], 2);
        tarifas_[i]->setChecked(elegida);
        // The chosen fee in the main colour, the others plain.
        UiEstilo::variante(tarifas_[i], elegida ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    }
    // Disabled while saving, so a second click cannot register the errand twice.
    guardar_->setEnabled(!s.guardando);
    guardar_->setText(s.guardando ? u"Registrando…"_s : u"Registrar y Enviar Mandado"_s);
}

QCoro::Task<> FormularioMandadoScreen::guardar() {
    // The user may leave the page while the request runs, so the screen is watched through a
    // guarded pointer.
    QPointer<FormularioMandadoScreen> self(this);
    const std::optional<MandadoCreado> m = co_await provider_->guardar();
    // The pointer is tested first, since isVisible would touch a destroyed screen. It also stops
    // when the provider returned no errand, or when the screen is hidden and a dialog would appear
    // over something else.
    if (!self || !m || !isVisible()) co_return;
    auto* d = new DialogoMandadoCreado(*m, acciones_.abrirEnlace, window());
    // With a navigator the coroutine waits here until the dialog ends, whichever button closes it.
    if (Navigator* nav = Navigator::navigatorKey()) co_await nav->showDialog(d);
    else {
        // Without a navigator nobody waits for the dialog, so it deletes itself on closing;
        // otherwise it would stay in memory as long as its parent window. The form then remains
        // open.
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
        co_return;
    }
    // Checked again because the wait for the dialog was a second chance for the screen to be
    // destroyed.
    if (!self) co_return;
    // Leaves the form once the dialog is closed, so the same errand is not left on screen to be
    // sent again.
    if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
}
