/*
 * Builds the employee form, checks what was typed and saves it, for a new employee or an edited
 * one. abrir puts the form in a draggable sheet, and the form's two signals close it. The
 * constructor creates the sections for all roles, and elegirRol then shows the ones the role
 * needs, so switching roles loses nothing already entered. guardar ties the rest together:
 * validar, then the printer section's resolver, then construir, then the employee save and last
 * the printer association, which needs the id from the save. Both saves suspend the coroutine, so
 * the form may be gone when it resumes.
 */
#include "presentation/screens/empleados/empleado_form_sheet.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/empleados/empleado_impresoras_seccion.h"
#include "presentation/screens/empleados/filtro_kds_editor.h"
#include "presentation/screens/empleados/mesa_autoservicio_card.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

namespace {

// guardar compares an exception's text with this one character by character. If the wording
// differs from what is thrown, the user sees it behind the general database error prefix.
const QString kPinEnUso = u"El PIN de acceso ya está asignado a otro empleado. Por favor asigna un PIN único."_s;

struct OpcionRol {
    const char16_t* texto;
    UserRole rol;
};

// The order here is the order of the list. The super administrator is left out because elegirRol
// adds that entry only while it is the chosen role.
constexpr OpcionRol kRoles[] = {
    {u"Cajero", UserRole::cajero},
    {u"Mesero", UserRole::mesero},
    {u"Cocina", UserRole::cocinero},
    {u"Administrador", UserRole::admin},
    {u"Autoservicio (tablet de cliente)", UserRole::autoservicio},
};

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    return new UiTexto(texto, UiEstilo::Rol::overline, parent);
}

// Starts hidden, and hidden means the field passes: validar and the error getters read that state
// instead of keeping flags of their own.
QLabel* mensajeError(const QString& nombre, QWidget* parent) {
    auto* l = new UiTexto(QString(), UiEstilo::Rol::error, parent);
    l->setObjectName(nombre);
    l->hide();
    return l;
}

QLineEdit* campo(const QString& nombre, const QString& pista, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nombre);
    e->setPlaceholderText(pista);
    e->setMinimumHeight(44);
    return e;
}

// A hidden 6-digit PIN field with its eye button.
QLineEdit* campoOculto(const QString& nombre, QVBoxLayout* col, QWidget* parent) {
    auto* fila = new QHBoxLayout;
    auto* e = campo(nombre, u"Ej: 123456"_s, parent);
    e->setEchoMode(QLineEdit::Password);
    // The validator lets through any shorter run of digits, since the PIN has to be typed one
    // digit at a time. "123" can therefore be entered, and validar is what refuses it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), e));
    UiEstilo::fuente(e, AppTokens::kTextBody + 1, QFont::Normal, 6);
    auto* ojo = new QPushButton(u"Ver"_s, parent);
    ojo->setObjectName(nombre + u"Ojo"_s);
    ojo->setAccessibleName(u"Mostrar u ocultar PIN"_s);
    ojo->setProperty("variant", u"text"_s);
    ojo->setFixedSize(72, 44);
    ojo->setCursor(Qt::PointingHandCursor);
    QObject::connect(ojo, &QPushButton::clicked, e, [e, ojo] {
        // Read before the mode changes, because both the new mode and the button text depend on
        // the old one. The button names the next action, so it says "Ocultar" while the digits are
        // showing.
        const bool oculto = e->echoMode() == QLineEdit::Password;
        e->setEchoMode(oculto ? QLineEdit::Normal : QLineEdit::Password);
        ojo->setText(oculto ? u"Ocultar"_s : u"Ver"_s);
    });
    fila->addWidget(e, 1);
    fila->addWidget(ojo);
    col->addLayout(fila);
    return e;
}

// An empty text both clears and hides the label, so one call per check also removes the message of
// an earlier attempt.
void marcar(QLabel* l, const QString& texto) {
    l->setText(texto);
    l->setVisible(!texto.isEmpty());
}

// abrir drops the returned task. A QCoro task starts at once and runs to its end without its
// handle, so the wait for the sheet goes on after abrir has returned.
QCoro::Task<> abrirHoja(DraggableSheet* sheet) {
    if (Navigator* nav = Navigator::navigatorKey()) co_await nav->showSheet(sheet);
}

}  // namespace

// The form keeps these references for its whole life, so the providers must outlive every open
// sheet.
EmpleadoFormSheet::Servicios EmpleadoFormSheet::serviciosDe(AppContainer& c) {
    return Servicios{.profile = c.get<ProfileProvider>(),
                     .empleados = c.get<EmpleadosProvider>(),
                     .activo = c.get<ActiveEmpleadoProvider>(),
                     .impresoras = c.get<PrintersProvider>(),
                     .catalogo = c.get<CatalogoProvider>()};
}

// The employee is copied into the form, so the pointer needs to be valid only during this call.
// Null opens an empty form for a new employee.
void EmpleadoFormSheet::abrir(Servicios servicios, const Empleado* empleado) {
    auto* body = new EmpleadoFormSheet(servicios, empleado ? std::optional(*empleado) : std::nullopt);
    auto* sheet = new DraggableSheet(body);
    sheet->setObjectName(u"empleadoFormSheet"_s);
    sheet->setMaximumWidth(kAnchoMaximo);
    sheet->setHeights(0.92, 0.5, 0.95);
    // The sheet finishes with 0 when cancelled and 1 when saved. A failed save emits neither
    // signal, so the sheet stays open with the typed values.
    connect(body, &EmpleadoFormSheet::cancelado, sheet, [sheet] { sheet->done(0); });
    connect(body, &EmpleadoFormSheet::guardado, sheet, [sheet] { sheet->done(1); });
    abrirHoja(sheet);
}

// Creates every section whatever the role, then loads the stored values, and only then applies the
// role. elegirRol has to come after the sections because it uses the pointers to all of them.
EmpleadoFormSheet::EmpleadoFormSheet(Servicios servicios, std::optional<Empleado> empleado, QWidget* parent)
    : QWidget(parent), s_(servicios), empleado_(std::move(empleado)) {
    setObjectName(u"EmpleadoFormSheet"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 0, 18, 18);
    col->setSpacing(6);

    auto* cabecera = new QHBoxLayout;
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"cancelar"_s);
    cancelar->setProperty("variant", u"text"_s);
    connect(cancelar, &QPushButton::clicked, this, &EmpleadoFormSheet::cancelado);
    auto* titulo = new QLabel(esEdicion() ? u"Editar empleado"_s : u"Crear empleado"_s, this);
    titulo->setObjectName(u"titulo"_s);
    titulo->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(titulo, 17, QFont::ExtraBold);
    guardar_ = new QPushButton(u"Guardar"_s, this);
    guardar_->setObjectName(u"guardar"_s);
    guardar_->setProperty("variant", u"text"_s);
    guardar_->setMinimumHeight(38);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    progreso_ = new QLabel(u"Guardando…"_s, this);
    progreso_->setObjectName(u"progreso"_s);
    UiEstilo::rol(progreso_, UiEstilo::Rol::muted);
    UiEstilo::fuente(progreso_, 12);
    progreso_->hide();
    cabecera->addWidget(cancelar);
    cabecera->addWidget(titulo, 1);
    cabecera->addWidget(guardar_);
    cabecera->addWidget(progreso_);
    col->addLayout(cabecera);
    col->addSpacing(8);

    // Everything under the header scrolls.
    auto* desplazable = new QScrollArea(this);
    desplazable->setObjectName(u"desplazable"_s);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->viewport()->setAutoFillBackground(false);
    auto* contenido = new QWidget(desplazable);
    contenido->setObjectName(u"contenido"_s);
    contenido->setAutoFillBackground(false);
    col->addWidget(desplazable, 1);
    // From here col is the layout of the scrolled content and no longer that of the form, so the
    // header above stays in place. Widgets created with the form as parent move to contenido when
    // this layout takes them.
    col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 4, 12);
    col->setSpacing(6);

    col->addWidget(etiqueta(u"NOMBRE EN EL POS"_s, this));
    nombre_ = campo(u"nombre"_s, u"Nombre para el POS (ej: Juan Cajero)"_s, this);
    col->addWidget(nombre_);
    errNombre_ = mensajeError(u"errorNombre"_s, this);
    col->addWidget(errNombre_);

    col->addWidget(etiqueta(u"TELÉFONO REAL DEL COLABORADOR"_s, this));
    telefono_ = campo(u"telefono"_s, u"10 dígitos móviles (ej: 5512345678)"_s, this);
    // Limits typing to digits, ten at most. The exact length is left to validar, since a
    // half-typed number must be accepted here.
    telefono_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,10}"_s), telefono_));
    auto* filaTelefono = new QHBoxLayout;
    auto* icono = new UiIcono(AppGlyphs::phone(), 18, this);
    filaTelefono->addWidget(icono);
    filaTelefono->addWidget(telefono_, 1);
    col->addLayout(filaTelefono);
    errTelefono_ = mensajeError(u"errorTelefono"_s, this);
    col->addWidget(errTelefono_);

    col->addWidget(etiqueta(u"ROL / PUESTO"_s, this));
    // Left empty on purpose at this point: elegirRol fills it at the end of the constructor and
    // again on each change of role.
    rol_ = new QComboBox(this);
    rol_->setObjectName(u"rol"_s);
    rol_->setMinimumHeight(44);
    rol_->setPlaceholderText(u"Selecciona un rol"_s);
    col->addWidget(rol_);

    col->addWidget(etiqueta(u"PIN DE ACCESO LOCAL (6 DÍGITOS)"_s, this));
    pin_ = campoOculto(u"pin"_s, col, this);
    errPin_ = mensajeError(u"errorPin"_s, this);
    col->addWidget(errPin_);

    bloqueErp_ = new UiSuperficie(QColor::fromRgba(AppPalette::kGreen50), QColor::fromRgba(AppPalette::kGreen300),
                                  AppTokens::kRadiusM, this);
    bloqueErp_->setObjectName(u"bloqueErp"_s);
    auto* erpCol = new QVBoxLayout(bloqueErp_);
    erpCol->setContentsMargins(12, 10, 12, 10);
    auto* erpFila = new QHBoxLayout;
    auto* erpTitulo = new QLabel(u"ACCESO A CONSOLA ERP"_s, bloqueErp_);
    UiEstilo::fuente(erpTitulo, 12, QFont::ExtraBold);
    UiEstilo::colorTexto(erpTitulo, QColor::fromRgba(AppPalette::kGreen800));
    erp_ = new ToggleSwitch(bloqueErp_);
    erp_->setObjectName(u"accesoErp"_s);
    erpFila->addWidget(erpTitulo, 1);
    erpFila->addWidget(erp_);
    erpCol->addLayout(erpFila);
    filaPinErp_ = new QWidget(bloqueErp_);
    auto* pinErpCol = new QVBoxLayout(filaPinErp_);
    pinErpCol->setContentsMargins(0, 0, 0, 0);
    pinErpCol->addWidget(etiqueta(u"PIN DE ACCESO ERP (6 DÍGITOS)"_s, filaPinErp_));
    pinErp_ = campoOculto(u"pinErp"_s, pinErpCol, filaPinErp_);
    errPinErp_ = mensajeError(u"errorPinErp"_s, filaPinErp_);
    pinErpCol->addWidget(errPinErp_);
    auto* nota = new QLabel(u"PIN independiente de 6 dígitos para ingresar a la consola financiera y autorizar "
                            "gastos/nóminas."_s, filaPinErp_);
    nota->setWordWrap(true);
    UiEstilo::fuente(nota, 12);
    UiEstilo::colorTexto(nota, QColor::fromRgba(AppPalette::kGreen800));
    pinErpCol->addWidget(nota);
    erpCol->addWidget(filaPinErp_);
    col->addSpacing(6);
    col->addWidget(bloqueErp_);
    // The handler applies the requested state itself and shows or hides the PIN row with it. A PIN
    // typed before switching off stays in the hidden field, but construir sends it only while the
    // switch is on.
    connect(erp_, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        erp_->setOn(on);
        filaPinErp_->setVisible(on);
    });

    col->addSpacing(10);
    col->addWidget(etiqueta(u"CONFIGURACIÓN DE IMPRESORAS"_s, this));
    impresoras_ = new EmpleadoImpresorasSeccion(s_.impresoras, empleado_, this);
    impresoras_->nombreEmpleado = [this] { return nombre_->text().trimmed(); };
    // filtro_ is assigned further down, so this function must not be called before the constructor
    // has created the editor. It reads the selection on each call, which gives the section the
    // current names and not those at opening.
    impresoras_->asignados = [this] {
        const FiltroKdsSeleccion& f = filtro_->seleccion();
        return EmpleadoImpresorasSeccion::Asignados{f.nombresCategorias(s_.catalogo.categorias()),
                                                   f.nombresProductos(s_.catalogo.productos())};
    };
    col->addWidget(impresoras_);

    bloqueMesa_ = new QWidget(this);
    auto* mesaCol = new QVBoxLayout(bloqueMesa_);
    mesaCol->setContentsMargins(0, 10, 0, 0);
    mesaCol->addWidget(etiqueta(u"MESA ASIGNADA A LA TABLET DE AUTOSERVICIO"_s, bloqueMesa_));
    // A new employee has no table yet, so the card starts with neither id nor name.
    mesa_ = new MesaAutoservicioCard(empleado_ ? empleado_->mesaId() : std::nullopt,
                                     empleado_ ? empleado_->mesaNombre() : std::nullopt, bloqueMesa_);
    mesaCol->addWidget(mesa_);
    col->addWidget(bloqueMesa_);

    bloqueFiltro_ = new QWidget(this);
    auto* filtroCol = new QVBoxLayout(bloqueFiltro_);
    filtroCol->setContentsMargins(0, 10, 0, 0);
    filtroCol->addWidget(etiqueta(u"CATEGORÍAS Y PRODUCTOS A PREPARAR (FILTRO KDS)"_s, bloqueFiltro_));
    // The employees are fetched through a function at the time of use, so the editor gets the
    // provider's list of that moment and not a copy from the opening. A new employee has no id to
    // pass.
    filtro_ = new FiltroKdsEditor(
        s_.catalogo, [this] { return s_.empleados.empleados(); }, empleado_ ? std::optional(empleado_->id) : std::nullopt,
        FiltroKdsSeleccion::de(empleado_ ? empleado_->filtroKds : std::nullopt), bloqueFiltro_);
    filtroCol->addWidget(filtro_);
    col->addWidget(bloqueFiltro_);
    col->addStretch(1);
    desplazable->setWidget(contenido);

    // A new employee starts as a waiter, so the form opens without the finance, table and kitchen
    // filter blocks.
    const UserRole rol = empleado_ ? empleado_->rol : UserRole(UserRole::mesero);
    if (empleado_) {
        nombre_->setText(empleado_->nombre);
        telefono_->setText(empleado_->telefono.value_or(QString()));
        // PINs are write-only: left empty, the stored ones stay.
        pin_->setPlaceholderText(u"Vacío: conserva el PIN actual"_s);
        pinErp_->setPlaceholderText(u"Vacío: conserva el PIN actual"_s);
        erp_->setOn(empleado_->accesoErp);
    }
    // Must follow the loading of the stored access above, so that the PIN row is open from the
    // start for someone who already has it.
    filaPinErp_->setVisible(erp_->isOn());
    elegirRol(rol);
    // activated fires only on a choice by the user, so the setCurrentIndex in elegirRol does not
    // come back here. The item's data is read before the call, which is necessary because
    // elegirRol clears the list.
    connect(rol_, &QComboBox::activated, this, [this](int i) { elegirRol(UserRole(UserRole::Value(rol_->itemData(i).toInt()))); });
}

// Fills the role list (super administrator only while chosen) and shows the
// sections of the chosen role; every other value stays.
void EmpleadoFormSheet::elegirRol(UserRole rol) {
    // Clearing and refilling the list changes its current index several times. The blocker keeps
    // listeners from seeing those passing values, and it lasts until the function ends.
    const QSignalBlocker bloqueo(rol_);
    rol_->clear();
    for (const OpcionRol& o : kRoles) rol_->addItem(QString::fromUtf16(o.texto), int(UserRole::Value(o.rol)));
    // After changing a super administrator to "Mesero" the list is rebuilt without this entry, so
    // the user cannot pick it again in the same form.
    if (rol == UserRole::superAdmin) rol_->addItem(u"Super Administrador"_s, int(UserRole::superAdmin));
    // The data is stored and searched as int on both sides, which is what makes findData match. A
    // role with no entry gives -1, and the box then shows its placeholder.
    rol_->setCurrentIndex(rol_->findData(int(UserRole::Value(rol))));
    bloqueErp_->setVisible(rol == UserRole::admin || rol == UserRole::superAdmin);
    impresoras_->setRol(rol);
    bloqueMesa_->setVisible(rol == UserRole::autoservicio);
    bloqueFiltro_->setVisible(rol == UserRole::cocinero);
}

void EmpleadoFormSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown more than once. A second reconciliation would run over the printers
    // the user has picked since the first, so the flag is set before the call is even scheduled.
    if (reconciliado_) return;
    reconciliado_ = true;
    // After the first frame, once per opening.
    QTimer::singleShot(0, this, [this] { impresoras_->reconciliar(); });
}

// isHidden is used and not isVisible, because a label inside a hidden block or an unshown sheet is
// never visible even when it holds an error.
QString EmpleadoFormSheet::errorNombre() const { return errNombre_->isHidden() ? QString() : errNombre_->text(); }
QString EmpleadoFormSheet::errorTelefono() const { return errTelefono_->isHidden() ? QString() : errTelefono_->text(); }
QString EmpleadoFormSheet::errorPin() const { return errPin_->isHidden() ? QString() : errPin_->text(); }
QString EmpleadoFormSheet::errorPinErp() const { return errPinErp_->isHidden() ? QString() : errPinErp_->text(); }

// Runs every check before returning, so all the wrong fields are marked at once and the corrected
// ones are cleared. The result is then read back from the four labels.
bool EmpleadoFormSheet::validar() {
    const QString telefono = telefono_->text().trimmed();
    marcar(errNombre_, nombre_->text().trimmed().isEmpty() ? u"Ingresa el nombre"_s : QString());
    marcar(errTelefono_, telefono.isEmpty()          ? u"Ingresa el número telefónico real (10 dígitos)"_s
                         : telefono.size() != 10     ? u"El teléfono debe tener exactamente 10 dígitos"_s
                                                     : QString());
    // A new employee needs all six digits. When editing, an empty PIN also passes because it keeps
    // the stored one, but three digits fail in both cases.
    const qsizetype pin = pin_->text().size();
    marcar(errPin_, pin < 6 && (pin > 0 || !esEdicion()) ? u"Ingresa un PIN de 6 dígitos"_s : QString());
    // Only a partly typed PIN is refused here: with the switch on, 1 to 5 digits fail while 0 or 6
    // pass. With it off the length does not matter.
    const qsizetype erp = pinErp_->text().size();
    marcar(errPinErp_, erp_->isOn() && erp > 0 && erp < 6 ? u"Ingresa un PIN de ERP de 6 dígitos"_s : QString());
    return errNombre_->isHidden() && errTelefono_->isHidden() && errPin_->isHidden() && errPinErp_->isHidden();
}

// Reads the widgets as they are, so it expects validar to have passed. The two printer records
// still hold the edited employee's old values on return, and guardar replaces them.
Empleado EmpleadoFormSheet::construir(const QString& id, const QString& pin) const {
    // Hours, access state and pay come from the edited employee.
    Empleado e = empleado_.value_or(Empleado{});
    if (!empleado_) e.creadoEn = QDateTime::currentDateTime();
    e.id = id;
    e.nombre = nombre_->text().trimmed();
    e.telefono = telefono_->text().trimmed();
    e.rol = UserRole(UserRole::Value(rol_->currentData().toInt()));
    // An empty PIN is sent as none, which keeps the stored one.
    e.pinAcceso = pin.isEmpty() ? std::nullopt : std::optional(pin);
    const QString pinErp = pinErp_->text().trimmed();
    e.pinErp = erp_->isOn() && !pinErp.isEmpty() ? std::optional(pinErp) : std::nullopt;
    e.accesoErp = erp_->isOn();
    const EmpleadoImpresorasForm& imp = impresoras_->form();
    e.enviarComanda = imp.enviarComanda;
    e.modoGeneral = imp.modoGeneral;
    // The same field carries the kitchen filter for a cook and the table for a self-service
    // tablet. For the other roles it is emptied, so changing a cook to a waiter drops the stored
    // filter on saving.
    e.filtroKds = e.rol == UserRole::cocinero       ? std::optional(filtro_->seleccion().aJson())
                  : e.rol == UserRole::autoservicio ? std::optional(mesa_->filtro())
                                                    : std::nullopt;
    return e;
}

// Swaps the save button for the progress text and locks the sheet around the form, so it is not
// dismissed halfway through a save. Each call with true needs one with false while the form
// exists, or the sheet stays locked.
void EmpleadoFormSheet::ponerGuardando(bool si) {
    guardando_ = si;
    guardar_->setEnabled(!si);
    guardar_->setVisible(!si);
    progreso_->setVisible(si);
    // The form does not know its sheet, so it looks through its parents. When it is used without
    // one, the loop finds nothing and only the button and the text change.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<BottomSheet*>(w)) sheet->setDismissible(!si);
}

QCoro::Task<bool> EmpleadoFormSheet::guardar() {
    // guardando_ comes first, so a second call while the first is suspended neither checks the
    // fields again nor starts another save.
    if (guardando_ || !validar()) co_return false;
    const QString pin = pin_->text().trimmed();
    // Three cases: an edited employee keeps its id, a retry after a failed printer step takes the
    // id already saved, and otherwise a fresh UUID is made.
    const QString id = empleado_ ? empleado_->id : idGuardado_.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // PINs are never loaded to the device: the back end refuses one already in use.
    const EmpleadoImpresorasForm::Registros registros = impresoras_->resolver();
    // A missing printer choice is reported before the form is locked and before anything is sent,
    // so there is nothing to undo.
    if (!registros.error.isEmpty()) {
        FloatingMessages::error(registros.error, FloatingMessages::kLongMs);
        co_return false;
    }
    ponerGuardando(true);
    // The widgets are read before the first suspension, so what is saved is the form as it stood
    // when saving began.
    Empleado nuevo = construir(id, pin);
    // Replaces the records copied from the edited employee. An empty result clears the stored
    // printer, which is how switching one off takes effect.
    nuevo.impresoraCaja = registros.caja;
    nuevo.impresoraCocina = registros.cocina;
    const bool edicion = esEdicion();
    // Turns null if the form is destroyed while the coroutine waits. It is tested before the form
    // is unlocked and before guardado is emitted.
    QPointer<EmpleadoFormSheet> vivo(this);
    try {
        const QString idNegocio = s_.profile.idNegocioActivo().value_or(QString());
        const QString guardadoComo = co_await s_.empleados.guardarEmpleado(nuevo, idNegocio);
        // A non-empty id returned by the save wins over the one sent. If "A" was sent and "B" came
        // back, the printers are associated with "B" and a retry also uses "B".
        Empleado registro = nuevo;
        if (!guardadoComo.isEmpty()) registro.id = guardadoComo;
        // Kept before the printer step, because that step can throw when the employee already
        // exists. Without it a retry would make a new UUID and save a second employee.
        if (vivo && !edicion) idGuardado_ = registro.id;
        // Arguments are named locals: temporaries of a conditional inside co_await are destroyed twice.
        const std::optional<QString> idCaja = registros.caja ? std::optional(registros.caja->id) : std::nullopt;
        const std::optional<QString> idCocina = registros.cocina ? std::optional(registros.cocina->id) : std::nullopt;
        co_await s_.impresoras.asociarImpresorasAEmpleado(registro.id, idCaja, idCocina);
        // Both saves are done by now, so the result is true even with no form left to report it.
        if (!vivo) co_return true;
        const auto& activo = s_.activo.empleadoActivo();
        const auto& perfil = s_.profile.profile();
        // One match is enough: the saved record may belong to the active employee or to the loaded
        // profile.
        if ((activo && activo->id == registro.id) || (perfil && perfil->id == registro.id))
            s_.activo.actualizarEmpleadoActivo(registro);
    } catch (const std::exception& e) {
        if (!vivo) co_return false;
        // Unlocks before the message, so the user can correct the data and try again in the same
        // form.
        ponerGuardando(false);
        // A PIN in use is the user's to fix: its own words; anything else is a failed save.
        const QString texto = QString::fromUtf8(e.what());
        FloatingMessages::error(texto == kPinEnUso ? texto : u"Error al persistir en base de datos: "_s + texto,
                                FloatingMessages::kLongMs);
        co_return false;
    }
    ponerGuardando(false);
    FloatingMessages::success(edicion ? u"Empleado actualizado con éxito"_s : u"Empleado registrado con éxito"_s,
                              FloatingMessages::kLongMs);
    // Comes last because the handler set in abrir closes the sheet.
    emit guardado();
    co_return true;
}
