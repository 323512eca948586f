/*
 * Lays out the finance home and keeps its two pages, expenses and income, in step with one
 * ErpProvider. The constructor builds the app bar, the period chips, the date bar and the stacked
 * pages; after that the provider's changed signal leads to refrescar, which redraws both pages.
 * Tab index and page index are the same number, 0 for "gasto" and 1 for "ingreso", and
 * abrirMovimiento reads it again to choose the type of a new entry. Other screens are pushed on
 * the shared Navigator, while the add button floats over the layout and is placed by resizeEvent.
 */
#include "presentation/screens/erp/erp_dashboard_screen.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/categorias/erp_categoria_detalle_screen.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/widgets/erp_chips_periodo.h"
#include "presentation/screens/erp/widgets/deslizador_pestanas.h"
#include "presentation/screens/erp/widgets/erp_dashboard_tab.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/widgets/erp_fecha_sub_bar.h"
#include "presentation/screens/erp/widgets/erp_group_selector_title.h"
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pestanas.h"

using namespace Qt::StringLiterals;

const QStringList& ErpDashboardScreen::etiquetasChips() { return ErpChipsPeriodo::etiquetas(); }

// The provider is looked up once and kept as a reference, so both it and the container must
// outlive this screen.
ErpDashboardScreen::ErpDashboardScreen(AppContainer& c, QWidget* parent)
    : QWidget(parent), c_(c), erp_(c.get<ErpProvider>()) {
    setObjectName(u"ErpDashboardScreen"_s);
    UiEstilo::paginaOscura(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // App bar: menu, group title, report and point of sale; the tabs under it.
    auto* barra = new QWidget(this);
    barra->setObjectName(u"barraErp"_s);
    barra->setAttribute(Qt::WA_StyledBackground);
    barra->setProperty("appBar", true);
    auto* bc = new QVBoxLayout(barra);
    bc->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, 0);
    auto* fila = new QHBoxLayout;
    QPushButton* menu =
        new UiBotonIcono(AppGlyphs::menu(), u"Menú ERP"_s, QColor::fromRgba(AppPalette::kSlate100), barra);
    menu->setObjectName(u"menuErp"_s);
    fila->addWidget(menu);
    // Stretch 1 gives the title all the spare width, which pushes the report and point of sale
    // buttons to the right edge.
    fila->addWidget(new ErpGroupSelectorTitle(erp_, barra), 1);
    QPushButton* reporte =
        new UiBotonIcono(AppGlyphs::file(), u"Informes y Reportes"_s, QColor::fromRgba(AppPalette::kSlate100), barra);
    reporte->setObjectName(u"informesErp"_s);
    fila->addWidget(reporte);
    connect(reporte, &QPushButton::clicked, this, [this] { (void)ModalExportarReporteErp::show(this, c_); });
    QPushButton* pos =
        new UiBotonIcono(ErpIcono{ErpIconHelper::kVolverPos}.texto(), u"Volver al Punto de Venta (POS)"_s,
                         QColor::fromRgba(AppPalette::kSlate100), barra);
    pos->setObjectName(u"volverPos"_s);
    fila->addWidget(pos);
    bc->addLayout(fila);
    pestanas_ = new UiPestanas(barra);
    pestanas_->setObjectName(u"pestanasErp"_s);
    // The order of the tabs is a rule: the pages are added further down in the same order, and
    // abrirMovimiento takes index 0 as "gasto". Moving one means moving the others.
    pestanas_->addTab(u"GASTOS"_s);
    pestanas_->addTab(u"INGRESOS"_s);
    pestanas_->setExpanding(true);
    pestanas_->setDrawBase(false);
    bc->addWidget(pestanas_);
    raiz->addWidget(barra);
    connect(menu, &QPushButton::clicked, this, &ErpDashboardScreen::abrirMenu);
    connect(pos, &QPushButton::clicked, this, &ErpDashboardScreen::volverAlPos);

    // Body, at most 720 wide on a wide window.
    auto* cuerpo = new QHBoxLayout;
    cuerpo->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, 0);
    columna_ = new QWidget(this);
    auto* col = new QVBoxLayout(columna_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    chips_ = new ErpChipsPeriodo(erp_, columna_);
    col->addWidget(chips_);
    col->addWidget(new ErpFechaSubBar(erp_, columna_));
    paginas_ = new QStackedWidget(columna_);
    // Both tabs receive these same callbacks, so navigation stays in the screen. They capture
    // this, which holds because the tabs are descendants of the screen.
    ErpDashboardTab::Acciones acciones{
        .abrirCategoria =
            [this](const ErpCategoria& cat) { Navigator::navigatorKey()->push(new ErpCategoriaDetalleScreen(c_, cat)); },
        .editarMovimiento = [this](const ErpTransaccion& t) { abrirMovimiento(t); },
        .abrirCartera = [] { Navigator::navigatorKey()->push(ShellRoutes::create(u"ErpCreditosScreen"_s)); },
    };
    paginas_->addWidget(new ErpDashboardTab(erp_, u"gasto"_s, acciones, paginas_));
    paginas_->addWidget(new ErpDashboardTab(erp_, u"ingreso"_s, acciones, paginas_));
    col->addWidget(paginas_, 1);
    // The column has the only non-zero stretch and takes the full width until resizeEvent caps it
    // at 720; beyond that the spare width goes to the two spacers and the column sits in the
    // middle.
    cuerpo->addStretch(0);
    cuerpo->addWidget(columna_, 1);
    cuerpo->addStretch(0);
    raiz->addLayout(cuerpo, 1);
    // Connected once both sides are filled. Each already stands at index 0 from its first added
    // item, so no first synchronisation is needed.
    connect(pestanas_, &QTabBar::currentChanged, paginas_, &QStackedWidget::setCurrentIndex);
    new DeslizadorPestanas(paginas_, pestanas_);

    // The local pointer is needed for setDestacado, since the field is a plain QPushButton. The
    // button is a child of the screen and belongs to no layout, so only resizeEvent positions it.
    auto* anadir = new UiBotonRedondo(AppGlyphs::plus(), u"Añadir Transacción"_s, 58, this);
    anadir->setDestacado(true);
    anadir_ = anadir;
    anadir_->setObjectName(u"anadirTransaccion"_s);
    anadir_->setToolTip(u"Añadir Transacción"_s);
    connect(anadir_, &QPushButton::clicked, this, &ErpDashboardScreen::anadirTransaccion);

    connect(&erp_, &ErpProvider::changed, this, &ErpDashboardScreen::refrescar);
}

// Gives null when i is out of range, because widget(i) is then null and the cast passes it on.
// Callers outside the page loop must check.
ErpDashboardTab* ErpDashboardScreen::tab(int i) const { return qobject_cast<ErpDashboardTab*>(paginas_->widget(i)); }

void ErpDashboardScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // On a narrow window Qt's "no limit" value has to be set again, otherwise a 720 cap from an
    // earlier wide size would remain.
    columna_->setMaximumWidth(Breakpoints::isWide(width()) ? 720 : QWIDGETSIZE_MAX);
    // Measured from the bottom right corner with the button's own size, then raised so that the
    // column does not cover it.
    anadir_->move(width() - anadir_->width() - AppTheme::kSpaceXl, height() - anadir_->height() - AppTheme::kSpaceXl);
    anadir_->raise();
}

// Refreshes the hidden page too, so changing tab needs no reload. The result of tab(i) is used
// unchecked because only ErpDashboardTab pages are ever added to the stack.
void ErpDashboardScreen::refrescar() {
    for (int i = 0; i < paginas_->count(); ++i) tab(i)->refrescar();
}



// Leaves finance mode even when there is nothing to pop. The stack is examined after the mode
// change, so if another screen is on top by then it is not popped by mistake. Keep the pop last,
// as this screen may not survive it.
void ErpDashboardScreen::volverAlPos() {
    c_.get<ActiveEmpleadoProvider>().setModoErp(false);
    Navigator* nav = Navigator::navigatorKey();
    if (nav->top() == this && nav->canPop()) nav->pop();
}

void ErpDashboardScreen::abrirMenu() { ErpDrawer::abrir(c_, this); }

void ErpDashboardScreen::anadirTransaccion() { abrirMovimiento(std::nullopt); }

// An empty aEditar means a new entry, whose type comes from the visible tab: with INGRESOS showing
// the index is 1 and the form opens as "ingreso". The group selected in the provider is passed
// along as the form's context.
void ErpDashboardScreen::abrirMovimiento(std::optional<ErpTransaccion> aEditar) {
    const QString tipo = pestanas_->currentIndex() == 0 ? u"gasto"_s : u"ingreso"_s;
    Navigator::navigatorKey()->push(new ErpTransaccionScreen(c_, aEditar ? aEditar->tipo : tipo, erp_.idGrupoSeleccionado(),
                                                             std::nullopt, std::move(aEditar)));
}

// The chip row owns the highlighted index; the screen keeps no copy that could drift from it.
void ErpDashboardScreen::tocarChip(int indice) { chips_->tocar(indice); }
int ErpDashboardScreen::chipResaltado() const { return chips_->resaltado(); }
