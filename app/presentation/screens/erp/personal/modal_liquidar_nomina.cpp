/*
 * Settles one employee's payroll: salary, tips and bonus, less a payment towards the employee's
 * debt. The calculation is done by NominasProvider::calcularNominaAutomatica; propuesta() feeds it
 * from the fields, render() displays the result and confirmar() sends the same figures, so screen
 * and payroll agree. Debt and tips are held in members: the debt comes with the portfolio, the
 * tips arrive later, and both are read again after a refused payment. After a successful one the
 * portfolios and the console are reloaded and the receipt may be printed. The coroutines check
 * that the dialog still exists after waiting, before they use its members.
 */
#include "presentation/screens/erp/personal/modal_liquidar_nomina.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/personal/ticket_nomina_helper.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/utils/input_filters.h"
#include "presentation/widgets/floating_messages.h"

#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;
namespace F = ErpFormulario;

namespace {

// Makes a titled box and hands its layout back through cuerpo, so that the caller can add rows to
// it. The caller still has to place the returned frame in a layout.
QFrame* caja(const QString& titulo, QVBoxLayout*& cuerpo, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(u"cajaNomina"_s);
    f->setProperty("card", true);
    cuerpo = new QVBoxLayout(f);
    cuerpo->setContentsMargins(14, 10, 14, 10);
    cuerpo->setSpacing(6);
    auto* t = new UiTexto(titulo, UiEstilo::Rol::overline, f);
    cuerpo->addWidget(t);
    return f;
}

// Adds a row with a caption and a value to col and returns only the value label, which starts
// empty and gets its text from render(). The label is in fact a UiTextoColor, which the casts
// elsewhere in this dialog rely on.
QLabel* filaValor(QVBoxLayout* col, const QString& etiqueta, const QString& nombre, bool total, QWidget* parent) {
    auto* fila = new QHBoxLayout;
    auto* e = new UiTextoColor(etiqueta, total ? QColor(Qt::white) : QColor::fromRgba(AppPalette::kSlate300), parent);
    auto* v = new UiTextoColor(QString(), QColor(Qt::white), parent);
    v->setObjectName(nombre);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (total) {
        UiEstilo::fuente(e, 15, QFont::ExtraBold);
        UiEstilo::fuente(v, 15, QFont::ExtraBold);
    }
    fila->addWidget(e, 1);
    fila->addWidget(v);
    col->addLayout(fila);
    return v;
}

QLineEdit* campoDerecha(const QString& nombre, QWidget* parent) {
    auto* c = new QLineEdit(parent);
    c->setObjectName(nombre);
    c->setAlignment(Qt::AlignRight);
    c->setFixedWidth(104);
    // Only a hint for on-screen keyboards; the filter installed below acts on the input itself.
    c->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    InputFilters::install(c, InputFilters::Kind::money);
    return c;
}

}  // namespace

// First day of a period that ends today, with both ends counted. For 15 March "quincenal" goes
// back 14 days to 1 March, which makes 15 days; "mensual" covers 30 days and the rest 7. An empty
// or unknown period is therefore treated as weekly.
QDate ModalLiquidarNomina::inicioPorDefecto(const QString& periodo, const QDate& hoy) {
    if (periodo == u"quincenal") return hoy.addDays(-14);
    if (periodo == u"mensual") return hoy.addDays(-29);
    return hoy.addDays(-6);
}

// Builds the rows from top to bottom, then connects the bonus field, renders once and starts
// reading the tips. render() writes to labels from each box, so it must not run before the last of
// them exists.
ModalLiquidarNomina::ModalLiquidarNomina(Servicios servicios, std::optional<EmpleadoCartera> cartera, Empleado empleado,
                                         QString idNegocio, QString idUsuario, QWidget* parent)
    : AdaptiveContent(parent), s_(servicios), cartera_(std::move(cartera)), empleado_(std::move(empleado)),
      idNegocio_(std::move(idNegocio)), idUsuario_(std::move(idUsuario)) {
    setObjectName(u"ModalLiquidarNomina"_s);
    setDismissible(false);
    setAttribute(Qt::WA_StyledBackground);
    UiEstilo::pagina(this);
    UiEstilo::temaOscuro(this);
    // What is still owed: charges of 1500 less payments of 400 leave 1100. No portfolio means no
    // debt, which hides the deduction row.
    deuda_ = cartera_ ? cartera_->totalCargos - cartera_->totalAbonos : 0;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 16);
    raiz->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    auto* titulo = new QLabel(u"Liquidar Nómina"_s, this);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    auto* quien = new QLabel(empleado_.nombre + u" • "_s + empleado_.rol.value().toUpper(), this);
    quien->setObjectName(u"quien"_s);
    UiEstilo::rol(quien, UiEstilo::Rol::muted);
    titulos->addWidget(titulo);
    titulos->addWidget(quien);
    cabeza->addLayout(titulos, 1);
    cerrar_ = new QPushButton(QString(), this);
    cerrar_->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 18));
    cerrar_->setObjectName(u"cerrar"_s);
    cerrar_->setProperty("round", true);
    cerrar_->setToolTip(u"Cerrar"_s);
    cerrar_->setAccessibleName(u"Cerrar"_s);
    cerrar_->setFixedSize(38, 38);
    connect(cerrar_, &QPushButton::clicked, this, [this] { finish(0); });
    cabeza->addWidget(cerrar_);
    raiz->addLayout(cabeza);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setObjectName(u"cuerpoNomina"_s);
    // The body takes the sheet's width: on a phone the rows shrink instead of running off.
    cuerpo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 8, 0);
    col->setSpacing(10);

    const QDate hoy = Clock::now().date();
    fechaFin_ = hoy;
    // Only a starting proposal based on the employee's pay period; the user can change it with the
    // button below.
    fechaInicio_ = inicioPorDefecto(empleado_.periodoPago, hoy);
    periodo_ = new QPushButton(cuerpo);
    periodo_->setObjectName(u"periodo"_s);
    periodo_->setCursor(Qt::PointingHandCursor);
    periodo_->setMinimumHeight(44);
    UiEstilo::variante(periodo_, UiEstilo::Variante::secondary);
    periodo_->setIcon(AppIcons::icon(AppGlyphs::calendar(), QColor::fromRgba(AppPalette::kSlate300), 18));
    // The coroutine is started and left to run; it does its own checks, so its task is not needed
    // here.
    connect(periodo_, &QPushButton::clicked, this, [this] { (void)seleccionarRangoFechas(); });
    col->addWidget(periodo_);
    ponerPeriodo();

    QVBoxLayout* p = nullptr;
    col->addWidget(caja(u"PERCEPCIONES DEVENGADAS"_s, p, cuerpo));
    base_ = filaValor(p, u"Sueldo Base:"_s, u"base"_s, false, cuerpo);
    lblPropinas_ = filaValor(p, u"Propinas del POS:"_s, u"propinas"_s, false, cuerpo);
    auto* filaBonos = new QHBoxLayout;
    auto* lb = new UiTextoColor(u"Bonos / Extras:"_s, QColor::fromRgba(AppPalette::kSlate300), cuerpo);
    bonos_ = campoDerecha(u"bonos"_s, cuerpo);
    bonos_->setText(u"0.00"_s);
    filaBonos->addWidget(lb, 1);
    filaBonos->addWidget(new QLabel(u"$"_s, cuerpo));
    filaBonos->addWidget(bonos_);
    p->addLayout(filaBonos);
    totalPercepciones_ = filaValor(p, u"TOTAL PERCEPCIONES:"_s, u"totalPercepciones"_s, true, cuerpo);

    QVBoxLayout* d = nullptr;
    QFrame* cajaD = caja(u"DEDUCCIONES Y CRÉDITOS"_s, d, cuerpo);
    // Both forms are built; render() shows the one the current debt calls for.
    insigniaDeuda_ = new UiChip(QString(), UiEstilo::Tono::warning, cajaD);
    insigniaDeuda_->setObjectName(u"deuda"_s);
    d->addWidget(insigniaDeuda_, 0, Qt::AlignLeft);
    // The row sits in a widget of its own because a bare layout cannot be hidden, and render()
    // hides the row when there is no debt.
    filaDeduccion_ = new QWidget(cajaD);
    auto* fila = new QHBoxLayout(filaDeduccion_);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* textos = new QVBoxLayout;
    auto* la = new UiTextoColor(u"Amortización de Crédito:"_s, QColor::fromRgba(AppPalette::kSlate300), filaDeduccion_);
    la->setWordWrap(true);
    maximo_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kAmber400), filaDeduccion_);
    maximo_->setObjectName(u"maximo"_s);
    maximo_->setWordWrap(true);
    UiEstilo::fuente(maximo_, 12);
    textos->addWidget(la);
    textos->addWidget(maximo_);
    fila->addLayout(textos, 1);
    fila->addWidget(new QLabel(u"-$"_s, filaDeduccion_));
    deduccion_ = campoDerecha(u"deduccion"_s, filaDeduccion_);
    fila->addWidget(deduccion_);
    d->addWidget(filaDeduccion_);
    // No text is put into this field while the dialog is being built, so this early connection
    // does not call render() too soon.
    connect(deduccion_, &QLineEdit::textChanged, this, &ModalLiquidarNomina::render);
    sinDeuda_ = new UiTexto(u"El colaborador no tiene créditos ni deudas pendientes."_s, UiEstilo::Rol::muted, cuerpo);
    sinDeuda_->setWordWrap(true);
    d->addWidget(sinDeuda_);
    totalDeducciones_ = filaValor(d, u"TOTAL DEDUCCIONES:"_s, u"totalDeducciones"_s, true, cuerpo);
    // Safe to cast because filaValor() builds its value label as a UiTextoColor and only returns
    // it under the base type.
    static_cast<UiTextoColor*>(totalDeducciones_)->setColor(QColor::fromRgba(AppPalette::kAmber400));
    col->addWidget(cajaD);

    QVBoxLayout* n = nullptr;
    col->addWidget(caja(u"TOTAL A PAGAR AL TRABAJADOR"_s, n, cuerpo));
    auto* filaNeto = new QHBoxLayout;
    auto* ln = new UiTextoColor(u"Sueldo Neto Líquido"_s, QColor::fromRgba(AppPalette::kSlate300), cuerpo);
    neto_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kEmerald500), cuerpo);
    neto_->setObjectName(u"neto"_s);
    UiEstilo::fuente(neto_, 26, QFont::ExtraBold);
    filaNeto->addWidget(ln, 1);
    filaNeto->addWidget(neto_);
    n->addLayout(filaNeto);

    auto* opciones = new QHBoxLayout;
    grupo_ = F::combo(u"grupo"_s, u"Matriz / General"_s, cuerpo);
    // The employee's group is chosen once the console lists it, unless the user picked another.
    idGrupo_ = empleado_.idGrupo;
    // Records the user's choice. rellenarGrupos() silences the combo during a rebuild so that this
    // does not fire then.
    connect(grupo_, &QComboBox::currentIndexChanged, this, [this] { idGrupo_ = F::elegido(grupo_); });
    rellenarGrupos(idGrupo_);
    // The paying groups follow the console's data while the dialog is open.
    connect(&s_.erp, &ErpProvider::changed, this, [this] { rellenarGrupos(idGrupo_); });
    metodo_ = F::combo(u"metodo"_s, QString(), cuerpo);
    metodo_->addItem(u"Efectivo"_s, u"efectivo"_s);
    metodo_->addItem(u"Transferencia"_s, u"transferencia"_s);
    // The combos take their width from six characters instead of their longest entry, so a long
    // group name cannot push the row beyond a phone's width.
    for (QComboBox* c : {grupo_, metodo_}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
    }
    opciones->addWidget(F::conEtiqueta(u"Cuenta que Paga"_s, grupo_, cuerpo), 1);
    opciones->addWidget(F::conEtiqueta(u"Método"_s, metodo_, cuerpo), 1);
    col->addLayout(opciones);
    imprimir_ = new QCheckBox(u"Imprimir recibo térmico de nómina"_s, cuerpo);
    imprimir_->setObjectName(u"imprimir"_s);
    imprimir_->setChecked(true);
    col->addWidget(imprimir_);
    col->addStretch(1);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll, 1);

    auto* botones = new QHBoxLayout;
    cancelar_ = F::boton(u"Cancelar"_s, u"cancelar"_s, UiEstilo::Variante::secondary, this);
    connect(cancelar_, &QPushButton::clicked, this, [this] { finish(0); });
    confirmar_ = F::boton(u"Confirmar y Pagar"_s, u"confirmar"_s, UiEstilo::Variante::success, this);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    botones->addWidget(cancelar_);
    botones->addWidget(confirmar_, 1);
    raiz->addLayout(botones);

    // Connected only now because the "0.00" written above would have called render() before the
    // labels it fills were created.
    connect(bonos_, &QLineEdit::textChanged, this, &ModalLiquidarNomina::render);
    // This first pass shows the tips as "Consultando..."; cargarPropinas() renders again once it
    // has the amount.
    render();
    cargarPropinas();
}

QSize ModalLiquidarNomina::sizeHint() const { return {520, 720}; }

// Reads the pending tips and redraws. Until it finishes, cargandoPropinas_ makes propuesta() count
// them as zero and render() show the waiting text.
QCoro::Task<> ModalLiquidarNomina::cargarPropinas() {
    QPointer<ModalLiquidarNomina> self(this);
    const double t = co_await s_.nominas.obtenerPropinasPendientes(empleado_.id, idNegocio_);
    // The user may have closed the dialog while the tips were being read; its members are then
    // gone.
    if (!self) co_return;
    propinas_ = t;
    cargandoPropinas_ = false;
    render();
}

// Must be called after each change of the two dates, since render() does not touch this button.
void ModalLiquidarNomina::ponerPeriodo() {
    const QLocale mx = AppLocale::locale();
    periodo_->setText(u"Periodo: "_s + mx.toString(fechaInicio_, u"dd MMM"_s) + u" al "_s +
                      mx.toString(fechaFin_, u"dd MMM"_s));
}

// The period only labels the payroll: the proposal does not depend on it and the tips are not read again.
QCoro::Task<> ModalLiquidarNomina::seleccionarRangoFechas() {
    // The dates go into the payroll and into the operation id, so the picker does not open while a
    // payment is being processed.
    if (procesando_) co_return;
    QPointer<ModalLiquidarNomina> self(this);
    const ModalFiltroPeriodo::Rango actual{fechaInicio_, fechaFin_};
    const QDate hoy = Clock::now().date();
    const std::optional<ModalFiltroPeriodo::Rango> r =
        co_await ModalFiltroPeriodo::elegirRango(this, actual, QDate(2025, 1, 1), hoy);
    // No range means that the picker was left without a choice; the current dates stay.
    if (!self || !r) co_return;
    fechaInicio_ = r->inicio;
    fechaFin_ = r->fin;
    ponerPeriodo();
    render();
}

// Joins employee, group, method, both dates and entrada() into one text and asks idOperacion_ for
// the id that belongs to it. An example is "e1|g2|efectivo|2025-03-01|2025-03-15|" followed by the
// bonus and the deduction. A new field that the user can fill in and that changes the payroll
// belongs in this text too.
QString ModalLiquidarNomina::idOperacionActual() {
    return idOperacion_.para(QStringList{empleado_.id, F::elegido(grupo_).value_or(QString()), metodo_->currentData().toString(),
                                         fechaInicio_.toString(Qt::ISODate), fechaFin_.toString(Qt::ISODate), entrada()}
                                 .join(u'|'));
}

// The typed amounts in a normal form: "200" and "200.0" parse to the same number and so give the
// same text. It follows the reading rules of propuesta(): an unreadable bonus counts as zero, and
// a deduction that is blank, unreadable or without a debt becomes "auto". Change both methods
// together.
QString ModalLiquidarNomina::entrada() const {
    bool ok = false;
    const double bonos = bonos_->text().trimmed().toDouble(&ok);
    QString manual = u"auto"_s;
    if (deuda_ > 0 && !deduccion_->text().trimmed().isEmpty()) {
        bool leida = false;
        const double m = deduccion_->text().trimmed().toDouble(&leida);
        if (leida) manual = Money::fixed2(m);
    }
    return Money::fixed2(ok ? bonos : 0) + u'|' + manual;
}

// Works out the whole payroll from the current fields, debt and tips without changing anything.
// Both render() and confirmar() go through it, so what is paid is what the same input displays.
// The result is a map with named amounts.
QMap<QString, double> ModalLiquidarNomina::propuesta() const {
    bool ok = false;
    double bonos = bonos_->text().trimmed().toDouble(&ok);
    if (!ok) bonos = 0;
    std::optional<double> manual;
    // Without a debt the deduction field is hidden but may still hold text from before, so it is
    // not read.
    if (deuda_ > 0) {
        const double m = deduccion_->text().trimmed().toDouble(&ok);
        // Blank and zero differ: a blank field leaves manual empty and the deduction automatic,
        // while "0" passes an explicit zero.
        if (ok && !deduccion_->text().trimmed().isEmpty()) manual = m;
    }
    // Tips still being read go in as zero, matching the waiting text that render() shows for them.
    return NominasProvider::calcularNominaAutomatica(manual, empleado_, bonos, cargandoPropinas_ ? 0 : propinas_, deuda_);
}

// Recalculates everything and refreshes the labels. It never writes the text of the bonus or
// deduction fields, which is why it can be connected to their textChanged signals without calling
// itself.
void ModalLiquidarNomina::render() {
    const QMap<QString, double> m = propuesta();
    base_->setText(Formato::dinero(m.value(u"sueldoBase"_s)));
    lblPropinas_->setText(cargandoPropinas_ ? u"Consultando..."_s : Formato::dinero(m.value(u"propinas"_s)));
    static_cast<UiTextoColor*>(lblPropinas_)->setColor(QColor::fromRgba(AppPalette::kEmerald500));
    totalPercepciones_->setText(Formato::dinero(m.value(u"totalPercepciones"_s)));
    insigniaDeuda_->setText(u"Deuda: "_s + Formato::dinero(deuda_));
    // The badge and the deduction row appear with a debt, the "no debt" note without one. This is
    // decided on each pass because a refused payment can bring a new debt.
    insigniaDeuda_->setVisible(deuda_ > 0);
    filaDeduccion_->setVisible(deuda_ > 0);
    sinDeuda_->setVisible(!(deuda_ > 0));
    if (deuda_ > 0) {
        // Used for the percentage in the text only; the amount beside it comes from the
        // calculation. An employee without a cap is shown with 50.
        const double tope = empleado_.topeRetencion > 0 ? empleado_.topeRetencion : 50;
        maximo_->setText(u"Máximo sugerido: "_s + Formato::dinero(m.value(u"maxRetenible"_s)) + u" ("_s +
                         QString::number(tope, 'f', 0) + u"%)"_s);
        // A second calculation without a manual amount gives the deduction that applies if the
        // field is left blank. It becomes the placeholder, so it stays right even while another
        // amount is typed. Bonus and tips are taken from the first result to compare like with
        // like.
        const auto automatica = NominasProvider::calcularNominaAutomatica(
            std::nullopt, empleado_, m.value(u"percepcionesExtra"_s), m.value(u"propinas"_s), deuda_);
        deduccion_->setPlaceholderText(Formato::importeEditable(automatica.value(u"deduccionPrestamo"_s)));
    }
    totalDeducciones_->setText(u"-"_s + Formato::dinero(m.value(u"totalDeducciones"_s)));
    neto_->setText(Formato::dinero(m.value(u"sueldoNeto"_s)));
}

// Rebuilds the entries after the first, "Matriz / General", and selects elegido again.
void ModalLiquidarNomina::rellenarGrupos(const std::optional<QString>& elegido) {
    // Callers pass idGrupo_ itself by reference. If removing an item fired the combo's handler,
    // idGrupo_ and therefore elegido would change before the selection below reads it, and the
    // chosen group would be lost.
    grupo_->blockSignals(true);
    while (grupo_->count() > 1) grupo_->removeItem(1);
    for (const GrupoNegocio& g : s_.erp.grupos()) grupo_->addItem(g.nombre, g.idGrupo);
    F::elegir(grupo_, elegido);
    grupo_->blockSignals(false);
}

// Pays the payroll. The figures and the operation id are fixed before the first wait; then come
// either the refusal path, which refreshes debt and tips and leaves the dialog open, or the
// success path, which reloads the data, prints if asked and closes.
QCoro::Task<> ModalLiquidarNomina::confirmar() {
    if (procesando_) co_return;
    QPointer<ModalLiquidarNomina> self(this);
    // Set before any wait, so a second click cannot start another payment. Only the refusal path
    // clears it.
    procesando_ = true;
    // Neither closing nor cancelling is offered while the payment is under way. The refusal path
    // enables the same three buttons again.
    for (QPushButton* b : {cerrar_, cancelar_, confirmar_}) b->setEnabled(false);
    // Taken once: the payroll is filled from this copy, and later edits in the dialog do not alter
    // it.
    const QMap<QString, double> m = propuesta();
    const std::optional<Negocio>& negocio = s_.negocio.negocio();
    // Appears on the printed receipt, which needs some heading when the business is not loaded or
    // has no name.
    const QString nombreNegocio = negocio && !negocio->nombre.isEmpty() ? negocio->nombre : u"Mi Negocio"_s;
    Nomina nomina;
    nomina.idNegocio = idNegocio_;
    nomina.idEmpleado = empleado_.id;
    nomina.idGrupo = F::elegido(grupo_);
    nomina.idUsuario = idUsuario_;
    // The period is stored as whole days, both ends at midnight, while the payment below keeps its
    // time of day.
    nomina.fechaInicio = QDateTime(fechaInicio_, QTime(0, 0));
    nomina.fechaFin = QDateTime(fechaFin_, QTime(0, 0));
    nomina.fechaPago = Clock::now();
    nomina.sueldoBase = m.value(u"sueldoBase"_s);
    nomina.propinas = m.value(u"propinas"_s);
    nomina.percepcionesExtra = m.value(u"percepcionesExtra"_s);
    nomina.totalPercepciones = m.value(u"totalPercepciones"_s);
    nomina.deduccionPrestamos = m.value(u"deduccionPrestamo"_s);
    nomina.deduccionesExtra = m.value(u"deduccionesExtra"_s);
    nomina.totalDeducciones = m.value(u"totalDeducciones"_s);
    nomina.sueldoNeto = m.value(u"sueldoNeto"_s);
    nomina.metodoPago = metodo_->currentData().toString();
    // Reuses the payment's time instead of reading the clock again, so that the two cannot differ.
    nomina.creadoEn = nomina.fechaPago;
    nomina.nombreEmpleado = empleado_.nombre;
    nomina.telefonoEmpleado = empleado_.telefono;
    // A copy of the service references in the coroutine's own frame. The reloads after a payment
    // use it before checking self, when the dialog and its s_ may already be gone.
    Servicios s = s_;
    const QString idNegocio = idNegocio_;
    // Keyed by what the user entered, not by the amounts worked out from it: after a
    // refusal the debt and tips are read again and the same input is sent anew, while
    // a try whose answer was lost is answered with the payroll it stored.
    const QString idOperacion = idOperacionActual();
    // Stays empty if the call throws, and that is what separates refusal from success below.
    std::optional<NominasRepository::Liquidacion> hecha;
    QString fallo;
    try {
        // The loan deduction is passed separately as well as inside the payroll; both come from
        // the same field, so they match.
        hecha = co_await s.nominas.liquidarNomina(idNegocio, nomina, nomina.deduccionPrestamos, idOperacion);
    } catch (...) {
        fallo = errorText(std::current_exception());
    }
    if (!hecha) {
        if (!self) co_return;
        // The dialog becomes usable again with the user's input untouched, and the error is shown
        // before the fresh figures are fetched.
        procesando_ = false;
        for (QPushButton* b : {cerrar_, cancelar_, confirmar_}) b->setEnabled(true);
        FloatingMessages::error(u"Error al liquidar nómina: "_s + fallo);
        // Debt or tips changed on another device: the proposal is made again from them.
        const QString idEmpleado = nomina.idEmpleado;
        co_await s.creditos.cargarCartera(idNegocio);
        if (!self) co_return;
        // Remains zero if the employee is not in the reloaded portfolios, which render() then
        // shows as having no debt.
        double deuda = 0;
        for (const EmpleadoCartera& e : s.creditos.carteraEmpleados())
            if (e.id == idEmpleado) deuda = e.totalCargos - e.totalAbonos;
        const double propinas = co_await s.nominas.obtenerPropinasPendientes(idEmpleado, idNegocio);
        if (!self) co_return;
        // Both values are stored only after both reads are done, so a redraw never mixes a new
        // debt with old tips.
        deuda_ = deuda;
        propinas_ = propinas;
        // The tips are known now even if the first read had not finished, so the waiting text must
        // go.
        cargandoPropinas_ = false;
        render();
        co_return;
    }
    // The payroll is already stored at this point, so both reloads run even if the dialog has
    // gone; the check for it comes after them.
    co_await s.creditos.cargarCartera(idNegocio);
    co_await s.erp.cargarDatos(idNegocio, true);
    if (!self) co_return;
    if (imprimir_->isChecked()) {
        // A printing error is only logged. The payment has been made, and reporting a failure here
        // could lead the user to pay again.
        try {
            // The receipt is made from the payroll and the remaining balance that the settlement
            // returned, not from the draft filled in above.
            const QByteArray bytes =
                TicketNominaHelper::generarBytesReciboNomina(nombreNegocio, hecha->nomina, hecha->saldoRestante);
            co_await s.impresoras.imprimirBytesCustom(window(), bytes, u"Recibo de Nómina"_s);
        } catch (const std::exception& e) {
            qDebug().noquote() << u"[ModalLiquidarNomina] Error al imprimir comprobante: "_s + errorText(e);
        }
    }
    // Printing is another wait during which the dialog can disappear, so it is checked once more
    // before closing it.
    if (!self) co_return;
    finish(1);
    FloatingMessages::success(u"Nómina liquidada y asentada en el ERP con éxito."_s, 4000);
}

// Opens the payroll dialog and finishes when it closes. The finish code, 1 after a payment and 0
// after a cancel, is not returned to the caller.
QCoro::Task<> ModalLiquidarNomina::show(QWidget* context, Servicios servicios, std::optional<EmpleadoCartera> cartera,
                                        Empleado empleado, QString idNegocio, QString idUsuario) {
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 520;
    opciones.alwaysDialog = true;
    co_await presentAdaptive(context, new ModalLiquidarNomina(servicios, std::move(cartera), std::move(empleado),
                                                              std::move(idNegocio), std::move(idUsuario)),
                             opciones);
}
