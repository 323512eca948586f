/*
 * Presents the payroll history of a business: a summary with three totals above a body that
 * switches between loading, empty and list pages. The provider is the single source: its change
 * signal leads to a render that rereads the totals and picks the page, and pulling the list down
 * asks it to load again. Building the tab starts no load, it shows what the provider already
 * holds. A reprint asked for in the list becomes a coroutine that gathers the business name and
 * the employee's present debt and sends the receipt to the printer.
 */
#include "presentation/screens/erp/personal/nominas_list_tab.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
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
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {

// One total of the summary: its value on one line over its label.
QLabel* kpiCol(QHBoxLayout* fila, const QString& nombre, const QString& etiqueta, QRgb color, QWidget* parent) {
    auto* col = new QWidget(parent);
    auto* l = new QVBoxLayout(col);
    l->setContentsMargins(4, 0, 4, 0);
    l->setSpacing(2);
    auto* valor = new UiTextoColor(QString(), QColor::fromRgba(color), col);
    valor->setObjectName(nombre);
    valor->setAlignment(Qt::AlignCenter);
    valor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // cut, never widening the card
    UiEstilo::fuente(valor, 15, QFont::Bold);
    auto* texto = new UiTexto(etiqueta, UiEstilo::Rol::caption, col);
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    l->addWidget(valor);
    l->addWidget(texto);
    // A dividing line goes in before each column but the first. Three calls on an empty row give
    // column, line, column, line, column.
    if (fila->count() > 0) {
        auto* regla = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate200), {}, 0, parent);
        regla->setFixedWidth(1);
        fila->addWidget(regla);
    }
    fila->addWidget(col, 1);
    return valor;
}

// The label's full text, cut with an ellipsis to its width.
void ponerRecortado(QLabel* l, const QString& texto) {
    // The full text is kept apart because the label may hold only the cut one. Cutting again from
    // the label's own text would never bring back the lost digits when the window grows.
    l->setProperty("textoCompleto", texto);
    // A label not laid out yet may have no useful width; the floor of 1 keeps the limit positive,
    // and the cut is redone after a resize.
    l->setText(l->fontMetrics().elidedText(texto, Qt::ElideRight, std::max(l->width(), 1)));
    // The tooltip exists only while the text is cut, so a total shown whole does not repeat
    // itself.
    l->setToolTip(l->text() == texto ? QString() : texto);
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
    // The two stretches sit at positions 0 and 2 around the column, and resizeEvent() addresses
    // them by those numbers. An item inserted before them would break the centring.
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
    kpis->setSpacing(6);
    neto_ = kpiCol(kpis, u"totalNeto"_s, u"Total Neto Pagado"_s, AppTheme::kSuccess, resumen);
    propinas_ = kpiCol(kpis, u"totalPropinas"_s, u"Propinas Dispersadas"_s, AppTheme::kPrimaryBlue, resumen);
    deducciones_ = kpiCol(kpis, u"totalDeducciones"_s, u"Deducción Crédito"_s, AppPalette::kAmber700, resumen);
    rc->addLayout(kpis);
    col->addWidget(resumen);
    cuerpo_ = new QStackedWidget(columna_);
    // The order of adding sets the page numbers that render() uses: 0 loading, 1 empty, 2 list.
    cuerpo_->addWidget(ErpFormulario::barraCarga(cuerpo_));
    QWidget* vacio = ErpFormulario::estadoVacio(u"No hay nóminas liquidadas aún"_s, u"Selecciona un empleado en la pestaña Personal para liquidar su primer período."_s, cuerpo_);
    cuerpo_->addWidget(vacio);
    vista_ = new NominasHistorialView(c_.get<NominasProvider>(), cuerpo_);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. reimprimir() takes the payroll by value, so a list reload during printing cannot
    // pull it away.
    connect(vista_, &NominasHistorialView::reimprimir, this, [this](const Nomina& n) { reimprimir(n); });
    cuerpo_->addWidget(vista_);
    pull_ = new PullToRefresh(vista_, [this]() -> QCoro::Task<> {
        NominasProvider& nominas = c_.get<NominasProvider>();
        // The id is copied into the coroutine's own frame, so it lasts through the wait even if
        // the tab is destroyed meanwhile.
        const QString id = idNegocio_;
        co_await nominas.cargarNominas(id);
    });
    col->addWidget(cuerpo_, 1);
    connect(&c_.get<NominasProvider>(), &NominasProvider::changed, this, &NominasListTab::render);
    // The first fill is done by hand, since the signal only reports later changes.
    render();
}

void NominasListTab::render() {
    const NominasProvider& n = c_.get<NominasProvider>();
    const qint64 pagos = n.nominas().size();
    pagos_->setText(Formato::conteo(pagos, u"pago"_s) + u" "_s + Formato::plural(pagos, u"realizado"_s));
    ponerRecortado(neto_, Formato::dinero(n.totalNetoDesembolsado()));
    ponerRecortado(propinas_, Formato::dinero(n.totalPropinasDispersadas()));
    ponerRecortado(deducciones_, Formato::dinero(n.totalDeduccionesRecuperadas()));
    // The loading page appears only when there is nothing to show yet. A reload over existing rows
    // stays on page 2, so the list does not vanish during a refresh; an empty list with no load
    // running gives page 1.
    cuerpo_->setCurrentIndex(n.isLoading() && n.nominas().isEmpty() ? 0 : n.nominas().isEmpty() ? 1 : 2);
}

void NominasListTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The labels get their new widths only once the inner layouts have run, so the cut waits for
    // the next turn of the event loop. With the tab as context, the call is dropped if the tab is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        for (QLabel* l : {neto_, propinas_, deducciones_}) ponerRecortado(l, l->property("textoCompleto").toString());
    });
    // Centred at most 720 wide on a wide window, by stretches around the column:
    // margins (or a minimum width) kept from a wide window would hold a phone-wide one wider.
    const bool ancho = Breakpoints::isWide(width());
    // QWIDGETSIZE_MAX lifts the limit again when the window goes from wide to narrow.
    columna_->setMaximumWidth(ancho ? 720 : QWIDGETSIZE_MAX);
    auto* raiz = static_cast<QHBoxLayout*>(layout());
    raiz->setStretch(0, ancho ? 1 : 0);
    raiz->setStretch(2, ancho ? 1 : 0);
}

QCoro::Task<> NominasListTab::reimprimir(Nomina nomina) {
    // Printing may outlast the tab; the guarded pointer turns null when the tab is deleted, and is
    // checked before anything is shown.
    QPointer<NominasListTab> self(this);
    const std::optional<Negocio>& negocio = c_.get<NegocioProvider>().negocio();
    const QString nombre = negocio && !negocio->nombre.isEmpty() ? negocio->nombre : u"Mi Negocio"_s;
    // The debt is today's balance from the loaded portfolio, not the one on the day of payment.
    // Charges of 500 and payments of 180 give 320; an employee not found there counts as 0.
    double deuda = 0;
    for (const EmpleadoCartera& e : c_.get<CreditosProvider>().carteraEmpleados())
        if (e.id == nomina.idEmpleado) {
            deuda = e.totalCargos - e.totalAbonos;
            break;
        }
    PrintersProvider& impresoras = c_.get<PrintersProvider>();
    QString fallo;
    try {
        // The receipt is built inside the try as well, so a failure there is reported like a
        // printing one. Catching everything matters because nobody awaits this task to receive an
        // exception.
        co_await impresoras.imprimirBytesCustom(window(), TicketNominaHelper::generarBytesReciboNomina(nombre, nomina, deuda),
                                                u"Copia de Recibo de Nómina"_s);
    } catch (...) {
        fallo = errorText(std::current_exception());
    }
    if (self && !fallo.isEmpty()) FloatingMessages::error(u"Error al reimprimir ticket: "_s + fallo);
}
