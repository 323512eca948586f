/*
 * Builds the staff page: an app bar with the cost centre picker and three tabs, a stack of pages
 * underneath, and a floating button that adds an employee. The business and user ids are read from
 * the profile once, in the constructor, and handed to the tabs. Data is not passed through the
 * screen: it tells the shared providers to reload, and the cost centre label follows
 * ErpProvider::changed. A tab change drives both the visible page and the floating button, so the
 * order of tabs and pages must agree. The first show starts the loading; later ones only place the
 * button again.
 */
#include "presentation/screens/erp/personal/erp_personal_screen.h"
#include "presentation/widgets/ui/ui_estilo.h"

#include <QtWidgets/QHBoxLayout>

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/erp/creditos/personal_creditos_tab.h"
#include "presentation/screens/erp/personal/nominas_list_tab.h"
#include "presentation/screens/erp/personal/personal_list_tab.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"
#include "presentation/utils/erp_icon_helper.h"

#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_pestanas.h"

using namespace Qt::StringLiterals;

// Builds the widgets in dependency order: the bar and its tabs, the pages, then the floating
// button. Nothing is loaded here; that waits for the first showEvent().
ErpPersonalScreen::ErpPersonalScreen(AppContainer& container, QWidget* parent) : QWidget(parent), c_(container) {
    setObjectName(u"ErpPersonalScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    // Without a profile, or with one that has no business, the id stays empty and recargarDatos()
    // does nothing. The ids are not read again, so a change of profile needs a new screen.
    idNegocio_ = perfil ? perfil->idNegocio.value_or(QString()) : QString();
    idUsuario_ = perfil ? perfil->id : QString();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new AppBarVolver(u"Personal y Nóminas"_s, [this] {
        // The navigator may be absent, and the page may be the only one on its stack; in both
        // cases the back button does nothing.
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    // A long title gives way on a phone instead of widening the window.
    barra->titulo()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulo_ = barra->titulo();
    barra->columna()->setContentsMargins(8, 8, 12, 0);
    // "Centro: …" under the title opens the group-context picker.
    centro_ = new QPushButton(barra);
    centro_->setObjectName(u"centroCostos"_s);
    centro_->setCursor(Qt::PointingHandCursor);
    centro_->setFlat(true);
    // Right-to-left layout puts the drop-down icon after the text instead of before it.
    centro_->setLayoutDirection(Qt::RightToLeft);
    centro_->setIcon(ErpIconHelper::icon({ErpIconHelper::kDesplegar}, QColor(AppPalette::kSlate500), 12));
    centro_->setIconSize(QSize(12, 12));
    UiEstilo::variante(centro_, UiEstilo::Variante::text);
    UiEstilo::tamano(centro_, UiEstilo::Tamano::small);
    // The picker's result is dropped on purpose: a new choice reaches the label through
    // ErpProvider::changed, connected at the end of the constructor.
    connect(centro_, &QPushButton::clicked, this, [this] { (void)ModalSelectorGrupo::show(this, c_.get<ErpProvider>()); });
    // Under the title, past the bar's back button.
    auto* filaCentro = new QHBoxLayout;
    filaCentro->setContentsMargins(52, 0, 0, 0);
    filaCentro->addWidget(centro_, 0, Qt::AlignLeft);
    filaCentro->addStretch(1);
    barra->columna()->addLayout(filaCentro);
    auto* centroB = new QToolButton(barra);
    centroB->setObjectName(u"centroCostosBoton"_s);
    centroB->setIcon(ErpIconHelper::icon({ErpIconHelper::kSelectorCuenta}, QColor(AppPalette::kGray700), 20));
    centroB->setToolTip(u"Centro de Costos / Sucursal"_s);
    centroB->setAccessibleName(u"Centro de Costos / Sucursal"_s);
    centroB->setFixedSize(40, 40);
    connect(centroB, &QToolButton::clicked, this, [this] { (void)ModalSelectorGrupo::show(this, c_.get<ErpProvider>()); });
    barra->fila()->addWidget(centroB);
    auto* recargar = new QToolButton(barra);
    recargar->setObjectName(u"actualizar"_s);
    recargar->setIcon(ErpIconHelper::icon({ErpIconHelper::kRecargar}, QColor(AppPalette::kGray700), 20));
    recargar->setToolTip(u"Actualizar Datos"_s);
    recargar->setAccessibleName(u"Actualizar Datos"_s);
    recargar->setFixedSize(40, 40);
    connect(recargar, &QToolButton::clicked, this, &ErpPersonalScreen::recargarDatos);
    barra->fila()->addWidget(recargar);
    tabs_ = new UiPestanas(barra);
    tabs_->setObjectName(u"tabs"_s);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(true);
    tabs_->setElideMode(Qt::ElideRight);  // three tabs fit a phone without widening it
    tabs_->addTab(u"Plantilla"_s);
    tabs_->addTab(u"Nóminas"_s);
    tabs_->addTab(u"Préstamos"_s);
    barra->columna()->addWidget(tabs_);
    // Inserted at index 1, so the menu button lands right after the row's first item although the
    // other buttons were added earlier.
    barra->fila()->insertWidget(1, ErpFormulario::botonMenuErp(this));
    raiz->addWidget(barra);

    paginas_ = new QStackedWidget(this);
    plantilla_ = new PersonalListTab(c_, idNegocio_, idUsuario_, paginas_);
    connect(plantilla_, &PersonalListTab::nuevoColaborador, this, &ErpPersonalScreen::nuevoColaborador);
    nominasTab_ = new NominasListTab(c_, idNegocio_, paginas_);
    // Pages are added in the order of the tabs: 0 Plantilla, 1 Nóminas, 2 Préstamos. The tab index
    // is used directly as the page index, so a new tab needs its page at the same position.
    paginas_->addWidget(plantilla_);
    paginas_->addWidget(nominasTab_);
    paginas_->addWidget(new PersonalCreditosTab(c_, idNegocio_, paginas_));
    raiz->addWidget(paginas_, 1);
    // Connected after the tabs were added, because QTabBar already emits currentChanged for its
    // first tab, when paginas_ did not exist yet. The handler also reaches nuevo_ through
    // colocarBoton(), so the current tab must not change before that button is created below.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        paginas_->setCurrentIndex(i);
        colocarBoton();
    });

    // Child of the screen and in no layout, so it floats over the pages; colocarBoton() gives it
    // its place.
    auto* nuevo = new UiBoton(u"Nuevo Colaborador"_s, UiEstilo::Variante::primary, this);
    nuevo->setIcono(AppGlyphs::plus());
    UiEstilo::elevar(nuevo, 2);
    nuevo_ = nuevo;
    nuevo_->setObjectName(u"nuevoColaborador"_s);
    nuevo_->setFixedHeight(48);
    connect(nuevo_, &QPushButton::clicked, this, &ErpPersonalScreen::nuevoColaborador);
    // Called once for the initial text and again on each change of the console's data, so the
    // label keeps naming the active group.
    auto titulo = [this] { centro_->setText(u"Centro: "_s + c_.get<ErpProvider>().nombreGrupoActivo()); };
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, titulo);
    titulo();
}

ErpPersonalScreen* ErpPersonalScreen::crear(AppContainer& container, QWidget* parent) {
    return new ErpPersonalScreen(container, parent);
}

// Goes through the tab bar rather than the stack, so that currentChanged also switches the page
// and updates the floating button. Asking for the tab already shown changes nothing.
void ErpPersonalScreen::setTab(int indice) { tabs_->setCurrentIndex(indice); }

// Starts the four loads without waiting for any of them, so nothing here may count on the order in
// which they finish. The views update from the providers. Also run by the bar's refresh button.
void ErpPersonalScreen::recargarDatos() {
    if (idNegocio_.isEmpty()) return;
    c_.get<EmpleadosProvider>().cargarEmpleados(idNegocio_);
    c_.get<NominasProvider>().cargarNominas(idNegocio_);
    c_.get<CreditosProvider>().cargarCartera(idNegocio_);
    c_.get<ErpProvider>().cargarDatos(idNegocio_, true);
}

// The employee sheet without an employee, not awaited: the list follows EmpleadosProvider.
void ErpPersonalScreen::nuevoColaborador() { EmpleadoFormSheet::abrir(EmpleadoFormSheet::serviciosDe(c_), nullptr); }

// The button is placed on each show, but the data is loaded on the first one only; after that the
// user reloads it with the refresh button.
void ErpPersonalScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    colocarBoton();
    if (abierta_) return;
    // Set before the load is scheduled, so hiding and showing the page again cannot queue a second
    // one.
    abierta_ = true;
    // Zero delay lets the show event finish before the loads begin. With the screen as context
    // object, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, &ErpPersonalScreen::recargarDatos);
}

// Keeps the button 20 px from the right and bottom edges, and visible on the Plantilla tab only.
// In a 400 x 800 screen a button of 180 x 48 goes to x = 400 - 180 - 20 = 200 and y = 800 - 48 -
// 20 = 732. Needed after a change of tab or size, since no layout does it.
void ErpPersonalScreen::colocarBoton() {
    nuevo_->setVisible(tabs_->currentIndex() == 0);
    // Must come before the move, which subtracts the button's own width and height.
    nuevo_->adjustSize();
    nuevo_->move(width() - nuevo_->width() - 20, height() - nuevo_->height() - 20);
    // Keeps the button above the stacked pages, which are its siblings and cover the same area.
    nuevo_->raise();
}

// Picks the title's type by width, 479 px still being small and 480 px large, then moves the
// button to the corner of the new size.
void ErpPersonalScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The whole title fits beside the bar's buttons on a phone in the smaller type.
    UiEstilo::rol(titulo_, width() < 480 ? UiEstilo::Rol::subtitle : UiEstilo::Rol::title);
    colocarBoton();
}
