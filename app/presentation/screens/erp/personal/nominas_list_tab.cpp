#include "presentation/screens/erp/personal/nominas_list_tab.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/screens/erp/personal/nominas_historial_view.h"
#include "presentation/screens/erp/personal/ticket_nomina_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/screens/erp/erp_formulario.h"

#include "presentation/widgets/ui/ui_estilo.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {
QLabel* kpiCol(const QString& nombre, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}  // namespace

NominasListTab::NominasListTab(AppContainer& container, QString idNegocio, QWidget* parent)
    : QWidget(parent), c_(container), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"NominasListTab"_s);
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    columna_ = new QWidget(this);
    auto* col = new QVBoxLayout(columna_);
    col->setContentsMargins(16, 14, 16, 0);
    col->setSpacing(12);
    raiz->addStretch(0);
    raiz->addWidget(columna_, 1);
    raiz->addStretch(0);
    auto* resumen = new QFrame(columna_);
    resumen->setObjectName(u"resumenNomina"_s);
    resumen->setProperty("card", true);
    auto* rc = new QVBoxLayout(resumen);
    rc->setContentsMargins(14, 12, 14, 12);
    auto* fila = new QHBoxLayout;
    auto* t = new QLabel(u"RESUMEN FINANCIERO DE NÓMINA"_s, resumen);
    UiEstilo::rol(t, UiEstilo::Rol::overline);
    t->setWordWrap(true);
    fila->addWidget(t, 1);
    pagos_ = new QLabel(resumen);
    pagos_->setObjectName(u"pagosRealizados"_s);
    UiEstilo::rol(pagos_, UiEstilo::Rol::overline);
    UiEstilo::tono(pagos_, UiEstilo::Tono::primary);
    fila->addWidget(pagos_);
    rc->addLayout(fila);
    auto* kpis = new QHBoxLayout;
    neto_ = kpiCol(u"totalNeto"_s, resumen);
    propinas_ = kpiCol(u"totalPropinas"_s, resumen);
    deducciones_ = kpiCol(u"totalDeducciones"_s, resumen);
    kpis->addWidget(neto_, 1);
    kpis->addWidget(propinas_, 1);
    kpis->addWidget(deducciones_, 1);
    rc->addLayout(kpis);
    col->addWidget(resumen);
    cuerpo_ = new QStackedWidget(columna_);
    cuerpo_->addWidget(ErpFormulario::barraCarga(cuerpo_));
    QWidget* vacio = ErpFormulario::estadoVacio(u"No hay nóminas liquidadas aún"_s, u"Selecciona un empleado en la pestaña Personal para liquidar su primer período."_s, cuerpo_);
    cuerpo_->addWidget(vacio);
    vista_ = new NominasHistorialView(c_.get<NominasProvider>(), cuerpo_);
    connect(vista_, &NominasHistorialView::reimprimir, this, [this](const Nomina& n) { reimprimir(n); });
    cuerpo_->addWidget(vista_);
    pull_ = new PullToRefresh(vista_, [this]() -> QCoro::Task<> {
        NominasProvider& nominas = c_.get<NominasProvider>();
        const QString id = idNegocio_;
        co_await nominas.cargarNominas(id);
    });
    col->addWidget(cuerpo_, 1);
    connect(&c_.get<NominasProvider>(), &NominasProvider::changed, this, &NominasListTab::render);
    render();
}

void NominasListTab::render() {
    const NominasProvider& n = c_.get<NominasProvider>();
    const qint64 pagos = n.nominas().size();
    pagos_->setText(Formato::conteo(pagos, u"pago"_s) + u" "_s + Formato::plural(pagos, u"realizado"_s));
    auto kpi = [](QLabel* l, double v, const QString& etiqueta, QRgb color) {
        l->setText(u"<b style='color:%1;font-size:15px'>%2</b><br><small>%3</small>"_s.arg(AppTheme::css(QColor::fromRgba(color)),
                                                                                          Formato::dinero(v), etiqueta));
    };
    kpi(neto_, n.totalNetoDesembolsado(), u"Total Neto Pagado"_s, AppTheme::kSuccess);
    kpi(propinas_, n.totalPropinasDispersadas(), u"Propinas Dispersadas"_s, AppTheme::kPrimaryBlue);
    kpi(deducciones_, n.totalDeduccionesRecuperadas(), u"Deducción Crédito"_s, AppPalette::kAmber700);
    cuerpo_->setCurrentIndex(n.isLoading() && n.nominas().isEmpty() ? 0 : n.nominas().isEmpty() ? 1 : 2);
}

void NominasListTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Centred at most 720 wide on a wide window, by stretches around the column:
    // margins (or a minimum width) kept from a wide window would hold a phone-wide one wider.
    const bool ancho = Breakpoints::isWide(width());
    columna_->setMaximumWidth(ancho ? 720 : QWIDGETSIZE_MAX);
    auto* raiz = static_cast<QHBoxLayout*>(layout());
    raiz->setStretch(0, ancho ? 1 : 0);
    raiz->setStretch(2, ancho ? 1 : 0);
}

QCoro::Task<> NominasListTab::reimprimir(Nomina nomina) {
    QPointer<NominasListTab> self(this);
    const std::optional<Negocio>& negocio = c_.get<NegocioProvider>().negocio();
    const QString nombre = negocio && !negocio->nombre.isEmpty() ? negocio->nombre : u"Mi Negocio"_s;
    double deuda = 0;
    for (const EmpleadoCartera& e : c_.get<CreditosProvider>().carteraEmpleados())
        if (e.id == nomina.idEmpleado) {
            deuda = e.totalCargos - e.totalAbonos;
            break;
        }
    PrintersProvider& impresoras = c_.get<PrintersProvider>();
    QString fallo;
    try {
        co_await impresoras.imprimirBytesCustom(window(), TicketNominaHelper::generarBytesReciboNomina(nombre, nomina, deuda),
                                                u"Copia de Recibo de Nómina"_s);
    } catch (...) {
        fallo = errorText(std::current_exception());
    }
    if (self && !fallo.isEmpty()) FloatingMessages::error(u"Error al reimprimir ticket: "_s + fallo);
}
