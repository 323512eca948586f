/*
 * Shows the staff list of one business: three headline figures, a search box and a card per
 * employee, with dialogs for salary, payroll and credit. Nothing is cached but the search text and
 * the current cards; render() reads the providers again whenever one of them reports a change, and
 * visibles() decides which employees get a card. Card signals lead to the abrir methods. Those for
 * salary and payroll first pass through conSalarioConocido(), which may suspend to load the pay
 * settings, so they check that the tab still exists before using it again.
 */
#include "presentation/screens/erp/personal/personal_list_tab.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/screens/erp/personal/empleado_personal_card.h"
#include "presentation/screens/erp/personal/modal_configurar_salario.h"
#include "presentation/screens/erp/personal/modal_liquidar_nomina.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pull_to_refresh.h"

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

#include "core/theme/app_theme.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {

// One KPI: an icon, a bold value and a small label, after a thin rule when not the first.
// The returned value label's parent is the whole item.
UiTextoColor* kpi(QHBoxLayout* fila, const QString& nombre, const QString& icono, const QString& etiqueta, QWidget* parent) {
    if (fila->count() > 0) {
        auto* regla = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate200), {}, 0, parent);
        // The constructor finds the third rule by this derived name in order to hide it with its
        // KPI, so the suffix must stay the same in both places.
        regla->setObjectName(nombre + u"Regla"_s);
        regla->setFixedWidth(1);
        fila->addWidget(regla);
    }
    auto* item = new QWidget(parent);
    auto* col = new QVBoxLayout(item);
    col->setContentsMargins(4, 0, 4, 0);
    col->setSpacing(2);
    auto* simbolo = new UiIcono(icono, 16, item);
    // Starts without text or colour; render() sets both on each pass.
    auto* valor = new UiTextoColor(QString(), QColor(), item);
    valor->setObjectName(nombre);
    valor->setAlignment(Qt::AlignCenter);
    valor->setWordWrap(true);  // three side by side on a phone
    UiEstilo::fuente(valor, AppTokens::kTextBody, QFont::Bold);
    auto* texto = new UiTexto(etiqueta, UiEstilo::Rol::caption, item);
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    col->addWidget(simbolo, 0, Qt::AlignHCenter);
    col->addWidget(valor);
    col->addWidget(texto);
    fila->addWidget(item, 1);
    return valor;
}

// Linear search by employee id that hands back a copy, so the result stays valid if the provider
// later replaces its list. An employee without a credit entry gives nullopt, which callers must
// handle.
std::optional<EmpleadoCartera> carteraDe(const CreditosProvider& c, const QString& id) {
    for (const EmpleadoCartera& e : c.carteraEmpleados())
        if (e.id == id) return e;
    return std::nullopt;
}

}  // namespace

PersonalListTab::PersonalListTab(AppContainer& container, QString idNegocio, QString idUsuario, QWidget* parent)
    : QWidget(parent), c_(container), idNegocio_(std::move(idNegocio)), idUsuario_(std::move(idUsuario)) {
    setObjectName(u"PersonalListTab"_s);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new UiColumnaDesplazable(this);
    scroll->setAnchoSegunVentana();
    scroll->columna()->setContentsMargins(16, 14, 16, 16);
    QVBoxLayout* col = scroll->columna();
    auto* tarjeta = new QFrame(scroll->contenido());
    tarjeta->setObjectName(u"kpiPersonal"_s);
    tarjeta->setProperty("card", true);
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(12, 10, 12, 10);
    plantilla_ = kpi(fila, u"kpiPlantilla"_s, AppGlyphs::users(), u"Plantilla Total"_s, tarjeta);
    telefonos_ = kpi(fila, u"kpiTelefonos"_s, AppGlyphs::phone(), u"Teléfono Vinculado"_s, tarjeta);
    prestamos_ = kpi(fila, u"kpiPrestamos"_s, AppGlyphs::wallet(), u"Préstamos Activos"_s, tarjeta);
    // This lookup works because kpi() gave the rule the card as parent and, being third in the
    // row, this KPI did get a rule.
    reglaPrestamos_ = tarjeta->findChild<QWidget*>(u"kpiPrestamosRegla"_s);
    col->addWidget(tarjeta);
    buscar_ = ErpFormulario::buscador(u"Buscar por nombre o teléfono..."_s, scroll->contenido());
    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Only the ends are trimmed, so a search of blanks counts as no search and shows the whole
        // group, while inner spaces still have to match.
        busqueda_ = t.trimmed();
        render();
    });
    col->addWidget(buscar_);
    cuerpo_ = new QStackedWidget(scroll->contenido());
    auto* vacio = new QWidget(cuerpo_);
    auto* lv = new QVBoxLayout(vacio);
    auto* tv = new QLabel(u"No se encontraron colaboradores"_s, vacio);
    tv->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(tv, UiEstilo::Rol::subtitle);
    auto* registrar = new UiBoton(u"Registrar Colaborador en POS"_s, UiEstilo::Variante::secondary, vacio);
    registrar->setObjectName(u"registrarColaborador"_s);
    connect(registrar, &QPushButton::clicked, this, &PersonalListTab::nuevoColaborador);
    lv->addSpacing(30);
    lv->addWidget(tv);
    lv->addWidget(registrar, 0, Qt::AlignHCenter);
    lv->addStretch(1);
    // Page 0 is the empty notice and page 1 the list. render() selects them by index, so the order
    // of the two addWidget calls matters.
    cuerpo_->addWidget(vacio);
    auto* conLista = new QWidget(cuerpo_);
    lista_ = new QVBoxLayout(conLista);
    lista_->setContentsMargins(0, 0, 0, 80);
    lista_->setSpacing(10);
    // This stretch keeps the cards at the top and has to remain the last item, because render()
    // inserts each card just before it.
    lista_->addStretch(1);
    cuerpo_->addWidget(conLista);
    col->addWidget(cuerpo_, 1);
    raiz->addWidget(scroll);
    // Employees are read before the credit portfolio, one after the other. The providers and the
    // business id are taken into locals before the first wait, so that the code after it does not
    // have to reach through a tab that may have been destroyed; when it has been, the second read
    // is skipped.
    pull_ = new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        QPointer<PersonalListTab> self(this);
        EmpleadosProvider& empleados = c_.get<EmpleadosProvider>();
        CreditosProvider& creditos = c_.get<CreditosProvider>();
        const QString id = idNegocio_;
        co_await empleados.cargarEmpleados(id);
        if (!self) co_return;
        co_await creditos.cargarCartera(id);
    });

    // Four sources feed the screen: the staff, their credit, the selected group with the group
    // names, and the stored salaries. Having the tab as receiver ends the connections when it is
    // destroyed. The direct call at the end fills the screen with what the providers already hold,
    // without waiting for a signal.
    connect(&c_.get<EmpleadosProvider>(), &EmpleadosProvider::changed, this, &PersonalListTab::render);
    connect(&c_.get<CreditosProvider>(), &CreditosProvider::changed, this, &PersonalListTab::render);
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &PersonalListTab::render);
    connect(&c_.get<NominasProvider>(), &NominasProvider::changed, this, &PersonalListTab::render);
    render();
}

// Starts from the employees with their stored salaries merged in, then applies group and search
// together. The cards hand these same merged copies to the dialogs, which is why the merge happens
// here and not when a dialog opens.
QList<Empleado> PersonalListTab::visibles() const {
    const std::optional<QString> grupo = c_.get<ErpProvider>().idGrupoSeleccionado();
    const QString q = busqueda_.toLower();
    QList<Empleado> out;
    for (const Empleado& e : c_.get<NominasProvider>().conSalarios(c_.get<EmpleadosProvider>().empleados())) {
        // A missing group and an empty group id both mean no filter. With a group chosen, an
        // employee who has no group is left out, since an empty optional differs from a filled
        // one.
        if (grupo && !grupo->isEmpty() && e.idGrupo != grupo) continue;
        // Names are compared in lower case, so "ANA" finds "Mariana". The phone is matched as a
        // plain substring of the stored text, so separators typed in the search must be stored
        // there too; a missing phone matches nothing.
        if (!q.isEmpty() && !e.nombre.toLower().contains(q) && !e.telefono.value_or(QString()).contains(q)) continue;
        out << e;
    }
    return out;
}

// Refreshes the figures and rebuilds every card. The figures cover the whole staff, whatever group
// or search is active; only the cards follow visibles().
void PersonalListTab::render() {
    const QList<Empleado> todos = c_.get<EmpleadosProvider>().empleados();
    int conTelefono = 0;
    // Each test adds 0 or 1. A phone made only of blanks counts as not linked, so the phones
    // "555", "  " and none give 1 of 3.
    for (const Empleado& e : todos) conTelefono += e.telefono && !e.telefono->trimmed().isEmpty();
    plantilla_->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    plantilla_->setText(Formato::conteo(todos.size(), u"colaborador"_s));
    // Green only when everybody has a phone, amber otherwise. With no employees 0 equals 0, so the
    // figure reads "0 de 0" in green.
    telefonos_->setColor(QColor::fromRgba(conTelefono == todos.size() ? AppTheme::kSuccess : AppPalette::kAmber700));
    telefonos_->setText(u"%1 de %2"_s.arg(conTelefono).arg(todos.size()));
    const double prestamos = c_.get<CreditosProvider>().totalCarteraEmpleados();
    // Hiding the label alone would leave its icon and caption behind, so the parent item is
    // hidden, and the rule before it as well.
    prestamos_->parentWidget()->setVisible(prestamos > 0);
    if (reglaPrestamos_) reglaPrestamos_->setVisible(prestamos > 0);
    prestamos_->setColor(QColor::fromRgba(AppPalette::kAmber700));
    prestamos_->setText(Formato::pesosEnteros(std::round(prestamos)));

    // Deletion is deferred because a card's own signal may still be running when a provider change
    // leads here. Hiding takes the old cards out of view and out of the layout's space at once,
    // before the event loop deletes them.
    for (EmpleadoPersonalCard* t : tarjetas_) {
        t->hide();
        t->deleteLater();
    }
    tarjetas_.clear();
    const CreditosProvider& creditos = c_.get<CreditosProvider>();
    const QList<GrupoNegocio>& grupos = c_.get<ErpProvider>().grupos();
    for (const Empleado& e : visibles()) {
        // This label stays for an employee without a group, for a group id not found in the list,
        // and for a group whose name is empty.
        QString nombreGrupo = u"Matriz / General"_s;
        for (const GrupoNegocio& g : grupos)
            if (e.idGrupo && g.idGrupo == *e.idGrupo && !g.nombre.isEmpty()) nombreGrupo = g.nombre;
        auto* card = new EmpleadoPersonalCard(e, carteraDe(creditos, e.id), nombreGrupo, lista_->parentWidget());
        // The employee is captured by value: the list being looped over is a temporary, while the
        // card and its handlers live on until the next render.
        connect(card, &EmpleadoPersonalCard::salario, this, [this, e] { abrirSalario(e); });
        connect(card, &EmpleadoPersonalCard::nomina, this, [this, e] { abrirNomina(e); });
        connect(card, &EmpleadoPersonalCard::credito, this, [this, e] { abrirCredito(e); });
        // The last item is the stretch, so count() - 1 puts the card right before it and keeps the
        // order of visibles(). Old cards awaiting deletion may still be counted, but they sit
        // ahead of this position and are hidden.
        lista_->insertWidget(lista_->count() - 1, card);
        tarjetas_ << card;
    }
    cuerpo_->setCurrentIndex(tarjetas_.isEmpty() ? 0 : 1);
}

// When the settings are already known the employee comes back exactly as passed, so callers should
// pass one from visibles(), which has them merged. Otherwise the settings are loaded and merged
// here, because the copy passed in dates from before the load.
QCoro::Task<std::optional<Empleado>> PersonalListTab::conSalarioConocido(Empleado empleado) {
    NominasProvider& nominas = c_.get<NominasProvider>();
    if (nominas.salariosConocidos(idNegocio_)) co_return empleado;
    QPointer<PersonalListTab> self(this);
    const QString id = idNegocio_;
    co_await nominas.cargarNominas(id);
    // A tab closed during the load yields nullopt without a message, as there is nobody left to
    // show a dialog to.
    if (!self) co_return std::nullopt;
    // Whether the load worked is judged by asking the provider again, not by a result of the call
    // itself.
    if (!nominas.salariosConocidos(id)) {
        FloatingMessages::error(kSalariosDesconocidos, 4000);
        co_return std::nullopt;
    }
    co_return nominas.conSalario(std::move(empleado));
}

QCoro::Task<> PersonalListTab::abrirSalario(Empleado empleado) {
    QPointer<PersonalListTab> self(this);
    // The result is empty when the settings could not be read, while self covers the tab being
    // destroyed during the wait. Both are checked because the dialog takes this tab as parent.
    const std::optional<Empleado> conocido = co_await conSalarioConocido(std::move(empleado));
    if (!self || !conocido) co_return;
    ModalConfigurarSalario::show(this, {c_.get<NominasProvider>(), c_.get<EmpleadosProvider>(), c_.get<ErpProvider>()},
                                 *conocido, idNegocio_);
}

const QString PersonalListTab::kSalariosDesconocidos =
    u"No se pudo leer la configuración salarial guardada. Revisa la conexión e inténtalo de nuevo."_s;

// Opens at once, without waiting for the pay settings. An employee who is not yet in the credit
// portfolio gets a new entry with identity, role and phone only, the rest at its defaults, so that
// a first movement can be recorded.
void PersonalListTab::abrirCredito(const Empleado& empleado) {
    std::optional<EmpleadoCartera> cartera = carteraDe(c_.get<CreditosProvider>(), empleado.id);
    if (!cartera) {
        EmpleadoCartera nueva;
        nueva.id = empleado.id;
        nueva.nombre = empleado.nombre;
        nueva.rol = empleado.rol.value();
        nueva.telefono = empleado.telefono;
        cartera = nueva;
    }
    ModalMovimientoEmpleado::show(this,
                                  {c_.get<CreditosProvider>(), c_.get<ErpProvider>(), c_.get<CortesCajaProvider>(),
                                   c_.get<ProfileProvider>()},
                                  cartera);
}

QCoro::Task<> PersonalListTab::abrirNomina(Empleado empleado) {
    QPointer<PersonalListTab> self(this);
    const std::optional<Empleado> conocido = co_await conSalarioConocido(std::move(empleado));
    if (!self || !conocido) co_return;
    // The credit entry is looked up only now, after the wait, so that it reflects what the
    // provider holds when the dialog opens. Unlike in abrirCredito(), a missing entry is passed on
    // as nullopt.
    ModalLiquidarNomina::show(this,
                              {c_.get<NominasProvider>(), c_.get<CreditosProvider>(), c_.get<ErpProvider>(),
                               c_.get<NegocioProvider>(), c_.get<PrintersProvider>()},
                              carteraDe(c_.get<CreditosProvider>(), conocido->id), *conocido, idNegocio_, idUsuario_);
}
