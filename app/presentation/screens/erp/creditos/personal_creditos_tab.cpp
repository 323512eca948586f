/*
 * Builds the staff credit tab: a summary with the total owed and the number of debtors, above an
 * area that switches between a loading bar, an empty state and the employee cards. The constructor
 * creates the fixed widgets once, and render() fills them from CreditosProvider, first directly
 * and then on each changed signal. The provider holds the figures, so the tab stores no amounts of
 * its own. Pulling to refresh asks the provider to reload, and a card leads on to the detail
 * screen or the movement dialog.
 */
#include "presentation/screens/erp/creditos/personal_creditos_tab.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/creditos/empleado_credito_card.h"
#include "presentation/screens/erp/creditos/erp_credito_detalle_screen.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

PersonalCreditosTab::PersonalCreditosTab(AppContainer& container, QString idNegocio, QWidget* parent)
    : QWidget(parent), c_(container), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"PersonalCreditosTab"_s);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new UiColumnaDesplazable(this);
    scroll->setAnchoSegunVentana();
    scroll->columna()->setContentsMargins(16, 14, 16, 16);
    QVBoxLayout* col = scroll->columna();
    auto* resumen = new UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kSlate200), 14, scroll->contenido());
    resumen->setObjectName(u"resumenCreditos"_s);
    auto* fila = new QHBoxLayout(resumen);
    fila->setContentsMargins(14, 12, 14, 12);
    auto* izq = new QVBoxLayout;
    auto* titulo = new UiTextoColor(u"TOTAL CARTERA DEUDORA"_s, QColor::fromRgba(AppPalette::kSlate500), resumen);
    UiEstilo::fuente(titulo, AppTokens::kTextCaption, QFont::Bold);
    total_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kAmber700), resumen);
    total_->setObjectName(u"totalCartera"_s);
    UiEstilo::fuente(total_, 24, QFont::ExtraBold);
    izq->addWidget(titulo);
    izq->addWidget(total_);
    fila->addLayout(izq, 1);
    auto* conSaldo = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kAmber800), resumen);
    conSaldo->setFondo(0.10, 10);
    UiEstilo::fuente(conSaldo, AppTokens::kTextBody, QFont::Bold);
    conSaldo_ = conSaldo;
    fila->addWidget(conSaldo_, 0, Qt::AlignTop);
    col->addWidget(resumen);
    cuerpo_ = new QStackedWidget(scroll->contenido());
    // The order of these pages is a contract with render(): 0 is the loading bar, 1 the empty
    // state, 2 the list. A page inserted earlier would shift the numbers used there.
    cuerpo_->addWidget(ErpFormulario::barraCarga(cuerpo_));
    QWidget* vacio = ErpFormulario::estadoVacio(u"No hay colaboradores con saldo deudor"_s, u"Los préstamos en efectivo y consumos de productos se reflejarán aquí."_s, cuerpo_);
    cuerpo_->addWidget(vacio);
    auto* conLista = new QWidget(cuerpo_);
    lista_ = new QVBoxLayout(conLista);
    lista_->setContentsMargins(0, 0, 0, 80);
    lista_->setSpacing(10);
    // This stretch has to stay the last item: render() inserts cards just before it, which keeps
    // them packed at the top.
    lista_->addStretch(1);
    cuerpo_->addWidget(conLista);
    col->addWidget(cuerpo_, 1);
    raiz->addWidget(scroll);
    pull_ = new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        // Provider and id go into locals before the await, so nothing is read through the captured
        // this once the coroutine is suspended.
        CreditosProvider& creditos = c_.get<CreditosProvider>();
        const QString id = idNegocio_;
        co_await creditos.cargarCartera(id);
    });
    connect(&c_.get<CreditosProvider>(), &CreditosProvider::changed, this, &PersonalCreditosTab::render);
    render();
}

void PersonalCreditosTab::render() {
    CreditosProvider& creditos = c_.get<CreditosProvider>();
    total_->setText(Money::formatGrouped(creditos.totalCarteraEmpleados()));
    conSaldo_->setText(u"%1 con saldo pendiente"_s.arg(creditos.totalEmpleadosConDeuda()));
    // The old cards are hidden now but destroyed later by the event loop, because render() may run
    // while a card's own signal is still being handled.
    for (EmpleadoCreditoCard* t : tarjetas_) {
        t->hide();
        t->deleteLater();
    }
    tarjetas_.clear();
    for (const EmpleadoCartera& e : creditos.carteraEmpleados()) {
        auto* card = new EmpleadoCreditoCard(e, lista_->parentWidget());
        // Capturing e copies the employee, so the card keeps valid data after the provider
        // replaces its list.
        connect(card, &EmpleadoCreditoCard::abrir, this, [this, e] {
            if (Navigator* nav = Navigator::navigatorKey()) nav->push(new ErpCreditoDetalleScreen(c_, e));
        });
        connect(card, &EmpleadoCreditoCard::registrarMovimiento, this, [this, e] {
            ModalMovimientoEmpleado::show(this, {c_.get<CreditosProvider>(), c_.get<ErpProvider>(),
                                                 c_.get<CortesCajaProvider>(), c_.get<ProfileProvider>()},
                                          e);
        });
        // Cards awaiting deletion still count in the layout: with two old cards and the stretch,
        // count() is 3 and the first new card goes in at index 2.
        lista_->insertWidget(lista_->count() - 1, card);
        tarjetas_ << card;
    }
    const bool vacio = creditos.carteraEmpleados().isEmpty();
    // The bar shows just while loading with an empty list. A reload with cards present stays on
    // page 2, so the list doesn't flicker away.
    cuerpo_->setCurrentIndex(creditos.isLoading() && vacio ? 0 : vacio ? 1 : 2);
}
