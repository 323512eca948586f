/*
 * Builds the form for a new or existing PagoHabitual and saves it through the pagos provider. The
 * constructor lays out the fields from original_, or from defaults when that is empty, then fills
 * the supplier, group and category lists and applies the type. tipo_ is shared state: it filters
 * the categories, shows or hides the supplier and ends up in the saved entity. The lists are
 * refilled whenever their providers change, keeping the current choice. A save runs from
 * guardar(), which validates, through construir(), which reads the widgets into an entity, to the
 * provider, and then closes the form with finish(1).
 */
#include "presentation/screens/erp/pagos_habituales/modal_pago_habitual_form.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;
namespace F = ErpFormulario;

// servicios carries references, so the four providers must outlive the form. pago fixes the mode
// for the form's whole life: with a value it edits, and original_ also supplies what has no widget
// here, such as the id, the payment method and the active flag; without one it creates.
ModalPagoHabitualForm::ModalPagoHabitualForm(Servicios servicios, QString idNegocio, std::optional<PagoHabitual> pago,
                                             QWidget* parent)
    : AdaptiveContent(parent), s_(servicios), idNegocio_(std::move(idNegocio)), original_(std::move(pago)) {
    setObjectName(u"ModalPagoHabitualForm"_s);
    // Set before the lists are filled, because llenarCategorias() filters on it. An edit starts
    // from the stored type, a new template from "gasto".
    tipo_ = original_ ? original_->tipo : u"gasto"_s;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 16);
    raiz->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    auto* titulo = new QLabel(original_ ? u"Editar Pago Habitual"_s : u"Nuevo Pago Habitual"_s, this);
    titulo->setObjectName(u"titulo"_s);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    cabeza->addWidget(titulo, 1);
    cabeza->addWidget(ErpFormulario::botonCerrar(this, [this] { finish(0); }));
    raiz->addLayout(cabeza);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* cuerpo = new QWidget(scroll);
    auto* g = new QGridLayout(cuerpo);
    g->setContentsMargins(0, 0, 14, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(10);
    // Next free grid row. In a two-column row the left cell uses fila as it is and the right cell
    // advances it; a full-width field advances it at once and spans both columns.
    int fila = 0;

    gasto_ = F::boton(u"GASTO RECURRENTE"_s, u"tipoGasto"_s, UiEstilo::Variante::secondary, cuerpo);
    ingreso_ = F::boton(u"INGRESO RECURRENTE"_s, u"tipoIngreso"_s, UiEstilo::Variante::secondary, cuerpo);
    connect(gasto_, &QPushButton::clicked, this, [this] { setTipo(u"gasto"_s); });
    connect(ingreso_, &QPushButton::clicked, this, [this] { setTipo(u"ingreso"_s); });
    // The two kinds share the row's width: their captions never widen the dialog past its column.
    for (QPushButton* b : {gasto_, ingreso_}) b->setSizePolicy(QSizePolicy::Ignored, b->sizePolicy().verticalPolicy());
    g->addWidget(gasto_, fila, 0);
    g->addWidget(ingreso_, fila++, 1);

    nombre_ = new QLineEdit(original_ ? original_->nombre : QString(), cuerpo);
    nombre_->setObjectName(u"nombre"_s);
    nombre_->setPlaceholderText(u"Ej. Renta Local Principal, CFE Luz, Internet..."_s);
    auto* nombreCol = F::conEtiqueta(u"NOMBRE DEL CONCEPTO O SERVICIO"_s, nombre_, cuerpo);
    errorNombre_ = F::error(nombreCol);
    nombreCol->layout()->addWidget(errorNombre_);
    // The message goes away on the first edit after a failed save; the name is not checked again
    // until the next guardar().
    connect(nombre_, &QLineEdit::textChanged, errorNombre_, &QLabel::hide);
    g->addWidget(nombreCol, fila++, 0, 1, 2);

    monto_ = F::campoMonto(u"monto"_s, cuerpo);
    // An estimate of zero or less leaves the field empty, so guardar() makes the user enter an
    // amount instead of accepting a prefilled zero.
    if (original_ && original_->montoEstimado > 0) monto_->setText(Money::fixed2(original_->montoEstimado));
    auto* montoCol = F::conEtiqueta(u"MONTO ESTIMADO (MXN)"_s, F::conCalculadora(monto_, cuerpo), cuerpo);
    errorMonto_ = F::error(montoCol);
    montoCol->layout()->addWidget(errorMonto_);
    connect(monto_, &QLineEdit::textChanged, errorMonto_, &QLabel::hide);
    g->addWidget(montoCol, fila++, 0, 1, 2);

    frecuencia_ = F::combo(u"frecuencia"_s, QString(), cuerpo);
    // The item's data is the stored key and its text only the label; construir() saves the data,
    // so these keys must stay in step with the values kept in PagoHabitual.
    for (const QString& f : {u"semanal"_s, u"quincenal"_s, u"mensual"_s, u"bimestral"_s, u"anual"_s})
        frecuencia_->addItem(PagoHabitual::etiquetaFrecuencia(f), f);
    F::elegir(frecuencia_, original_ ? original_->frecuencia : u"mensual"_s);
    dia_ = F::combo(u"diaPago"_s, QString(), cuerpo);
    // Days are stored as strings because F::elegir() gets its target as a string here; construir()
    // turns them back into numbers, so "Día 15" carries "15" and is saved as 15.
    for (int d = 1; d <= 31; ++d) dia_->addItem(u"Día %1"_s.arg(d), QString::number(d));
    F::elegir(dia_, QString::number(original_ ? original_->diaPago : 1));
    g->addWidget(F::conEtiqueta(u"FRECUENCIA"_s, frecuencia_, cuerpo), fila, 0);
    g->addWidget(F::conEtiqueta(u"DÍA DE PAGO"_s, dia_, cuerpo), fila++, 1);

    categoria_ = F::combo(u"categoria"_s, u"Sin categoría específica"_s, cuerpo);
    g->addWidget(F::conEtiqueta(u"CATEGORÍA CONTABLE"_s, categoria_, cuerpo), fila++, 0, 1, 2);
    proveedor_ = F::combo(u"proveedor"_s, u"Ninguno / Servicios Públicos"_s, cuerpo);
    bloqueProveedor_ = F::conEtiqueta(u"PROVEEDOR ASOCIADO (OPCIONAL)"_s, proveedor_, cuerpo);
    g->addWidget(bloqueProveedor_, fila++, 0, 1, 2);
    grupo_ = F::combo(u"grupo"_s, u"Matriz / General"_s, cuerpo);
    g->addWidget(F::conEtiqueta(u"CENTRO DE COSTOS / CUENTA PAGADORA"_s, grupo_, cuerpo), fila++, 0, 1, 2);

    fecha_ = new QDateEdit(cuerpo);
    fecha_->setObjectName(u"proximaFecha"_s);
    fecha_->setCalendarPopup(true);
    fecha_->setLocale(AppLocale::locale());
    fecha_->setDisplayFormat(u"dd MMM yyyy"_s);
    fecha_->setDateRange(QDate(2020, 1, 1), QDate(2035, 1, 1));
    fecha_->setDate(original_ ? original_->proximaFecha.date() : QDate::currentDate());
    alerta_ = F::combo(u"alerta"_s, QString(), cuerpo);
    alerta_->addItem(u"1 día antes"_s, u"1"_s);
    alerta_->addItem(u"3 días antes"_s, u"3"_s);
    alerta_->addItem(u"5 días antes"_s, u"5"_s);
    alerta_->addItem(u"1 semana antes"_s, u"7"_s);
    // The data is the lead in days, so "1 semana antes" is saved as 7. A new template starts at 3
    // days.
    F::elegir(alerta_, QString::number(original_ ? original_->recordatorioDiasAntes : 3));
    g->addWidget(F::conEtiqueta(u"PRÓXIMO VENCIMIENTO"_s, fecha_, cuerpo), fila, 0);
    g->addWidget(F::conEtiqueta(u"ALERTA DE VENCIMIENTO"_s, alerta_, cuerpo), fila++, 1);

    notas_ = new QPlainTextEdit(original_ ? original_->notas.value_or(QString()) : QString(), cuerpo);
    notas_->setObjectName(u"notas"_s);
    notas_->setPlaceholderText(u"Ej. No. de servicio 123456789012, CLABE 012180001234567890"_s);
    notas_->setFixedHeight(76);
    g->addWidget(F::conEtiqueta(u"NOTAS / DATOS DE CONTRATO O CLABE (OPCIONAL)"_s, notas_, cuerpo), fila++, 0, 1, 2);
    // fila now points past the last field; giving that empty row the stretch keeps the fields
    // packed at the top when the dialog is taller than its contents.
    g->setRowStretch(fila, 1);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll, 1);

    auto* botones = new QHBoxLayout;
    cancelar_ = F::boton(u"Cancelar"_s, u"cancelar"_s, UiEstilo::Variante::secondary, this);
    connect(cancelar_, &QPushButton::clicked, this, [this] { finish(0); });
    guardar_ = F::boton(original_ ? u"Guardar Cambios"_s : u"Crear Plantilla"_s, u"guardar"_s,
                        UiEstilo::Variante::primary, this);
    // The returned task is dropped on purpose of the call: a QCoro task starts at once and keeps
    // running without its handle, and guardar() handles its own errors.
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    botones->addWidget(cancelar_);
    botones->addWidget(guardar_, 1);
    raiz->addLayout(botones);

    // First fill by hand, since changed only reports later updates. setTipo() comes last and gets
    // the type already in tipo_, so it sets colours and supplier visibility without clearing the
    // stored category.
    llenarListas();
    connect(&s_.erp, &ErpProvider::changed, this, &ModalPagoHabitualForm::llenarListas);
    connect(&s_.proveedores, &ProveedoresProvider::changed, this, &ModalPagoHabitualForm::llenarListas);
    setTipo(tipo_);
}

QSize ModalPagoHabitualForm::sizeHint() const { return {520, 680}; }

// Rebuilds the supplier and group lists from the providers, then the categories. Row 0 is the
// fixed "none" entry and survives every refill; the choice is read before the rows are removed and
// selected again afterwards.
void ModalPagoHabitualForm::llenarListas() {
    // More than one row means the list was filled before, so what is selected now is the user's
    // choice and wins. While an edit still has only row 0, the stored supplier is used instead,
    // which lets it be selected when the provider delivers its data later.
    const std::optional<QString> proveedor = proveedor_->count() > 1 || !original_
                                                 ? F::elegido(proveedor_)
                                                 : original_->idProveedor;
    // Same rule as for the supplier: the current selection once the list has rows, the stored
    // group until then.
    const std::optional<QString> grupo = grupo_->count() > 1 || !original_ ? F::elegido(grupo_) : original_->idGrupo;
    while (proveedor_->count() > 1) proveedor_->removeItem(1);
    for (const Proveedor& p : s_.proveedores.proveedores()) proveedor_->addItem(p.nombre, p.idProveedor);
    F::elegir(proveedor_, proveedor);
    while (grupo_->count() > 1) grupo_->removeItem(1);
    for (const GrupoNegocio& gr : s_.erp.grupos()) grupo_->addItem(gr.nombre, gr.idGrupo);
    F::elegir(grupo_, grupo);
    llenarCategorias();
}

// Lists only the categories whose tipo equals tipo_, so an income template is offered none of the
// expense ones. The selection is carried over as in llenarListas(); this also runs on its own when
// the type changes.
void ModalPagoHabitualForm::llenarCategorias() {
    const std::optional<QString> actual =
        categoria_->count() > 1 || !original_ ? F::elegido(categoria_) : original_->idCategoriaErp;
    while (categoria_->count() > 1) categoria_->removeItem(1);
    for (const ErpCategoria& c : s_.erp.categorias())
        if (c.tipo == tipo_) categoria_->addItem(c.nombre, c.idCategoriaErp);
    F::elegir(categoria_, actual);
}

// Switches between expense and income: outlines the chosen button, shows the supplier only for an
// expense and refills the categories. Calling it with the current type just refreshes the look and
// keeps the category.
void ModalPagoHabitualForm::setTipo(const QString& tipo) {
    const bool cambio = tipo != tipo_;
    tipo_ = tipo;
    const bool esGasto = tipo_ == u"gasto";
    // The chosen type in red (expense) or green (income).
    UiEstilo::colorContorno(gasto_, esGasto ? QColor::fromRgba(AppTheme::kDanger) : QColor());
    UiEstilo::colorContorno(ingreso_, !esGasto ? QColor::fromRgba(AppTheme::kSuccess) : QColor());
    UiEstilo::compacto(gasto_);
    UiEstilo::compacto(ingreso_);
    bloqueProveedor_->setVisible(esGasto);
    // A category belongs to one type, so a real change goes back to row 0. This has to come before
    // llenarCategorias(), which reads the current row to restore it.
    if (cambio) categoria_->setCurrentIndex(0);
    llenarCategorias();
}

// Reads the widgets into a new entity without validating or changing the form. Fields with no
// widget come from original_ or from a default; a new template gets an empty id, "transferencia"
// and the active state.
PagoHabitual ModalPagoHabitualForm::construir() const {
    PagoHabitual p;
    p.idPagoHabitual = original_ ? original_->idPagoHabitual : QString();
    p.idNegocio = idNegocio_;
    p.idGrupo = F::elegido(grupo_);
    p.idCategoriaErp = F::elegido(categoria_);
    // The supplier combo keeps its selection while hidden, so the type is checked here; otherwise
    // an income could be saved with a supplier picked earlier.
    p.idProveedor = tipo_ == u"gasto" ? F::elegido(proveedor_) : std::nullopt;
    const std::optional<UserProfile>& perfil = s_.perfil.profile();
    p.idUsuario = perfil ? std::optional<QString>(perfil->id) : std::nullopt;
    p.nombre = nombre_->text().trimmed();
    p.tipo = tipo_;
    p.montoEstimado = monto_->text().trimmed().toDouble();
    p.frecuencia = frecuencia_->currentData().toString();
    p.diaPago = dia_->currentData().toString().toInt();
    p.metodoPago = original_ ? original_->metodoPago : u"transferencia"_s;
    p.recordatorioDiasAntes = alerta_->currentData().toString().toInt();
    // Only the day matters, so the time is fixed at local midnight.
    p.proximaFecha = QDateTime(fecha_->date(), QTime(0, 0));
    p.esProrrateado = false;
    p.activo = original_ ? original_->activo : true;
    const QString notas = notas_->toPlainText().trimmed();
    p.notas = notas.isEmpty() ? std::nullopt : std::optional<QString>(notas);
    return p;
}

// Validates, saves and closes. Both checks run before returning, so a missing name and a bad
// amount are reported together. An empty string from validarMonto() means the amount is accepted.
QCoro::Task<> ModalPagoHabitualForm::guardar() {
    if (ocupado_) co_return;
    const bool sinNombre = nombre_->text().trimmed().isEmpty();
    errorNombre_->setText(u"El nombre es obligatorio"_s);
    errorNombre_->setVisible(sinNombre);
    const QString errorMonto = F::validarMonto(monto_->text(), u"Ingresa un monto"_s);
    errorMonto_->setText(errorMonto);
    errorMonto_->setVisible(!errorMonto.isEmpty());
    if (sinNombre || !errorMonto.isEmpty()) co_return;
    // The form can be destroyed while the save is pending. self turns null in that case, and no
    // member may be touched after the co_await until it has been checked.
    QPointer<ModalPagoHabitualForm> self(this);
    ocupado_ = true;
    guardar_->setEnabled(false);
    cancelar_->setEnabled(false);
    const QString etiqueta = guardar_->text();
    guardar_->setText(u"…"_s);
    // Copied to a local because the closing message needs it after finish(1), when the form should
    // no longer be read.
    const bool nuevo = !original_;
    QString error;
    try {
        co_await s_.pagos.guardarPagoHabitual(construir());
    } catch (...) {
        error = errorText(std::current_exception());
    }
    // Form gone: there is nothing left to restore or close, and no message is shown for either
    // outcome.
    if (!self) co_return;
    if (!error.isEmpty()) {
        // Undoes the busy state in full, including the caption replaced by "…", so the user can
        // correct and try again.
        ocupado_ = false;
        guardar_->setEnabled(true);
        cancelar_->setEnabled(true);
        guardar_->setText(etiqueta);
        FloatingMessages::error(u"Error al guardar: "_s + error);
        co_return;
    }
    finish(1);
    FloatingMessages::success(nuevo ? u"Pago habitual creado con éxito."_s : u"Pago habitual actualizado."_s);
}

// Completes when presentAdaptive() does. The finish() code, 0 for cancel and 1 for saved, is not
// handed on, so callers learn of a save through the provider.
QCoro::Task<> ModalPagoHabitualForm::show(QWidget* context, Servicios servicios, QString idNegocio,
                                          std::optional<PagoHabitual> pago) {
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 520;
    opciones.sheetMaxFactor = 1.0;
    co_await presentAdaptive(context, new ModalPagoHabitualForm(servicios, std::move(idNegocio), std::move(pago)),
                             opciones);
}
