/*
 * Form that creates a reminder or edits an existing one; the presence of original_ decides which.
 * Type, priority, date, hour, group and supplier live in members that the handlers change, while
 * title, amount and notes are read from their fields on saving. pintar copies the choices to the
 * chips, date and hour widgets, and llenarListas fills the two lists, again whenever their
 * providers change. guardar checks the title, builds a new ErpRecordatorio and awaits the
 * provider, closing the dialog on success and keeping it open on an error.
 */
#include "presentation/screens/erp/recordatorios/modal_recordatorio_form.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/money.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/screens/erp/recordatorios/dialogo_calendario_erp.h"
#include "presentation/screens/erp/recordatorios/recordatorio_card.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_selector_hora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* rotulo(const QString& t, QWidget* p) {
    auto* l = new UiTextoColor(t, AppTheme::dark().mutedText, p);
    UiEstilo::fuente(l, AppTokens::kTextCaption, QFont::Bold);
    return l;
}

// Limits of the deadline calendar. A stored deadline outside them opens the calendar on the
// nearest limit, but isn't changed unless a day is accepted.
const QDate kPrimerDia(2020, 1, 1);
const QDate kUltimoDia(2035, 1, 1);

}  // namespace

// Reads a stored hour. Without text or without a colon there is no hour, which the form shows as
// all day. A part that isn't a number or is out of range falls back by itself, the hour to 12 and
// the minute to 0: "25:30" gives 12:30 and "9:75" gives 9:00. Whatever follows a second colon is
// ignored, so "14:05:30" gives 14:05.
std::optional<QTime> ModalRecordatorioForm::leerHora(const std::optional<QString>& texto) {
    if (!texto || !texto->contains(u':')) return std::nullopt;
    const QStringList partes = texto->split(u':');
    bool okH = false, okM = false;
    int h = partes.value(0).trimmed().toInt(&okH);
    int m = partes.value(1).trimmed().toInt(&okM);
    if (!okH || h < 0 || h > 23) h = 12;
    if (!okM || m < 0 || m > 59) m = 0;
    return QTime(h, m);
}

// Keeps the longest valid start of the text: digits, then optionally a point and up to two
// decimals. "12.345" becomes "12.34" and "12a" becomes "12". Text that doesn't begin with a digit,
// such as ".5", becomes empty.
QString ModalRecordatorioForm::filtrarMonto(const QString& texto) {
    static const QRegularExpression kMonto(u"^\\d+\\.?\\d{0,2}"_s);
    const QRegularExpressionMatch m = kMonto.match(texto);
    return m.hasMatch() ? m.captured(0) : QString();
}

ModalRecordatorioForm::ModalRecordatorioForm(AppContainer& c, QString idNegocio,
                                             std::optional<ErpRecordatorio> recordatorio, QWidget* parent)
    : QDialog(parent), c_(c), idNegocio_(std::move(idNegocio)), original_(std::move(recordatorio)) {
    setObjectName(u"ModalRecordatorioForm"_s);
    UiEstilo::temaOscuro(this);
    // At most 520 wide, 20 from the window's sides.
    const int ancho = parent ? std::min(520, parent->width() - 40) : 520;
    setMaximumWidth(ancho);
    // The height leaves 48 pixels of the parent free: 600 gives 552. What doesn't fit is reached
    // through the scroll area.
    resize(ancho, parent ? std::min(720, parent->height() - 48) : 720);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* cuerpo = new UiSuperficie(QColor::fromRgba(AppTheme::kPanelRaised), {}, 0, scroll);
    cuerpo->setObjectName(u"erpModuloCuerpo"_s);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll);
    auto* v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(10);

    // Chooses the heading and the text of the save button.
    const bool edicion = original_.has_value();
    auto* cabeza = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    auto* t = new QLabel(edicion ? u"Editar Recordatorio"_s : u"Nuevo Recordatorio"_s, cuerpo);
    UiEstilo::fuente(t, AppTokens::kTextTitle, QFont::Bold);
    auto* sub = new QLabel(u"Alertas financieras, trámites y vencimientos"_s, cuerpo);
    sub->setProperty("role", "muted");
    sub->setWordWrap(true);
    t->setWordWrap(true);
    titulos->addWidget(t);
    titulos->addWidget(sub);
    cabeza->addLayout(titulos, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::text, cuerpo);
    cerrar->setIcono(AppGlyphs::close());
    cerrar->setAccessibleName(u"Cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabeza->addWidget(cerrar, 0, Qt::AlignTop);
    v->addLayout(cabeza);

    v->addWidget(rotulo(u"TÍTULO DEL RECORDATORIO *"_s, cuerpo));
    titulo_ = new QLineEdit(cuerpo);
    titulo_->setObjectName(u"tituloRecordatorio"_s);
    titulo_->setPlaceholderText(u"Ej. Declaración mensual SAT, Pago luz CFE, Renta local"_s);
    v->addWidget(titulo_);
    errorTitulo_ = new UiTextoColor(u"El título es obligatorio"_s, QColor::fromRgba(AppPalette::kRed400), cuerpo);
    UiEstilo::fuente(errorTitulo_, AppTokens::kTextCaption);
    // Stays hidden until guardar finds the title empty.
    errorTitulo_->hide();
    v->addWidget(errorTitulo_);
    // The error goes as soon as the title is written.
    connect(titulo_, &QLineEdit::textChanged, errorTitulo_, [this](const QString& t) {
        if (!t.trimmed().isEmpty()) errorTitulo_->hide();
    });

    v->addWidget(rotulo(u"CATEGORÍA DE ALERTA"_s, cuerpo));
    auto* gTipos = new QGridLayout;
    gTipos->setSpacing(6);
    const QList<QPair<QString, QString>> tipos{{u"servicio"_s, u"Servicio"_s},           {u"impuesto"_s, u"Impuesto SAT"_s},
                                               {u"credito"_s, u"Cobro / Crédito"_s},     {u"tramite"_s, u"Trámite / Licencia"_s},
                                               {u"mantenimiento"_s, u"Mantenimiento"_s}, {u"general"_s, u"General"_s}};
    // Two columns on a narrow dialog, three otherwise. A parent 500 pixels wide gives 460, so the
    // six types take three rows of two.
    const int columnas = ancho < 480 ? 2 : 3;
    for (int i = 0; i < tipos.size(); ++i) {
        const QString valor = tipos[i].first;
        auto* b = new UiChipColores(tipos[i].second, cuerpo);
        b->coloresOscuros(RecordatorioCard::colorTipo(valor));
        b->setAlternable(true);
        b->setObjectName(u"tipo_"_s + valor);
        b->setIcono(RecordatorioCard::iconoTipo(valor), RecordatorioCard::colorTipo(valor));
        connect(b, &QPushButton::clicked, this, [this, valor] { elegirTipo(valor); });
        // The chips give up their preferred width, so long labels don't widen the grid beyond the
        // dialog.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The value is kept beside its button so that pintar can check the one that matches tipo_.
        tipos_.append({valor, b});
        // Fills row by row: type 4 goes to row 2, column 0 with two columns, and to row 1, column
        // 1 with three.
        gTipos->addWidget(b, i / columnas, i % columnas);
    }
    v->addLayout(gTipos);

    v->addWidget(rotulo(u"PRIORIDAD (SEMÁFORO)"_s, cuerpo));
    auto* hPrio = new QHBoxLayout;
    const QList<std::tuple<QString, QString, QRgb>> prios{{u"alta"_s, u"Alta (Urgente)"_s, AppPalette::kRed500},
                                                          {u"media"_s, u"Media"_s, AppPalette::kAmber500},
                                                          {u"baja"_s, u"Baja"_s, AppPalette::kEmerald500}};
    for (const auto& [valor, etiqueta, color] : prios) {
        auto* b = new UiChipColores(etiqueta, cuerpo);
        b->coloresOscuros(QColor::fromRgba(color));
        b->setAlternable(true);
        b->setObjectName(u"prioridad_"_s + valor);
        // A named copy for the lambda, as capturing a structured binding isn't accepted by all
        // compilers.
        const QString v2 = valor;
        connect(b, &QPushButton::clicked, this, [this, v2] { elegirPrioridad(v2); });
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        prioridades_.append({valor, b});
        hPrio->addWidget(b, 1);
    }
    v->addLayout(hPrio);

    auto* gFecha = new QGridLayout;
    gFecha->addWidget(rotulo(u"FECHA LÍMITE *"_s, cuerpo), 0, 0);
    gFecha->addWidget(rotulo(u"HORA (OPCIONAL)"_s, cuerpo), 0, 1);
    auto* fecha = new UiBoton(QString(), UiEstilo::Variante::secondary, cuerpo);
    fecha->setObjectName(u"fechaRecordatorio"_s);
    fecha->setIcono(AppGlyphs::calendar());
    fecha->setEncogible();
    fecha_ = fecha;
    connect(fecha_, &QPushButton::clicked, this, [this] { seleccionarFecha(); });
    gFecha->addWidget(fecha_, 1, 0);
    auto* cajaHora = new QHBoxLayout;
    auto* horaVacia = new UiBoton(u"Todo el día"_s, UiEstilo::Variante::secondary, cuerpo);
    horaVacia->setObjectName(u"horaRecordatorio"_s);
    horaVacia->setIcono(AppGlyphs::clock());
    horaVacia->setEncogible();
    horaVacia_ = horaVacia;
    // Turns "all day" into a set hour, starting at noon; setHora then swaps this button for the
    // editor.
    connect(horaVacia_, &QPushButton::clicked, this, [this] { setHora(QTime(12, 0)); });
    horaEdit_ = new UiSelectorHora(QTime(12, 0), cuerpo, 1);
    horaEdit_->setObjectName(u"horaEdit"_s);
    // The editor holds a time even while hidden, so its changes count only when an hour has been
    // set. Without the test, a change in the editor could give an all-day reminder an hour.
    connect(horaEdit_, &QTimeEdit::timeChanged, this, [this](QTime t) {
        if (hora_) hora_ = t;
    });
    auto* borrarHora = new UiBoton(QString(), UiEstilo::Variante::text, cuerpo);
    borrarHora->setIcono(AppGlyphs::close());
    borrarHora->setAccessibleName(u"Quitar hora"_s);
    borrarHora_ = borrarHora;
    borrarHora_->setObjectName(u"borrarHora"_s);
    borrarHora_->setToolTip(u"Quitar hora"_s);
    connect(borrarHora_, &QPushButton::clicked, this, [this] { setHora(std::nullopt); });
    cajaHora->addWidget(horaVacia_, 1);
    cajaHora->addWidget(horaEdit_, 1);
    cajaHora->addWidget(borrarHora_);
    gFecha->addLayout(cajaHora, 1, 1);
    gFecha->setColumnStretch(0, 3);
    gFecha->setColumnStretch(1, 2);
    v->addLayout(gFecha);

    v->addWidget(rotulo(u"MONTO ESTIMADO (OPCIONAL)"_s, cuerpo));
    monto_ = new QLineEdit(cuerpo);
    monto_->setObjectName(u"montoRecordatorio"_s);
    monto_->setPlaceholderText(u"0.00"_s);
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    monto_->addAction(AppIcons::icon(AppGlyphs::dollar(), AppTheme::dark().mutedText, 16),
                      QLineEdit::LeadingPosition);  // dollar-sign
    QAction* calc = monto_->addAction(AppIcons::icon(AppGlyphs::calculator(), AppTheme::dark().mutedText, 16),
                                      QLineEdit::TrailingPosition);
    calc->setObjectName(u"calcRecordatorio"_s);
    calc->setToolTip(u"Abrir calculadora"_s);
    connect(calc, &QAction::triggered, this, [this] { abrirCalculadora(); });
    // textEdited fires for the user's edits and not for setText, so the correction below doesn't
    // call this handler again, and amounts set by code aren't filtered.
    connect(monto_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString f = filtrarMonto(t);
        // Written back only when the filter changed something, because setText moves the cursor to
        // the end and would disturb edits in the middle of the amount.
        if (f != t) monto_->setText(f);
    });
    v->addWidget(monto_);

    auto* gListas = new QGridLayout;
    gListas->addWidget(rotulo(u"CENTRO DE COSTOS"_s, cuerpo), 0, 0);
    gListas->addWidget(rotulo(u"PROVEEDOR VINCULADO"_s, cuerpo), 0, 1);
    grupos_ = new QComboBox(cuerpo);
    grupos_->setObjectName(u"grupoRecordatorio"_s);
    proveedores_ = new QComboBox(cuerpo);
    proveedores_->setObjectName(u"proveedorRecordatorio"_s);
    for (QComboBox* cb : {grupos_, proveedores_}) {
        // Sizes the lists by a short minimum length and not by their longest entry, so a long
        // group or supplier name can't widen the form.
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(6);
    }
    gListas->addWidget(grupos_, 1, 0);
    gListas->addWidget(proveedores_, 1, 1);
    v->addLayout(gListas);
    // activated fires only for the user's choice. llenarListas clears and refills the list, and
    // with a signal that also follows code those steps would overwrite idGrupo_. The first entry
    // carries an empty id, stored as no group.
    connect(grupos_, &QComboBox::activated, this, [this](int i) {
        const QString id = grupos_->itemData(i).toString();
        idGrupo_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    // Works as for the group: user choices only, and the empty id means no supplier.
    connect(proveedores_, &QComboBox::activated, this, [this](int i) {
        const QString id = proveedores_->itemData(i).toString();
        idProveedor_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });

    v->addWidget(rotulo(u"NOTAS / INSTRUCCIONES ADICIONALES"_s, cuerpo));
    notas_ = new QPlainTextEdit(cuerpo);
    notas_->setObjectName(u"notasRecordatorio"_s);
    notas_->setPlaceholderText(u"Número de contrato, referencia de pago, enlace o instrucciones..."_s);
    notas_->setFixedHeight(64);
    v->addWidget(notas_);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cancelar_ = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, cuerpo);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    guardar_ = new UiBoton(edicion ? u"Guardar Cambios"_s : u"Crear Recordatorio"_s, UiEstilo::Variante::primary, cuerpo);
    guardar_->setObjectName(u"guardarRecordatorio"_s);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    // The members are plain QPushButton pointers; the casts hold because both buttons were created
    // as UiBoton just above.
    static_cast<UiBoton*>(cancelar_)->setEncogible();
    static_cast<UiBoton*>(guardar_)->setEncogible();
    botones->addWidget(cancelar_);
    botones->addWidget(guardar_);
    v->addLayout(botones);

    // Initial values.
    if (original_) {
        titulo_->setText(original_->titulo);
        // A missing, zero or negative amount leaves the field empty, so its placeholder shows.
        if (original_->montoSugerido && *original_->montoSugerido > 0)
            monto_->setText(Money::fixed2(*original_->montoSugerido));
        notas_->setPlainText(original_->descripcion.value_or(QString()));
        // An empty stored type or priority gets a default, so that a chip can be checked and a
        // value is saved.
        tipo_ = original_->tipo.isEmpty() ? u"servicio"_s : original_->tipo;
        prioridad_ = original_->prioridad.isEmpty() ? u"media"_s : original_->prioridad;
        fechaLimite_ = original_->fechaLimite;
        hora_ = leerHora(original_->horaLimite);
        idGrupo_ = original_->idGrupo;
        idProveedor_ = original_->idProveedor;
    } else {
        // A new reminder is due 24 hours from now until another day is picked; the remaining
        // choices keep their initial values.
        fechaLimite_ = Clock::now().addSecs(24 * 3600);
    }
    // Must follow the assignment of idGrupo_ and idProveedor_, which decide the entries it
    // selects.
    llenarListas();
    // Groups and suppliers may arrive or change while the form is open; each change refills the
    // lists without losing the choice.
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &ModalRecordatorioForm::llenarListas);
    connect(&c_.get<ProveedoresProvider>(), &ProveedoresProvider::changed, this, &ModalRecordatorioForm::llenarListas);
    pintar();
}

// Opens the form and waits until it closes; a reminder with no value starts a new one. It returns
// no result, so callers learn of a saved reminder from the provider. The arguments are taken by
// value, which lets the coroutine own them while it is suspended.
QCoro::Task<> ModalRecordatorioForm::show(QWidget* context, AppContainer& c, QString idNegocio,
                                          std::optional<ErpRecordatorio> recordatorio) {
    auto* d = new ModalRecordatorioForm(c, idNegocio, std::move(recordatorio), context ? context->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(d);
}

// Rebuilds both lists and selects the current ids again, since clearing a list loses its
// selection. The ids themselves are never changed here.
void ModalRecordatorioForm::llenarListas() {
    grupos_->clear();
    grupos_->addItem(u"Todos / General"_s, QString());
    for (const GrupoNegocio& g : c_.get<ErpProvider>().grupos()) grupos_->addItem(g.nombre, g.idGrupo);
    // findData gives -1 for an id that isn't in the list, which leaves the box blank. idGrupo_
    // still holds it, so saving keeps the link and a later refill can select it.
    grupos_->setCurrentIndex(idGrupo_ ? grupos_->findData(*idGrupo_) : 0);
    proveedores_->clear();
    proveedores_->addItem(u"Ninguno"_s, QString());
    for (const Proveedor& p : c_.get<ProveedoresProvider>().proveedores()) proveedores_->addItem(p.nombre, p.idProveedor);
    // Same rule as for the group: an unknown supplier shows blank but stays in idProveedor_.
    proveedores_->setCurrentIndex(idProveedor_ ? proveedores_->findData(*idProveedor_) : 0);
}

// Shows the current choices on the chips, the date button and the hour widgets. The chips also
// toggle themselves on a click, so setting each one's state here keeps the chosen one checked even
// if it is clicked again.
void ModalRecordatorioForm::pintar() {
    for (auto& [valor, b] : tipos_) b->setChecked(valor == tipo_);
    for (auto& [valor, b] : prioridades_) b->setChecked(valor == prioridad_);
    fecha_->setText(QLocale(u"es_MX"_s).toString(fechaLimite_.date(), u"dd MMM yyyy"_s));
    horaVacia_->setVisible(!hora_);
    horaEdit_->setVisible(hora_.has_value());
    borrarHora_->setVisible(hora_.has_value());
    // If this changes the editor's time, its signal stores the same value back in hora_, so
    // nothing is altered.
    if (hora_) horaEdit_->setTime(*hora_);
}

void ModalRecordatorioForm::elegirTipo(const QString& tipo) {
    tipo_ = tipo;
    pintar();
}

void ModalRecordatorioForm::elegirPrioridad(const QString& prioridad) {
    prioridad_ = prioridad;
    pintar();
}

void ModalRecordatorioForm::setFechaLimite(const QDateTime& fecha) {
    fechaLimite_ = fecha;
    pintar();
}

void ModalRecordatorioForm::setHora(std::optional<QTime> hora) {
    hora_ = hora;
    pintar();
}

// Waits for a day from the calendar; dismissing it leaves the deadline as it was. The day is
// stored at midnight, since the hour chosen by the user is kept apart in hora_.
QCoro::Task<> ModalRecordatorioForm::seleccionarFecha() {
    QPointer<ModalRecordatorioForm> self(this);
    const std::optional<QDate> dia = co_await DialogoCalendarioErp::elegir(this, fechaLimite_.date(), kPrimerDia, kUltimoDia);
    if (!self || !dia) co_return;
    setFechaLimite(QDateTime(*dia, QTime(0, 0)));
}

// Validates, builds the reminder and saves it. The title is checked before guardando_ is set, so
// an empty one only shows its error and leaves the form usable.
QCoro::Task<> ModalRecordatorioForm::guardar() {
    if (guardando_) co_return;
    const QString titulo = titulo_->text().trimmed();
    errorTitulo_->setVisible(titulo.isEmpty());
    if (titulo.isEmpty()) co_return;
    const std::optional<double> monto = ErpFormulario::leerNumero(monto_->text());
    guardando_ = true;
    guardar_->setEnabled(false);
    cancelar_->setEnabled(false);
    // The button's text differs between creating and editing, so it is remembered here and put
    // back if saving fails.
    const QString textoBoton = guardar_->text();
    guardar_->setText(u"Guardando..."_s);

    // Starts from a blank reminder, not from a copy of original_. An edit carries over the id and
    // the values that have no field in the form: habitual payment, client, state and local notice.
    // A member set neither here nor below keeps its default, so a new one in ErpRecordatorio must
    // be handled in this method to survive an edit.
    ErpRecordatorio r;
    if (original_) {
        r.idRecordatorio = original_->idRecordatorio;
        r.idPagoHabitual = original_->idPagoHabitual;
        r.idCliente = original_->idCliente;
        r.estado = original_->estado;
        r.notificarLocal = original_->notificarLocal;
    }
    r.idNegocio = idNegocio_;
    r.idGrupo = idGrupo_;
    r.idProveedor = idProveedor_;
    const auto& perfil = c_.get<ProfileProvider>().profile();
    // Applies to edits as well: the reminder gets the id of the profile that saves it, and keeps
    // the default when there is no profile.
    if (perfil) r.idUsuario = perfil->id;
    r.titulo = titulo;
    const QString notas = notas_->toPlainText().trimmed();
    // Notes made only of spaces count as empty. As r starts blank, emptying the notes of an
    // existing reminder drops the old text.
    if (!notas.isEmpty()) r.descripcion = notas;
    r.tipo = tipo_;
    r.prioridad = prioridad_;
    r.fechaLimite = fechaLimite_;
    // Two digits each on a 24-hour clock, so 9:05 is stored as "09:05", a form leerHora reads
    // back. Without an hour the member is left alone.
    if (hora_) r.horaLimite = hora_->toString(u"HH:mm"_s);
    // An unreadable, zero or negative amount is left out and doesn't stop the save.
    if (monto && *monto > 0) r.montoSugerido = *monto;

    // The dialog may be destroyed while the provider works, so its members are touched again only
    // after this pointer is checked.
    QPointer<ModalRecordatorioForm> self(this);
    const bool edicion = original_.has_value();
    try {
        co_await c_.get<ErpRecordatoriosProvider>().guardarRecordatorio(r);
        if (!self) co_return;
        // Closes the dialog, which ends the wait in show.
        accept();
        FloatingMessages::success(edicion ? u"Recordatorio actualizado."_s : u"Recordatorio programado con éxito."_s);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // A failed save leaves the dialog open with everything typed; clearing the flag and
        // restoring the buttons allows another try.
        guardando_ = false;
        guardar_->setEnabled(true);
        cancelar_->setEnabled(true);
        guardar_->setText(textoBoton);
        FloatingMessages::error(u"Error al guardar: "_s + errorText(e));
    }
}

// Passes the current amount to the calculator, or no value if the field holds no number. A
// dismissed calculator or a result of zero or less leaves the field unchanged.
QCoro::Task<> ModalRecordatorioForm::abrirCalculadora() {
    QPointer<ModalRecordatorioForm> self(this);
    const std::optional<double> actual = ErpFormulario::leerNumero(monto_->text().trimmed());
    const std::optional<double> v = co_await ErpCalculadoraModal::show(this, actual);
    if (!self || !v || *v <= 0) co_return;
    monto_->setText(Money::fixed2(*v));
}
