/*
 * Shows the staff credit portfolio held by CreditosProvider, with no state of its own beyond the
 * cards on display. The first show, the refresh button and the pull gesture ask the provider to
 * load, and the search box hands it the query. Its changed signal then runs render(), which
 * rebuilds the cards from the filtered list and calls acomodar() to place them and the floating
 * button; show and resize repeat that placing. The cards' signals open the detail screen or the
 * movement dialog with the employee as copied when the card was built.
 */
#include "presentation/screens/erp/creditos/erp_creditos_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGridLayout>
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
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/creditos/creditos_kpi_header.h"
#include "presentation/screens/erp/creditos/empleado_credito_card.h"
#include "presentation/screens/erp/creditos/erp_credito_detalle_screen.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

// The whole tree must exist before the closing render(), which uses the KPI header, the stack, the
// grid and the floating button.
ErpCreditosScreen::ErpCreditosScreen(AppContainer& container, QWidget* parent) : QWidget(parent), c_(container) {
    setObjectName(u"ErpCreditosScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto& creditos = c_.get<CreditosProvider>();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new AppBarVolver(u"Créditos a Colaboradores"_s, [this] {
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra->columna()->setContentsMargins(8, 8, 12, 8);
    // A long title gives way on a phone instead of widening the window.
    titulo_ = barra->titulo();
    titulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* recargarB = new UiBoton(QString(), UiEstilo::Variante::text, barra);
    recargarB->setObjectName(u"actualizar"_s);
    recargarB->setIcono(AppGlyphs::refresh());
    recargarB->setToolTip(u"Actualizar Cartera"_s);
    recargarB->setAccessibleName(u"Actualizar Cartera"_s);
    UiEstilo::compacto(recargarB);
    recargarB->setFixedSize(40, 40);
    connect(recargarB, &QPushButton::clicked, this, &ErpCreditosScreen::recargar);
    barra->fila()->addWidget(recargarB);
    barra->fila()->insertWidget(1, ErpFormulario::botonMenuErp(this));
    raiz->addWidget(barra);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* fondo = new QWidget(scroll);
    fondo->setProperty("page", true);
    // The ignored width lets the content take the viewport's width instead of insisting on its own
    // minimum; with the horizontal bar off, anything wider would be cut.
    fondo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* col = new QVBoxLayout(fondo);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(12);
    kpi_ = new CreditosKpiHeader(creditos, fondo);
    col->addWidget(kpi_);
    buscar_ = ErpFormulario::buscador(u"Buscar colaborador o teléfono..."_s, fondo);
    // The text goes out untrimmed on each edit; the cards change once the provider emits changed,
    // not from this handler.
    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& t) { c_.get<CreditosProvider>().setSearchQuery(t); });
    col->addWidget(buscar_);
    // The page order is fixed by the index render() picks: 0 is the loading bar, 1 the empty
    // notice, 2 the card grid.
    cuerpo_ = new QStackedWidget(fondo);
    cuerpo_->addWidget(ErpFormulario::barraCarga(cuerpo_));
    QWidget* vacio = ErpFormulario::estadoVacio(u"Sin colaboradores registrados"_s, QString(), cuerpo_, &textoVacio_);
    cuerpo_->addWidget(vacio);
    rejillaW_ = new QWidget(cuerpo_);
    auto* rw = new QVBoxLayout(rejillaW_);
    // The 80 px at the bottom let the last card scroll clear of the floating button.
    rw->setContentsMargins(0, 0, 0, 80);
    rejilla_ = new QGridLayout;
    rejilla_->setSpacing(8);
    rw->addLayout(rejilla_);
    rw->addStretch(1);
    cuerpo_->addWidget(rejillaW_);
    col->addWidget(cuerpo_, 1);
    scroll->setWidget(fondo);
    raiz->addWidget(scroll, 1);
    // Awaits the load, unlike recargar(), so the gesture's task lasts until the portfolio has
    // arrived; without a business id it ends at once.
    pull_ = new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        const std::optional<UserProfile>& p = c_.get<ProfileProvider>().profile();
        const QString id = p ? p->idNegocio.value_or(QString()) : QString();
        CreditosProvider& creditos = c_.get<CreditosProvider>();
        if (!id.isEmpty()) co_await creditos.cargarCartera(id);
    });

    // Belongs to the screen itself and to no layout, so it floats over the scroll area; acomodar()
    // sets its size and position.
    auto* nuevo = new UiBoton(u"Nuevo Movimiento"_s, UiEstilo::Variante::primary, this);
    nuevo->setObjectName(u"nuevoMovimiento"_s);
    nuevo->setIcono(AppGlyphs::plus());
    UiEstilo::tamano(nuevo, UiEstilo::Tamano::large);
    UiEstilo::elevar(nuevo, 2);
    nuevo_ = nuevo;
    connect(nuevo_, &QPushButton::clicked, this, [this] { abrirMovimiento(); });
    connect(&creditos, &CreditosProvider::changed, this, &ErpCreditosScreen::render);
    render();
}

ErpCreditosScreen* ErpCreditosScreen::crear(AppContainer& container, QWidget* parent) {
    return new ErpCreditosScreen(container, parent);
}

// Starts the load and drops the task, as the result comes back through the changed signal. With no
// profile or no business id nothing is requested.
void ErpCreditosScreen::recargar() {
    const std::optional<UserProfile>& p = c_.get<ProfileProvider>().profile();
    const QString id = p ? p->idNegocio.value_or(QString()) : QString();
    if (!id.isEmpty()) c_.get<CreditosProvider>().cargarCartera(id);
}

// Places the widgets at each show but loads just once: abierta_ stops later shows from loading
// again. The zero timer puts the load after the current event, and is dropped if the screen is
// destroyed first.
void ErpCreditosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    acomodar();
    if (abierta_) return;
    abierta_ = true;
    QTimer::singleShot(0, this, &ErpCreditosScreen::recargar);
}

void ErpCreditosScreen::render() {
    CreditosProvider& creditos = c_.get<CreditosProvider>();
    kpi_->render();
    // deleteLater() leaves the old cards alive until control returns to the event loop, in case
    // one of them is still emitting the signal that led here. Hiding them takes them out of view
    // and out of the grid's space meanwhile.
    for (EmpleadoCreditoCard* t : tarjetas_) {
        t->hide();
        t->deleteLater();
    }
    tarjetas_.clear();
    for (const EmpleadoCartera& e : creditos.empleadosFiltrados()) {
        auto* card = new EmpleadoCreditoCard(e, rejillaW_);
        connect(card, &EmpleadoCreditoCard::abrir, this, [this, e] { abrirDetalle(e); });
        connect(card, &EmpleadoCreditoCard::registrarMovimiento, this, [this, e] { abrirMovimiento(e); });
        tarjetas_ << card;
    }
    textoVacio_->setText(creditos.state().searchQuery.trimmed().isEmpty()
                             ? u"No se encontraron colaboradores con créditos o préstamos."_s
                             : u"No se encontraron colaboradores con esa búsqueda."_s);
    // Loading wins over any cards already built, so a reload shows the bar even when the list is
    // not empty.
    cuerpo_->setCurrentIndex(creditos.isLoading() ? 0 : tarjetas_.isEmpty() ? 1 : 2);
    acomodar();
}

// Cards leave the grid before being added again, because the column count may have changed. With
// two columns the card at index 3 goes to row 1, column 1; with one column it goes to row 3,
// column 0.
void ErpCreditosScreen::acomodar() {
    const int columnas = Breakpoints::isWide(width()) ? 2 : 1;
    for (EmpleadoCreditoCard* t : tarjetas_) rejilla_->removeWidget(t);
    for (int i = 0; i < tarjetas_.size(); ++i) rejilla_->addWidget(tarjetas_[i], i / columnas, i % columnas);
    nuevo_->adjustSize();
    // Keeps 20 px from the right and bottom edges: in a 1000 px wide window a 200 px button starts
    // at x = 780. It needs its final size first, hence adjustSize() above.
    nuevo_->move(width() - nuevo_->width() - 20, height() - nuevo_->height() - 20);
    nuevo_->raise();
}

void ErpCreditosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The whole title fits beside the bar's buttons on a phone in the smaller type.
    UiEstilo::rol(titulo_, width() < 480 ? UiEstilo::Rol::subtitle : UiEstilo::Rol::title);
    acomodar();
}

void ErpCreditosScreen::abrirMovimiento(std::optional<EmpleadoCartera> empleado) {
    ModalMovimientoEmpleado::show(this,
                                  {c_.get<CreditosProvider>(), c_.get<ErpProvider>(), c_.get<CortesCajaProvider>(),
                                   c_.get<ProfileProvider>()},
                                  std::move(empleado));
}

void ErpCreditosScreen::abrirDetalle(const EmpleadoCartera& empleado) {
    if (Navigator* nav = Navigator::navigatorKey()) nav->push(new ErpCreditoDetalleScreen(c_, empleado));
}
