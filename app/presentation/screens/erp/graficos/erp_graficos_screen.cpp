#include "presentation/screens/erp/graficos/erp_graficos_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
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
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/widgets/erp_estilo.h"
#include "presentation/screens/erp/widgets/erp_fecha_sub_bar.h"
#include "presentation/screens/erp/widgets/erp_group_selector_title.h"
#include "presentation/screens/erp/widgets/grafica_tendencia_flujo.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;

namespace {

constexpr ErpPeriodoFiltro kGranularidades[5] = {ErpPeriodoFiltro::dia, ErpPeriodoFiltro::semana, ErpPeriodoFiltro::mes,
                                                 ErpPeriodoFiltro::anio, ErpPeriodoFiltro::periodo};

QPushButton* botonBarra(char32_t glifo, const QString& tooltip, QWidget* parent) {
    auto* b = new QPushButton(ErpIcono{glifo}.texto(), parent);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setFixedSize(42, 42);
    b->setStyleSheet(AppPalette::hoja(u"QPushButton { background: transparent; color: @slate100; border: none; border-radius: 21px; %1 }"
                                      "QPushButton:disabled { color: @slate600; }"_s.arg(ErpEstilo::hojaGlifo(20))));
    return b;
}

}  // namespace

ErpGraficosScreen::ErpGraficosScreen(AppContainer& c, QWidget* parent)
    : QWidget(parent), c_(c), erp_(c.get<ErpProvider>()), graficos_(c.get<ErpGraficosProvider>()) {
    setObjectName(u"ErpGraficosScreen"_s);
    ErpEstilo::fondo(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new QWidget(this);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    QPushButton* menu = botonBarra(ErpEstilo::kMenu, u"Menú ERP"_s, barra);
    fila->addWidget(menu);
    fila->addWidget(new ErpGroupSelectorTitle(erp_, barra), 1);
    recargar_ = botonBarra(ErpEstilo::kRecargar, u"Recargar"_s, barra);
    recargar_->setObjectName(u"recargarGraficos"_s);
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
    area->verticalScrollBar()->setStyleSheet(AppTheme::barraDesplazamientoDelgada());
    area->setStyleSheet(AppPalette::hoja(u"QScrollArea { background: @panel; } QScrollArea > QWidget > QWidget#cuerpoGraficos { background: @panel; }"_s));
    auto* cuerpo = new QWidget(area);
    cuerpo->setObjectName(u"cuerpoGraficos"_s);
    auto* centro = new QHBoxLayout(cuerpo);
    centro->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceM, AppTheme::kSpaceXl);
    auto* columna = new QWidget(cuerpo);
    columna->setMaximumWidth(720);
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceM);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(AppTheme::kSpaceS);
    const QStringList etiquetas{u"Día"_s, u"Semana"_s, u"Mes"_s, u"Año"_s, u"Período"_s};
    for (int i = 0; i < etiquetas.size(); ++i) {
        auto* b = new QPushButton(etiquetas[i], columna);
        b->setObjectName(u"pestanaGraficos"_s);
        b->setMinimumHeight(34);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [this, i] { tocarPestana(i); });
        pestanas_.append(b);
        tabs->addWidget(b, 1);
    }
    col->addLayout(tabs);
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
    new PullToRefresh(area, [this]() -> QCoro::Task<> {
        sincronizarDatos(true);
        co_return;
    });

    connect(&erp_, &ErpProvider::changed, this, &ErpGraficosScreen::refrescar);
    pintarPestanas();
    refrescar();
}

void ErpGraficosScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (sincronizado_) return;
    sincronizado_ = true;
    QTimer::singleShot(0, this, [this] { sincronizarDatos(false); });
}

void ErpGraficosScreen::sincronizarDatos(bool force) {
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) return;
    (void)erp_.cargarDatos(*perfil->idNegocio, force);
}

void ErpGraficosScreen::refrescar() {
    graficos_.actualizarDesdeErp(erp_);
    const bool cargando = erp_.state().status == ErpStatus::loading;
    recargar_->setEnabled(!cargando);
    recargar_->setText(cargando ? QString() : ErpIcono{ErpEstilo::kRecargar}.texto());
    spinner_->setVisible(cargando);
    kpis_->mostrar(graficos_);
    tendencia_->setPuntos(graficos_.puntosFlujo());
    comparativa_->mostrar(graficos_, erp_.grupos());
    metodos_->mostrar(graficos_);
}

void ErpGraficosScreen::pintarPestanas() {
    for (int i = 0; i < pestanas_.size(); ++i)
        pestanas_[i]->setStyleSheet(AppPalette::hoja(
            i == pestana_ ? u"QPushButton { background: @brightBlue/20; color: @brightBlue; border: 1px solid @brightBlue;"
                            " border-radius: 17px; font-weight: 700; padding: 0; font-size: 13px; }"_s
                          : u"QPushButton { background: @panelRaised; color: @slate300; border: 1px solid @slate700;"
                            " border-radius: 17px; font-weight: 600; padding: 0; font-size: 13px; }"_s));
}

void ErpGraficosScreen::tocarPestana(int indice) {
    const int antes = pestana_;
    pestana_ = indice;
    pintarPestanas();
    const ErpPeriodoFiltro f = kGranularidades[indice];
    erp_.setFiltroPeriodo(f);
    if (indice != antes && f != ErpPeriodoFiltro::periodo) return;
    if (f == ErpPeriodoFiltro::mes) (void)ModalFiltroMes::show(this, erp_);
    else if (f == ErpPeriodoFiltro::semana) (void)ModalFiltroSemana::show(this, erp_);
    else if (f == ErpPeriodoFiltro::periodo) (void)ModalFiltroPeriodo::show(this, erp_);
}
