/*
 * Shows the finance groups as cards under a consolidated balance, or a starting view when there
 * are none. The provider holds the data and render() rebuilds the column from it on each change
 * signal, so user actions run one way: a button starts a coroutine, which opens a dialog or calls
 * the provider, and the new state comes back through the signal. The coroutines can outlast the
 * screen, so those that go on working after a wait check a guarded pointer first.
 */
#include "presentation/screens/erp/grupos_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_categorias_screen.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/widgets/grupo_catalogo_filter_sheet.h"
#include "presentation/screens/erp/widgets/modal_crear_editar_grupo.h"
#include "presentation/screens/erp/widgets/modal_transferencia_fondos.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/ui/ui_barra_titulo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

GruposScreen::GruposScreen(AppContainer& c, std::function<void()> abrirMenu, QWidget* parent)
    : QWidget(parent), c_(c), abrirMenu_(std::move(abrirMenu)) {
    setObjectName(u"gruposScreen"_s);
    UiEstilo::paginaOscura(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    QPushButton* menu = ErpDrawer::botonMenuOVolver(abrirMenu_, this);
    auto* barra = new UiBarraTitulo(menu, u"Cuentas (Grupos de Negocio)"_s, this);
    barra->setObjectName(u"erpBarra"_s);
    barra->titulo()->setObjectName(u"erpTitulo"_s);
    transferir_ = new UiBotonIcono(ErpIcono{ErpIconHelper::kTransferir}.texto(), u"Transferir entre Cuentas"_s,
                                   AppTheme::dark().text, barra);
    transferir_->setObjectName(u"transferirBarra"_s);
    // QCoro tasks start at once and keep running after the returned object is dropped, so a plain
    // click handler can launch the coroutine without awaiting it.
    connect(transferir_, &QPushButton::clicked, this, [this] { abrirTransferencia(); });
    barra->acciones()->addWidget(transferir_);
    auto* nuevo =
        new UiBotonIcono(ErpIcono{ErpIconHelper::kAgregar}.texto(), u"Nuevo Grupo"_s, AppTheme::dark().text, barra);
    nuevo->setObjectName(u"nuevoGrupo"_s);
    connect(nuevo, &QPushButton::clicked, this, [this] { abrirModalGrupo(); });
    barra->acciones()->addWidget(nuevo);
    raiz->addWidget(barra);
    columna_ = new UiColumnaDesplazable(this);
    raiz->addWidget(columna_, 1);
    // This connection is what redraws the screen after an edit, transfer or deletion. The first
    // render() has to come after columna_ and transferir_ exist, since it uses both.
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, [this] { render(); });
    render();
}

void GruposScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The test takes this screen's own width, which may be less than the window's.
    columna_->setAnchoMaximo(Breakpoints::isWide(width()) ? 720 : 0);
}

QWidget* GruposScreen::vistaVacia(QWidget* parent) {
    auto* v = new QWidget(parent);
    v->setObjectName(u"gruposVacio"_s);
    auto* col = new QVBoxLayout(v);
    col->setSpacing(14);
    // Spare height is shared 1 to 2 between this stretch and the last one, so the block sits above
    // the middle: 300 spare pixels leave 100 on top.
    col->addStretch(1);
    auto* disco =
        new UiIcono(ErpIconHelper::getIcon(u"store"_s).texto(), 42, QColor::fromRgba(AppTheme::kBrightBlue), v);
    disco->setDiscoTenue(84, 40);
    col->addWidget(disco, 0, Qt::AlignHCenter);
    auto* t = UiTexto::linea(u"Centros de Costo (Grupos)"_s, UiEstilo::Rol::title, v);
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    auto* d = UiTexto::linea(
        u"Organiza tus finanzas separando Car Wash, Restaurante, Bar y otros departamentos para controlar "
        "ingresos, gastos y nóminas de forma independiente."_s,
        UiEstilo::Rol::muted, v);
    d->setWordWrap(true);
    d->setAlignment(Qt::AlignCenter);
    col->addWidget(d);
    auto* plantilla = new UiBoton(u"Cargar Plantilla \"Velmora\""_s, UiEstilo::Variante::primary, v);
    plantilla->setMinimumHeight(46);
    plantilla->setObjectName(u"cargarPlantilla"_s);
    connect(plantilla, &QPushButton::clicked, this, [this] { crearPlantilla(); });
    col->addWidget(plantilla);
    auto* crear = new UiBoton(u"+ Crear Grupo Personalizado"_s, UiEstilo::Variante::secondary, v);
    crear->setMinimumHeight(46);
    crear->setObjectName(u"crearGrupoPersonalizado"_s);
    connect(crear, &QPushButton::clicked, this, [this] { abrirModalGrupo(); });
    col->addWidget(crear);
    col->addStretch(2);
    return v;
}

// g is borrowed for the length of this call. The click handlers capture copies of the group or its
// id, which stay valid if the provider's list changes before the click. Object names end in the
// group's id, so the widgets of different cards can be told apart.
QWidget* GruposScreen::tarjetaGrupo(const GrupoNegocio& g, bool variosGrupos, QWidget* parent) {
    const QColor color = ErpIconHelper::parseColor(g.color);
    auto* card = new QFrame(parent);
    card->setObjectName(u"tarjetaGrupo_"_s + g.idGrupo);
    card->setProperty("card", true);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 14, 14, 12);
    auto* fila = new QHBoxLayout;
    auto* disco = new UiIcono(ErpIconHelper::getIcon(g.icono).texto(), 23, color, card);
    disco->setDiscoTenue(46, 40);
    fila->addWidget(disco);
    auto* tv = new QVBoxLayout;
    tv->addWidget(new UiTextoColor(g.nombre, {}, AppTokens::kTextSubtitle, QFont::ExtraBold, card));
    auto* bal =
        new UiTextoColor(u"Balance: "_s + Formato::dinero(g.balance), color, AppTokens::kTextBody, QFont::Bold, card);
    bal->setObjectName(u"balanceGrupo_"_s + g.idGrupo);
    tv->addWidget(bal);
    fila->addLayout(tv, 1);
    auto* editar = new UiBotonIcono(ErpIcono{ErpIconHelper::kEditar}.texto(), u"Editar"_s, AppTheme::dark().text, card);
    editar->setObjectName(u"editarGrupo_"_s + g.idGrupo);
    connect(editar, &QPushButton::clicked, this, [this, g] { abrirModalGrupo(g); });
    fila->addWidget(editar);
    auto* borrar =
        new UiBotonIcono(ErpIcono{ErpIconHelper::kEliminar}.texto(), u"Eliminar"_s, AppTheme::dark().text, card);
    borrar->setObjectName(u"eliminarGrupo_"_s + g.idGrupo);
    connect(borrar, &QPushButton::clicked, this, [this, g] { confirmarEliminarGrupo(g); });
    fila->addWidget(borrar);
    col->addLayout(fila);
    col->addWidget(UiEstilo::divisor(card));
    auto* filaAcciones = new QWidget(card);
    auto* acciones = new FlowLayout(filaAcciones, 6, 4);
    // Adds a small text button to the row of actions. It is created under the card and then moved
    // to filaAcciones, the widget whose layout places it.
    auto accion = [&](const QString& nombre, const QString& t) {
        auto* b = new UiBoton(t, UiEstilo::Variante::text, card);
        b->setObjectName(nombre);
        b->setTamano(UiEstilo::Tamano::small);
        b->setParent(filaAcciones);
        acciones->addWidget(b);
        return b;
    };
    // A group open to the whole catalogue is recognised by its own test, not by the size of its
    // product list; three linked products read "Menú: 3 prods".
    const QString menu = g.todoElCatalogo() ? u"Menú: Todo el catálogo"_s
                                            : u"Menú: "_s + QString::number(g.productosAsociados().size()) + u" prods"_s;
    auto* catalogo = accion(u"catalogoGrupo_"_s + g.idGrupo, menu);
    catalogo->setIcon(ErpIconHelper::icon({ErpIconHelper::kLista}, QColor::fromRgba(AppPalette::kBlue300), 16));
    connect(catalogo, &QPushButton::clicked, this, [this, g] { abrirFiltro(g); });
    int n = 0;
    // The comparison adds 1 or 0, so n counts the categories carrying this group's id. The full
    // category list is walked again for each card.
    for (const ErpCategoria& cat : c_.get<ErpProvider>().categorias()) n += cat.idGrupo == g.idGrupo;
    auto* cats = accion(u"categoriasGrupo_"_s + g.idGrupo, Formato::conteo(n, u"categoría"_s));
    cats->setIcon(ErpIconHelper::icon({ErpIconHelper::kCategorias}, QColor::fromRgba(AppPalette::kBlue300), 16));
    const QString id = g.idGrupo;
    connect(cats, &QPushButton::clicked, this, [this, id] { abrirCategorias(id); });
    // A transfer needs a second group, so a lone group gets no button; render() applies the same
    // flag to the bar and the summary.
    if (variosGrupos) {
        auto* tr = accion(u"transferirGrupo_"_s + g.idGrupo, u"Transferir"_s);
        tr->setIcon(ErpIconHelper::icon({ErpIconHelper::kTransferir}, QColor::fromRgba(AppPalette::kBlue300), 16));
        connect(tr, &QPushButton::clicked, this, [this, id] { abrirTransferencia(id); });
    }
    col->addWidget(filaAcciones);
    return card;
}

// Rebuilds everything below the title bar from the provider's current groups. Cards are made anew
// on each pass, so don't keep pointers to them between calls.
void GruposScreen::render() {
    QVBoxLayout* col = columna_->columna();
    LayoutVaciado::vaciar(col);
    const ErpProvider& erp = c_.get<ErpProvider>();
    const QList<GrupoNegocio>& grupos = erp.grupos();
    const bool varios = grupos.size() >= 2;
    // Set before the early return below, so the bar's button also disappears when no group is
    // left.
    transferir_->setVisible(varios);
    QWidget* w = columna_->contenido();
    if (grupos.isEmpty()) {
        col->addWidget(vistaVacia(w), 1);
        return;
    }
    // Each balance is rounded to whole cents before adding, so binary fractions don't pile up: 0.1
    // and 0.2 become 10 and 20, and the sum of 30 cents goes back to 0.30.
    qint64 centavos = 0;
    for (const GrupoNegocio& g : grupos) centavos += std::llround(g.balance * 100.0);
    auto* resumen = new QFrame(w);
    resumen->setObjectName(u"resumenGrupos"_s);
    resumen->setProperty("card", true);
    resumen->setProperty("tone", u"primary"_s);
    auto* rc = new QVBoxLayout(resumen);
    rc->addWidget(new UiTextoColor(u"Balance Consolidado Total"_s, QColor::fromRgba(AppPalette::kSlate300),
                                   AppTokens::kTextBody, QFont::Bold, resumen));
    auto* total = new UiTexto(Formato::dinero(static_cast<double>(centavos) / 100.0), UiEstilo::Rol::display, resumen);
    total->setObjectName(u"balanceConsolidado"_s);
    rc->addWidget(total);
    if (varios) {
        auto* b = new UiBoton(u"Transferir entre Cuentas"_s, UiEstilo::Variante::secondary, resumen);
        b->setMinimumHeight(46);
        b->setObjectName(u"transferirResumen"_s);
        connect(b, &QPushButton::clicked, this, [this] { abrirTransferencia(); });
        rc->addWidget(b, 0, Qt::AlignLeft);
    }
    col->addWidget(resumen);
    col->addWidget(new UiTexto(u"CENTROS DE COSTO ACTIVOS"_s, UiEstilo::Rol::overline, w));
    for (const GrupoNegocio& g : grupos) col->addWidget(tarjetaGrupo(g, varios, w));
    col->addStretch(1);
}

// Creating a group takes two steps, the editor and then the catalogue sheet for the group it
// returned; editing an existing one stops after the first.
QCoro::Task<> GruposScreen::abrirModalGrupo(std::optional<GrupoNegocio> grupo) {
    QPointer<GruposScreen> self(this);
    const bool nuevo = !grupo;
    const std::optional<GrupoNegocio> guardado = co_await ModalCrearEditarGrupo::show(this, c_, std::move(grupo));
    // The screen may be destroyed while the dialog is open, so self is tested before this or c_ is
    // used again. An editor that returns no group also ends the sequence here.
    if (!self || !guardado || !nuevo) co_return;
    co_await GrupoCatalogoFilterSheet::show(this, c_, *guardado);
}

// grupo is taken by value so that it lives in the coroutine: the card that started it can be
// rebuilt while the question is open, and the id and name are still needed afterwards.
QCoro::Task<> GruposScreen::confirmarEliminarGrupo(GrupoNegocio grupo) {
    QPointer<GruposScreen> self(this);
    const QString titulo = u"¿Eliminar grupo \""_s + grupo.nombre + u"\"?"_s;
    const QString texto = u"Las categorías vinculadas a este grupo no se borrarán; pasarán a estado \"General / Sin Grupo\"."_s;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, titulo, texto);
    if (!self || !si) co_return;
    // The click handler doesn't await this task, so an exception allowed to escape would go
    // unreported. If the screen disappears during the deletion, the deletion isn't undone; just
    // the message is dropped.
    try {
        co_await c_.get<ErpProvider>().eliminarGrupo(grupo.idGrupo);
        if (self) FloatingMessages::success(u"Grupo \""_s + grupo.nombre + u"\" eliminado."_s, 4000);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error: "_s + errorText(e), 4000);
    }
}

// Draws nothing itself: the starting view gives way to the cards when the provider signals a
// change.
QCoro::Task<> GruposScreen::crearPlantilla() {
    QPointer<GruposScreen> self(this);
    try {
        co_await c_.get<ErpProvider>().inicializarDefaults();
        if (self) FloatingMessages::success(u"Plantilla de Velmora configurada con éxito."_s, 4000);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al crear plantilla: "_s + errorText(e), 4000);
    }
}

// The bar and the summary give no origin; a card passes its own id as the source.
QCoro::Task<> GruposScreen::abrirTransferencia(std::optional<QString> origen) {
    co_await ModalTransferenciaFondos::show(this, c_, std::move(origen));
}

QCoro::Task<> GruposScreen::abrirFiltro(GrupoNegocio grupo) { co_await GrupoCatalogoFilterSheet::show(this, c_, std::move(grupo)); }

// The menu callback is passed on as a copy, so this screen still has it for the next time a
// category list is opened.
void GruposScreen::abrirCategorias(const QString& idGrupo) {
    Navigator::navigatorKey()->push(new ErpCategoriasScreen(c_, idGrupo, abrirMenu_));
}
