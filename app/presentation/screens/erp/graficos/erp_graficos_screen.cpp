/*
 * Lays out the charts page once and from then on only feeds it new figures. Data takes one path:
 * sincronizarDatos asks ErpProvider to load, its changed signal runs refrescar, and refrescar has
 * ErpGraficosProvider work from that data before handing it to the charts. The group title, period
 * chips and date bar are given the same ErpProvider, so the page shares its state with them
 * instead of keeping a copy. The first show, the reload button and a pull on the list all go
 * through sincronizarDatos.
 */
#include "presentation/screens/erp/graficos/erp_graficos_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_graficos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/erp/graficos/grafica_comparativa_grupos.h"
#include "presentation/screens/erp/graficos/grafica_metodos_pago.h"
#include "presentation/screens/erp/graficos/graficos_kpi_summary.h"
#include "presentation/screens/erp/widgets/erp_chips_periodo.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/widgets/erp_fecha_sub_bar.h"
#include "presentation/screens/erp/widgets/erp_group_selector_title.h"
#include "presentation/screens/erp/widgets/grafica_tendencia_flujo.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

// Keeps references to the container and its two providers, which must therefore outlive the
// screen.
ErpGraficosScreen::ErpGraficosScreen(AppContainer& c, QWidget* parent)
    : QWidget(parent), c_(c), erp_(c.get<ErpProvider>()), graficos_(c.get<ErpGraficosProvider>()) {
    setObjectName(u"ErpGraficosScreen"_s);
    UiEstilo::paginaOscura(this);
    UiEstilo::temaOscuro(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new QWidget(this);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    QPushButton* menu =
        new UiBotonIcono(AppGlyphs::menu(), u"Menú ERP"_s, QColor::fromRgba(AppPalette::kSlate100), barra);
    fila->addWidget(menu);
    fila->addWidget(new ErpGroupSelectorTitle(erp_, barra), 1);
    recargar_ = new UiBotonIcono(AppGlyphs::refresh(), u"Recargar"_s, QColor::fromRgba(AppPalette::kSlate100), barra);
    recargar_->setObjectName(u"recargarGraficos"_s);
    // A layout inside the button centres the spinner on it, so the spinner can take the glyph's
    // place without moving the bar.
    auto* capa = new QHBoxLayout(recargar_);
    capa->setContentsMargins(0, 0, 0, 0);
    spinner_ = AuthWidgets::spinner(recargar_, 20);
    capa->addWidget(spinner_, 0, Qt::AlignCenter);
    fila->addWidget(recargar_);
    raiz->addWidget(barra);
    connect(menu, &QPushButton::clicked, this, [this] { ErpDrawer::abrir(c_, this); });
    connect(recargar_, &QPushButton::clicked, this, [this] { sincronizarDatos(true); });

    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(area->verticalScrollBar(), "thin", true);
    auto* cuerpo = new QWidget(area);
    cuerpo->setObjectName(u"cuerpoGraficos"_s);
    auto* centro = new QHBoxLayout(cuerpo);
    centro->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceM, AppTheme::kSpaceXl);
    auto* columna = new QWidget(cuerpo);
    // Keeps the charts readable on a wide window: beyond 720 px the column stops growing.
    columna->setMaximumWidth(720);
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceM);
    pestanas_ = new ErpChipsPeriodo(erp_, columna);
    col->addWidget(pestanas_);
    col->addWidget(new ErpFechaSubBar(erp_, columna));
    kpis_ = new GraficosKpiSummary(columna);
    col->addWidget(kpis_);
    tendencia_ = new GraficaTendenciaFlujo(columna);
    col->addWidget(tendencia_);
    comparativa_ = new GraficaComparativaGrupos(columna);
    col->addWidget(comparativa_);
    metodos_ = new GraficaMetodosPago(columna);
    col->addWidget(metodos_);
    col->addStretch();
    centro->addWidget(columna, 1);
    area->setWidget(cuerpo);
    raiz->addWidget(area, 1);
    // The coroutine finishes as soon as the load is started, not when the data arrives; the
    // spinner in the bar shows the progress.
    new PullToRefresh(area, [this]() -> QCoro::Task<> {
        sincronizarDatos(true);
        co_return;
    });

    // Must stay at the end: refrescar writes to the button, the spinner and the charts, whose
    // pointers are null until they are built above. The direct call shows what the provider
    // already holds, without waiting for a signal.
    connect(&erp_, &ErpProvider::changed, this, &ErpGraficosScreen::refrescar);
    refrescar();
}

// Starts the load on the first show only; coming back to the page does not repeat it. The flag is
// set before the timer, so a second show cannot queue another load. The zero timer lets the show
// event finish first, and `this` as its context drops the call if the screen is destroyed
// meanwhile.
void ErpGraficosScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (sincronizado_) return;
    sincronizado_ = true;
    QTimer::singleShot(0, this, [this] { sincronizarDatos(false); });
}

// Does nothing without a profile that names a business. The load is not awaited: its outcome
// reaches the page through ErpProvider's changed signal.
void ErpGraficosScreen::sincronizarDatos(bool force) {
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) return;
    (void)erp_.cargarDatos(*perfil->idNegocio, force);
}

void ErpGraficosScreen::refrescar() {
    // Comes first because the charts below read from `graficos_`; in another order they would show
    // the previous figures.
    graficos_.actualizarDesdeErp(erp_);
    const bool cargando = erp_.state().status == ErpStatus::loading;
    recargar_->setEnabled(!cargando);
    // The glyph is cleared while loading so that it does not show beneath the spinner.
    recargar_->setText(cargando ? QString() : AppGlyphs::refresh());
    spinner_->setVisible(cargando);
    kpis_->mostrar(graficos_);
    tendencia_->setPuntos(graficos_.puntosFlujo());
    comparativa_->mostrar(graficos_, erp_.grupos());
    metodos_->mostrar(graficos_);
}



void ErpGraficosScreen::tocarPestana(int indice) { pestanas_->tocar(indice); }
int ErpGraficosScreen::pestanaResaltada() const { return pestanas_->resaltado(); }
