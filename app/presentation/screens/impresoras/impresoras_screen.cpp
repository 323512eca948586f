/*
 * Builds a page with a bar on top and two tabs below, fed by providers taken from the container.
 * The tabs receive those providers as pointers, and the first tab also receives a callback, so
 * that it and the bar's button run the same sync coroutine. The first show binds the printers
 * once; each sync with an active business binds them again and then reloads the employees. Work
 * that resumes later holds a QPointer to the page, because the page may be closed in the meantime.
 */
#include "presentation/screens/impresoras/impresoras_screen.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/impresoras/diseno_ticket_tab.h"
#include "presentation/screens/impresoras/dispositivos_tab.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_paginas_pestanas.h"

using namespace Qt::StringLiterals;

ImpresorasScreen::ImpresorasScreen(AppContainer& container, QWidget* parent) : QWidget(parent), c_(container) {
    setObjectName(u"ImpresorasScreen"_s);
    UiEstilo::pagina(this);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* barra = new QWidget(this);
    barra->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(barra, "appBar", true);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    auto* atras = new IconBtn(AppIcons::back(), u"Atrás"_s, 40, barra);
    atras->setObjectName(u"atras"_s);
    connect(atras, &QAbstractButton::clicked, this, [this] {
        // Without a navigator the click does nothing.
        if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
    });
    fila->addWidget(atras);
    auto* titulo = new QLabel(u"Impresoras y Tickets"_s, barra);
    titulo->setFont(t.titleFont());
    UiEstilo::colorTexto(titulo, t.titleText);
    fila->addWidget(titulo, 1);
    sincronizar_ = new IconBtn(AppIcons::refresh(), u"Sincronizar impresoras"_s, 40, barra);
    sincronizar_->setObjectName(u"sincronizar"_s);
    fila->addWidget(sincronizar_);
    col->addWidget(barra);
    // The returned task is dropped here; a QCoro task starts at once and runs on to its end
    // without anyone awaiting it.
    connect(sincronizar_, &QAbstractButton::clicked, this, [this] { sincronizarConAviso(); });

    DispositivosTab::Fuentes fd;
    fd.printers = &c_.get<PrintersProvider>();
    fd.modulos = &c_.get<ModulosProvider>();
    fd.perfil = &c_.get<ProfileProvider>();
    fd.empleados = &c_.get<EmpleadosProvider>();
    fd.catalogo = &c_.get<CatalogoProvider>();
    DisenoTicketTab::Fuentes ft;
    // The same printers and profile objects go to both tabs, so a change made through one is seen
    // by the other.
    ft.printers = fd.printers;
    ft.negocio = &c_.get<NegocioProvider>();
    ft.empleadoActivo = &c_.get<ActiveEmpleadoProvider>();
    ft.perfil = fd.perfil;

    _tabController = new UiPaginasPestanas(this);
    _tabController->setDocumentMode(true);
    // The callback hands back the task itself, so the tab can await the end of the sync. Capturing
    // this is sound while the tab is a descendant of the page.
    dispositivos_ = new DispositivosTab(fd, [this] { return _sincronizarImpresoras(); }, _tabController);
    diseno_ = new DisenoTicketTab(ft, _tabController);
    _tabController->addTab(dispositivos_, u"Dispositivos"_s);
    _tabController->addTab(diseno_, u"Diseño de Ticket"_s);
    col->addWidget(_tabController, 1);
}

void ImpresorasScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event every time the page reappears; the flag limits the automatic binding
    // to the first one.
    if (abierta_) return;
    abierta_ = true;
    // After the first frame: bind the printers to the business (employees stay as loaded).
    QPointer<ImpresorasScreen> self(this);
    // A zero timer fires once control is back in the event loop. With the page as its context
    // object, the call is dropped if the page is destroyed before that.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        const std::optional<QString> id = self->c_.get<ProfileProvider>().idNegocioActivo();
        // No id and an empty id are treated alike: there is no business to bind to.
        if (id && !id->isEmpty()) self->c_.get<PrintersProvider>().initPrintServer(self, *id);
    });
}

QCoro::Task<> ImpresorasScreen::sincronizarConAviso() {
    // Must be taken before the await: afterwards this may dangle, and only the QPointer can tell.
    QPointer<ImpresorasScreen> self(this);
    co_await _sincronizarImpresoras();
    // The order matters, as isVisible() may only be called on a living page. A page that is hidden
    // by now shows no message.
    if (self && isVisible())
        FloatingMessages::success(u"Catálogo de impresoras sincronizado"_s, FloatingMessages::kShortMs);
}

QCoro::Task<> ImpresorasScreen::_sincronizarImpresoras() {
    QPointer<ImpresorasScreen> self(this);
    const std::optional<QString> id = c_.get<ProfileProvider>().idNegocioActivo();
    if (!id || id->isEmpty()) co_return;
    const QString idNegocio = *id;
    // Binding comes before the await, so it doesn't depend on the employees' load and this is
    // still valid as its argument.
    c_.get<PrintersProvider>().initPrintServer(this, idNegocio);
    try {
        co_await c_.get<EmpleadosProvider>().cargarEmpleados(idNegocio);
    } catch (const std::exception& e) {
        // The exception ends here, so whoever awaits the sync sees a normal return, and the
        // binding made above stays.
        qWarning().noquote() << u"[PrintersProvider] No se pudieron cargar los empleados: "_s + errorText(e);
    }
}
