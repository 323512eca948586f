/*
 * Shows the settings sections on top of a shared configuration provider. The first showing, the
 * reload button and the pull gesture all lead to cargarConfiguracion(), and the provider's changed
 * signal leads back to pintar(), which picks between the waiting page and the sections. The four
 * section pointers are set and cleared together, and null means that the waiting page stands in
 * for them.
 */
#include "presentation/screens/erp/ajustes/erp_ajustes_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/widgets/erp_barra_modulo.h"
#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_columna_centrada.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

ErpAjustesScreen::ErpAjustesScreen(AppContainer& c, QWidget* parent)
    : QWidget(parent), c_(c), config_(c.get<ErpConfiguracionProvider>()) {
    setObjectName(u"ErpAjustesScreen"_s);
    const auto [raiz, barra] = ErpBarraModulo::enPantalla(c_, this);
    QHBoxLayout* b = barra->fila();
    auto* titulo = new QLabel(u"Ajustes del ERP"_s, barra);
    UiEstilo::fuente(titulo, 17, QFont::Bold);
    b->addWidget(titulo, 1);
    recargar_ = barra->boton(u"recargarAjustes"_s, u"Recargar configuración"_s, AppGlyphs::refresh());
    connect(recargar_, &QPushButton::clicked, this, [this] { cargarConfiguracion(); });
    b->addWidget(recargar_);
    barra_ = b;

    cuerpo_ = new QStackedWidget(this);
    // Added first, this is page 0, and the scroll area added after it is page 1; pintar() selects
    // them by these numbers.
    auto* esperando = new QWidget(cuerpo_);
    esperando->setObjectName(u"erpModuloCuerpo"_s);
    auto* ve = new QVBoxLayout(esperando);
    ve->setContentsMargins(48, 0, 48, 0);
    ve->addStretch(1);
    ve->addWidget(ErpFormulario::barraCarga(esperando));
    ve->addStretch(1);
    cuerpo_->addWidget(esperando);

    auto* scroll = new QScrollArea(cuerpo_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    lista_ = new QWidget;
    lista_->setObjectName(u"erpModuloCuerpo"_s);
    columna_ = new QVBoxLayout(lista_);
    columna_->setContentsMargins(16, 8, 16, 24);
    columna_->setSpacing(16);
    // The stretch stays last because the sections are inserted from index 0, which keeps them at
    // the top of the column.
    columna_->addStretch(1);
    scroll->setWidget(new UiColumnaCentrada(lista_, 720, scroll));
    cuerpo_->addWidget(scroll);
    raiz->addWidget(cuerpo_, 1);
    // The task ends as soon as the load has been started, not when it is done; progress shows
    // through pintar().
    new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        cargarConfiguracion();
        co_return;
    });

    // Connected before the sections are made, so a drawing that drops them comes first.
    connect(&config_, &ErpConfiguracionProvider::changed, this, &ErpAjustesScreen::pintar);
    // The provider may already hold settings and then has no reason to signal, so the first
    // drawing is done here.
    pintar();
}

void ErpAjustesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing loads; coming back to the screen keeps what is there.
    if (abierto_) return;
    abierto_ = true;
    QPointer<ErpAjustesScreen> self(this);
    // Put off to the next turn of the event loop, so that the show event is finished before the
    // load starts signalling changes.
    QTimer::singleShot(0, this, [self] {
        if (self) self->cargarConfiguracion();
    });
}

void ErpAjustesScreen::cargarConfiguracion() {
    // Keeps a second load from starting over a running one, whichever of the triggers asks for it.
    if (config_.isLoading()) return;
    const auto& perfil = c_.get<ProfileProvider>().profile();
    // Settings belong to a business, so without a profile or with an empty id nothing is
    // requested.
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) return;
    config_.cargarConfiguracion(*perfil->idNegocio);
}

void ErpAjustesScreen::pintar() {
    // While a load runs the reload button gives its place to a small ring.
    recargar_->setEnabled(!config_.isLoading());
    recargar_->setVisible(!config_.isLoading());
    // changed may arrive several times during one load; the check on anillo_ keeps it to a single
    // ring.
    if (config_.isLoading() && !anillo_) {
        anillo_ = AuthWidgets::spinner(recargar_->parentWidget(), 20);
        anillo_->setObjectName(u"cargandoAjustes"_s);
        // Inserted at the index of the hidden reload button, so the ring appears in the same
        // place.
        barra_->insertWidget(barra_->indexOf(recargar_), anillo_);
    } else if (!config_.isLoading() && anillo_) {
        delete anillo_;
        anillo_ = nullptr;
    }
    // Only a load with no settings to show falls back to the waiting page. A reload keeps the
    // sections in view, with the ring as the only sign of it.
    if (config_.isLoading() && !config_.configuracion()) {
        quitarSecciones();
        cuerpo_->setCurrentIndex(0);
        return;
    }
    // seguridad_ speaks for all four sections. They are also built when no load runs and no
    // settings are held.
    if (!seguridad_) construirSecciones();
    cuerpo_->setCurrentIndex(1);
}

void ErpAjustesScreen::construirSecciones() {
    seguridad_ = new SeccionSeguridadPin(c_, lista_);
    preferencias_ = new SeccionPreferenciasContables(c_, lista_);
    prorrateo_ = new SeccionProrrateoPredeterminado(c_, lista_);
    alertas_ = new SeccionAlertasNotificaciones(c_, lista_);
    int i = 0;
    // Takes the indexes 0 to 3, ahead of the closing stretch.
    for (QWidget* s : secciones()) columna_->insertWidget(i++, s);
}

void ErpAjustesScreen::quitarSecciones() {
    for (QWidget* s : secciones())
        if (s) LayoutVaciado::descartar(s);
    // The pointers must be cleared, since the accessors hand them out and pintar() builds the
    // sections again only when it finds null.
    seguridad_ = nullptr;
    preferencias_ = nullptr;
    prorrateo_ = nullptr;
    alertas_ = nullptr;
}

// The order here is the order on screen. The list always has four entries, which are null while no
// sections exist.
QList<QWidget*> ErpAjustesScreen::secciones() const { return {seguridad_, preferencias_, prorrateo_, alertas_}; }
