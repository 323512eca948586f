/*
 * Builds the list page of recurring payments and keeps it in step with the shared providers. The
 * frame is created once in the constructor; after that render() rewrites the counters, chips,
 * cards and visible page from what PagosHabitualesProvider holds. Input goes the other way: search
 * text, chip and group are handed to the provider as filters, and its changed signal brings
 * control back to render(). The first show starts the loads, which need the business id of the
 * profile. Settling and editing open dialogs that receive the same providers, while deletion waits
 * for a confirmation.
 */
#include "presentation/screens/erp/pagos_habituales/erp_pagos_habituales_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/pagos_habituales/modal_ejecutar_pago_habitual.h"
#include "presentation/screens/erp/pagos_habituales/modal_pago_habitual_form.h"
#include "presentation/screens/erp/pagos_habituales/pago_habitual_card.h"
#include "presentation/screens/erp/pagos_habituales/pagos_habituales_kpi_header.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

// The signals that lead to render() are connected, and the first render made, only after every
// widget it reads exists. The providers are held as references, so they have to outlive the
// screen.
ErpPagosHabitualesScreen::ErpPagosHabitualesScreen(PagosHabitualesProvider& pagos, ErpProvider& erp,
                                                   ProveedoresProvider& proveedores, ProfileProvider& perfil,
                                                   QWidget* parent)
    : QWidget(parent), pagos_(pagos), erp_(erp), proveedores_(proveedores), perfil_(perfil) {
    setObjectName(u"ErpPagosHabitualesScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new AppBarVolver(u"Pagos Habituales"_s, [this] {
        // Without a navigator, or with no page to go back to, the button does nothing.
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra->columna()->setContentsMargins(8, 8, 12, 8);
    centro_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate500), barra);
    centro_->setObjectName(u"centroCostos"_s);
    UiEstilo::fuente(centro_, 12);
    centro_->setContentsMargins(52, 0, 0, 0);
    barra->columna()->addWidget(centro_);
    auto* centroB = new UiBoton(QString(), UiEstilo::Variante::text, barra);
    centroB->setObjectName(u"centroCostosBoton"_s);
    centroB->setIcono(ErpIcono{ErpIconHelper::kSelectorCuenta}.texto());
    centroB->setToolTip(u"Filtrar Centro de Costos"_s);
    centroB->setAccessibleName(u"Filtrar Centro de Costos"_s);
    UiEstilo::compacto(centroB);
    centroB->setFixedSize(40, 40);
    // The task is dropped on purpose: a newly chosen group comes back through
    // ErpProvider::changed, connected further down, not as a result here.
    connect(centroB, &QPushButton::clicked, this, [this] { (void)ModalSelectorGrupo::show(this, erp_); });
    barra->fila()->addWidget(centroB);
    auto* recargar = new UiBoton(QString(), UiEstilo::Variante::text, barra);
    recargar->setObjectName(u"actualizar"_s);
    recargar->setIcono(AppGlyphs::refresh());
    recargar->setToolTip(u"Actualizar"_s);
    recargar->setAccessibleName(u"Actualizar"_s);
    UiEstilo::compacto(recargar);
    recargar->setFixedSize(40, 40);
    connect(recargar, &QPushButton::clicked, this, &ErpPagosHabitualesScreen::recargarDatos);
    barra->fila()->addWidget(recargar);
    barra->fila()->insertWidget(1, ErpFormulario::botonMenuErp(this));
    raiz->addWidget(barra);

    auto* scroll = new UiColumnaDesplazable(this);
    scroll->setAnchoSegunVentana();
    scroll->columna()->setContentsMargins(16, 14, 16, 16);
    QVBoxLayout* col = scroll->columna();
    kpi_ = new PagosHabitualesKpiHeader(pagos_, scroll->contenido());
    col->addWidget(kpi_);
    buscar_ = ErpFormulario::buscador(u"Buscar por servicio, categoría o proveedor..."_s, scroll->contenido());
    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& t) { pagos_.setBusqueda(t); });
    col->addWidget(buscar_);
    // The chips sit in a row of fixed height that scrolls sideways with both bars hidden, so a
    // narrow window does not squeeze or wrap them.
    auto* chipsScroll = new QScrollArea(scroll->contenido());
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setFixedHeight(40);
    auto* chips = new QWidget(chipsScroll);
    chips->setObjectName(u"chips"_s);
    filaChips_ = new QHBoxLayout(chips);
    filaChips_->setContentsMargins(0, 0, 0, 0);
    filaChips_->setSpacing(6);
    // The stretch stays the last item and pushes the chips to the left; render() inserts in front
    // of it.
    filaChips_->addStretch(1);
    chipsScroll->setWidget(chips);
    col->addWidget(chipsScroll);

    cuerpo_ = new QStackedWidget(scroll->contenido());
    // The order of insertion fixes the indexes that render() uses: 0 is the loading bar, 1 the
    // empty state, 2 the list of cards.
    cuerpo_->addWidget(ErpFormulario::barraCarga(cuerpo_));
    QWidget* vacio = ErpFormulario::estadoVacio(u"No hay pagos habituales"_s, QString(), cuerpo_, &textoVacio_);
    cuerpo_->addWidget(vacio);
    auto* conLista = new QWidget(cuerpo_);
    lista_ = new QVBoxLayout(conLista);
    // The bottom margin leaves room below the last card, where the floating button lies over the
    // page.
    lista_->setContentsMargins(0, 0, 0, 80);
    lista_->setSpacing(10);
    lista_->addStretch(1);
    cuerpo_->addWidget(conLista);
    col->addWidget(cuerpo_, 1);
    raiz->addWidget(scroll, 1);
    // The indicator ends at once; the loads go on by themselves.
    pull_ = new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        recargarDatos();
        co_return;
    });

    // Child of the screen itself and in no layout, so that it floats over the scroll area;
    // resizeEvent() places it.
    auto* nuevo = new UiBoton(u"Nuevo Pago Habitual"_s, UiEstilo::Variante::primary, this);
    nuevo->setObjectName(u"nuevoPagoHabitual"_s);
    nuevo->setIcono(AppGlyphs::plus());
    UiEstilo::tamano(nuevo, UiEstilo::Tamano::large);
    UiEstilo::elevar(nuevo, 2);
    nuevo_ = nuevo;
    connect(nuevo_, &QPushButton::clicked, this, [this] { abrirFormulario(); });

    connect(&pagos_, &PagosHabitualesProvider::changed, this, &ErpPagosHabitualesScreen::render);
    // The console's group narrows the list; the holder notifies only when it changes.
    connect(&erp_, &ErpProvider::changed, this, [this] {
        pagos_.setFiltroGrupo(erp_.idGrupoSeleccionado());
        render();
    });
    connect(&perfil_, &ProfileProvider::changed, this, &ErpPagosHabitualesScreen::render);
    // The signal only reports later changes, so the group already selected has to be applied by
    // hand before the first render.
    pagos_.setFiltroGrupo(erp_.idGrupoSeleccionado());
    render();
}

ErpPagosHabitualesScreen* ErpPagosHabitualesScreen::crear(AppContainer& c, QWidget* parent) {
    return new ErpPagosHabitualesScreen(c.get<PagosHabitualesProvider>(), c.get<ErpProvider>(),
                                        c.get<ProveedoresProvider>(), c.get<ProfileProvider>(), parent);
}

// Empty when there is no profile yet or the profile has no business; callers take an empty id as
// "nothing to load".
QString ErpPagosHabitualesScreen::idNegocio() const {
    const std::optional<UserProfile>& p = perfil_.profile();
    return p ? p->idNegocio.value_or(QString()) : QString();
}

// Starts the three sources the page and its dialogs draw on: payments, ERP data and suppliers. It
// returns without waiting for results; those of the payments and the ERP data arrive through the
// changed signals. Without a business id it starts nothing.
void ErpPagosHabitualesScreen::recargarDatos() {
    const QString id = idNegocio();
    if (id.isEmpty()) return;
    pagos_.cargarPagos(id);
    erp_.cargarDatos(id, true);
    proveedores_.startEscuchaProveedores(id);
}

void ErpPagosHabitualesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page is shown again each time it is uncovered, but the search reset and the load belong to
    // the first show only. Later reloads come from the button or the pull gesture.
    if (abierta_) return;
    abierta_ = true;
    pagos_.setBusqueda(QString());  // the field starts empty: so does the search
    // Runs once control is back in the event loop, so the load does not start inside the show
    // event.
    QTimer::singleShot(0, this, &ErpPagosHabitualesScreen::recargarDatos);
}

QStringList ErpPagosHabitualesScreen::chips() const {
    QStringList out;
    for (QPushButton* b : botonesChips_) out << b->text();
    return out;
}

// Chips and cards are thrown away and built anew on each call, so no state may be kept in them:
// whatever must survive belongs in the providers or in the fixed widgets. It runs on each change
// of the three connected providers.
void ErpPagosHabitualesScreen::render() {
    centro_->setText(u"Centro: "_s + erp_.nombreGrupoActivo());
    kpi_->render();

    struct Chip {
        QString clave, etiqueta;
        QRgb color, fondo;
        bool ver;
    };
    const QRgb azul = AppTheme::kPrimaryBlue, azulF = AppPalette::kBlue50;
    const QList<Chip> lista{
        {u"todos"_s, u"Todos (%1)"_s.arg(pagos_.pagos().size()), azul, azulF, true},
        {u"vencidos"_s, u"Vencidos (%1)"_s.arg(pagos_.countVencidos()), AppTheme::kDanger, AppPalette::kRed50, pagos_.countVencidos() > 0},
        {u"por_vencer"_s, u"Por vencer (%1)"_s.arg(pagos_.countPorVencer()), AppPalette::kAmber700, AppPalette::kAmber50,
         pagos_.countPorVencer() > 0},
        {u"al_dia"_s, u"Al día (%1)"_s.arg(pagos_.countAlDia()), AppTheme::kSuccess, AppPalette::kGreen50, true},
        {u"gastos"_s, u"Gastos"_s, azul, azulF, true},
        {u"ingresos"_s, u"Ingresos"_s, azul, azulF, true},
        {u"inactivos"_s, u"Pausados (%1)"_s.arg(pagos_.countInactivos()), azul, azulF, pagos_.countInactivos() > 0},
    };
    // Deletion is deferred because this may run from a chip's own click: the click sets the
    // filter, and the provider's signal leads back here while that button is still emitting.
    for (QPushButton* b : botonesChips_) b->deleteLater();
    botonesChips_.clear();
    for (const Chip& c : lista) {
        if (!c.ver) continue;
        auto* b = new UiChipFiltro(c.etiqueta, filaChips_->parentWidget());
        b->setObjectName(u"chip_"_s + c.clave);
        const bool sel = pagos_.filtroTipo() == c.clave;
        b->setChecked(sel);
        // The chosen chip in its filter's colour.
        if (sel) UiEstilo::colorContorno(b, QColor::fromRgba(c.color));
        // The handler needs its own copy of the key, since the list of chips is local and gone
        // when the click comes.
        const QString clave = c.clave;
        connect(b, &QPushButton::clicked, this, [this, clave] { pagos_.setFiltroTipo(clave); });
        // Inserting at count minus one keeps the stretch last: with only the stretch the count is
        // 1 and the first chip goes to 0, the next to 1, so the order of the list is kept.
        filaChips_->insertWidget(filaChips_->count() - 1, b);
        botonesChips_ << b;
    }

    // Hidden at once so that old cards do not show beside the new ones, and deleted later because
    // one of them may be the sender of the signal being handled.
    for (PagoHabitualCard* t : tarjetas_) {
        t->hide();
        t->deleteLater();
    }
    tarjetas_.clear();
    const QList<PagoHabitual> filtrados = pagos_.pagosFiltrados();
    for (const PagoHabitual& p : filtrados) {
        auto* card = new PagoHabitualCard(p, lista_->parentWidget());
        // Each handler captures the payment by value: the filtered list ends with this call, while
        // the card lives until the next render. The dialogs thus work on the payment as it was
        // when the card was drawn.
        connect(card, &PagoHabitualCard::pagar, this, [this, p] {
            ModalEjecutarPagoHabitual::show(this, {pagos_, erp_, perfil_}, p);
        });
        connect(card, &PagoHabitualCard::editar, this, [this, p] { abrirFormulario(p); });
        connect(card, &PagoHabitualCard::alternar, this, [this, p] {
            pagos_.toggleActivo(p);  // a failure only leaves its diagnostic line
        });
        connect(card, &PagoHabitualCard::eliminar, this, [this, p] { confirmarEliminar(p); });
        lista_->insertWidget(lista_->count() - 1, card);
        tarjetas_ << card;
    }
    // Tells an empty result of a search or chip from a business that has nothing registered, which
    // gets the introductory text instead.
    const bool filtrando = !buscar_->text().isEmpty() || pagos_.filtroTipo() != u"todos";
    textoVacio_->setText(filtrando ? u"No se encontraron resultados con los filtros actuales."_s
                                   : u"Registra tus gastos fijos (renta, CFE, internet, software) para prever tus desembolsos periódicos."_s);
    // The loading bar shows only while there is nothing at all to display; a reload over existing
    // payments leaves the cards in view. The empty state depends on the filtered list, so a search
    // without matches also leads to page 1.
    cuerpo_->setCurrentIndex(pagos_.isLoading() && pagos_.pagos().isEmpty() ? 0 : filtrados.isEmpty() ? 1 : 2);
}

void ErpPagosHabitualesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size is settled first because the position is computed from it: on a page 400 wide a
    // button of 180 starts at x = 200, 20 from the right edge. Raising it keeps it above the
    // scroll area.
    nuevo_->adjustSize();
    nuevo_->move(width() - nuevo_->width() - 20, height() - nuevo_->height() - 20);
    nuevo_->raise();
}

void ErpPagosHabitualesScreen::abrirFormulario(std::optional<PagoHabitual> pago) {
    // An existing payment keeps its own business; a new one takes that of the profile. The id is
    // read before the payment is moved into the call.
    const QString id = pago ? pago->idNegocio : idNegocio();
    ModalPagoHabitualForm::show(this, {pagos_, erp_, proveedores_, perfil_}, id, std::move(pago));
}

void ErpPagosHabitualesScreen::abrirPago(const PagoHabitual& pago) {
    ModalEjecutarPagoHabitual::show(this, {pagos_, erp_, perfil_}, pago);
}

// The payment is taken by value because the coroutine goes on after the caller has returned, when
// a reference to the card's data could be gone.
QCoro::Task<> ErpPagosHabitualesScreen::confirmarEliminar(PagoHabitual pago) {
    QPointer<ErpPagosHabitualesScreen> self(this);
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"Eliminar Pago Habitual"_s,
        u"¿Estás seguro de eliminar \""_s + pago.nombre +
            u"\"? Esta acción borrará la plantilla programada pero conservará los egresos ya asentados en el ERP."_s);
    // The screen may have been destroyed while the question was open, so the guard is tested
    // before any member is used.
    if (!self || !si) co_return;
    try {
        co_await pagos_.eliminarPagoHabitual(pago.idPagoHabitual, pago.idNegocio);
    } catch (...) {
        // Only the holder's diagnostic line: the card stays.
    }
}
