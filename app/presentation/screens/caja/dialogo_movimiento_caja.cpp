/*
 * Records a cash movement: an entry, an exit or a refund. The widgets are created once; after that
 * each choice changes a member and calls render, which decides what is visible, marked and
 * enabled. Provider signals refresh the employee and supplier lists and the tip debts while the
 * dialog is open. Registering checks the form, asks for an administrator's authorisation where
 * needed, books the movement, sends the tip receipt and closes. Both the booking and the creation
 * of a supplier are coroutines, with a flag that blocks a second run and a check after each wait
 * that the dialog still exists.
 */
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/caja/dialogo_movimiento_caja.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/clock.h"
#include "core/utils/formato.h"
#include "domain/entities/registro_actividad.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

// "$1234.50": the dialog's amounts; the figure alone for the amount field.
QString pesos(double v) { return Formato::dineroSinSeparador(v); }
// This text goes into the amount field and is read back by leerMonto, so it must stay a plain
// number with a decimal point and no group separators.
QString cifra(double v) { return MoneyText::number(v); }

// A choice is outlined in its colour; the others are plain.
void marcar(QPushButton* b, QRgb color, bool elegido) {
    // The colours are QRgb values; fromRgba keeps their alpha. A choice that is not selected
    // passes an invalid QColor, which stands for no outline.
    UiEstilo::colorContorno(b, elegido ? QColor::fromRgba(color) : QColor());
}

// Small muted heading placed above each group of fields.
QLabel* seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    UiEstilo::colorTexto(l, AppTheme::current().mutedText);
    UiEstilo::fuente(l, AppTokens::kTextCaption, 700, 1);
    return l;
}

// Common base for the choices and the action buttons; callers change the variant or the size
// policy afterwards where a row needs it.
UiBoton* boton(const QString& texto, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, parent);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it. Enter is handled in keyPressEvent instead.
    b->setAutoDefault(false);
    // Choice rows share the width equally, even on a phone.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setMinimumHeight(40);
    // Three to a phone row: the small type and almost no padding.
    UiEstilo::tamano(b, UiEstilo::Tamano::small);
    UiEstilo::compacto(b);
    return b;
}

// A choice in a row of three: the row's width is shared equally, never below what
// the label needs (a bold selected label stays whole on a phone).
void opcionEnFila(QHBoxLayout* fila, QPushButton* b) {
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    fila->addWidget(b, 1);
}

// An unset value becomes an explicit JSON null, so the key is still present in the activity entry.
QJsonValue opcional(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

}  // namespace

// Takes the standard services from the container and passes them on. The container is held by
// reference for as long as the dialog is open, so it must outlive it.
QCoro::Task<> mostrarDialogoRegistrarMovimientoCaja(AppContainer& container, QWidget* context) {
    ServiciosMovimientoCaja servicios = ServiciosMovimientoCaja::de(container);
    co_await mostrarDialogoRegistrarMovimientoCaja(container, context, std::move(servicios));
}

// Finds the business, starts the loads the dialog depends on and waits until it closes. This
// overload accepts other services, such as a different receipt printer.
QCoro::Task<> mostrarDialogoRegistrarMovimientoCaja(AppContainer& container, QWidget* context,
                                                    ServiciosMovimientoCaja servicios) {
    const ProfileProvider& profile = container.get<ProfileProvider>();
    std::optional<QString> negocio = profile.idNegocioActivo();
    // The active business comes first and the one in the profile is the fallback.
    if (!negocio && profile.profile()) negocio = profile.profile()->idNegocio;
    // An empty id counts as no business, so nothing is loaded for it and the dialog gets none.
    if (negocio && negocio->isEmpty()) negocio.reset();
    if (negocio) {
        EmpleadosProvider& empleados = container.get<EmpleadosProvider>();
        // The loads are not awaited: the dialog opens at once and fills in when the providers
        // signal a change. Employees are loaded only when the list is empty, while the tip debts
        // are requested at each opening.
        if (empleados.empleados().isEmpty()) (void)empleados.cargarEmpleados(*negocio);
        (void)container.get<CortesCajaProvider>().cargarDeudasPropinasNegocio(*negocio);
    }
    auto* dialogo =
        new DialogoMovimientoCaja(container, negocio, std::move(servicios), context ? context->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(dialogo);
}

// Keeps references to the providers, which must live longer than the dialog. The order in the body
// matters: the widgets are built first, because the slots connected next write to them, and the
// first fill comes last.
DialogoMovimientoCaja::DialogoMovimientoCaja(AppContainer& container, std::optional<QString> idNegocio,
                                             ServiciosMovimientoCaja servicios, QWidget* parent)
    : QDialog(parent),
      container_(container),
      idNegocio_(std::move(idNegocio)),
      cortes_(container.get<CortesCajaProvider>()),
      profile_(container.get<ProfileProvider>()),
      activo_(container.get<ActiveEmpleadoProvider>()),
      empleados_(&container.get<EmpleadosProvider>()),
      servicios_(std::move(servicios)) {
    setObjectName(u"DialogoMovimientoCaja"_s);
    setWindowTitle(u"Registrar Movimiento de Caja"_s);
    setMaximumWidth(480);
    resize(460, 640);
    construir();
    connect(&cortes_, &CortesCajaProvider::changed, this, &DialogoMovimientoCaja::render);
    connect(empleados_, &EmpleadosProvider::changed, this, &DialogoMovimientoCaja::renderEmpleados);
    // Watching the suppliers is optional. Without that function the list is refreshed only by the
    // dialog's own actions.
    if (servicios_.observarProveedores) servicios_.observarProveedores(this, [this] { renderProveedores(); });
    renderEmpleados();
    renderProveedores();
    render();
}

// Creates the sections once and keeps pointers to those that change. No section is hidden here;
// render does that, so it has to run before the dialog is shown.
void DialogoMovimientoCaja::construir() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(16, 18, 16, 12);
    col->setSpacing(8);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll, 1);

    auto* titulo = new UiTexto(u"Registrar Movimiento de Caja"_s, UiEstilo::Rol::title, cuerpo);
    col->addWidget(titulo);
    col->addSpacing(6);

    col->addWidget(seccion(u"TIPO DE MOVIMIENTO"_s, cuerpo));
    auto* filaTipos = new QHBoxLayout;
    // The order matters: render pairs each button with a colour by position and compares that
    // position with the numeric value of tipo_.
    const QList<QPair<QString, TipoMovimientoCaja>> tipos{{u"Entrada"_s, TipoMovimientoCaja::entrada},
                                                          {u"Salida"_s, TipoMovimientoCaja::salida},
                                                          {u"Reembolso"_s, TipoMovimientoCaja::reembolso}};
    for (const auto& [texto, tipo] : tipos) {
        auto* b = boton(texto, cuerpo);
        b->setObjectName(u"tipo_"_s + tipo.toDb());
        // The value is copied into the lambda, which outlives the loop variable.
        connect(b, &QPushButton::clicked, this, [this, t = tipo] { setTipo(t); });
        tipos_ << b;
        opcionEnFila(filaTipos, b);
    }
    col->addLayout(filaTipos);

    seccionSubtipo_ = new QWidget(cuerpo);
    auto* sub = new QVBoxLayout(seccionSubtipo_);
    sub->setContentsMargins(0, 6, 0, 0);
    sub->addWidget(seccion(u"SUBTIPO DE EGRESO"_s, seccionSubtipo_));
    auto* filaSub = new QHBoxLayout;
    // The second text of each pair is the value stored in subtipoSalida_. render and
    // ejecutarRegistro compare it literally, so a change here has to be made there too.
    const QList<QPair<QString, QString>> subtipos{
        {u"Gasto General"_s, u"gasto_general"_s}, {u"Proveedor"_s, u"pago_proveedor"_s}, {u"Propina"_s, u"propina"_s}};
    for (const auto& [texto, valor] : subtipos) {
        auto* b = boton(texto, seccionSubtipo_);
        b->setObjectName(u"subtipo_"_s + valor);
        // render reads this property to tell which button matches the current choice.
        b->setProperty("valor", valor);
        connect(b, &QPushButton::clicked, this, [this, v = valor] { setSubtipoSalida(v); });
        subtipos_ << b;
        opcionEnFila(filaSub, b);
    }
    sub->addLayout(filaSub);
    col->addWidget(seccionSubtipo_);

    seccionMetodo_ = new QWidget(cuerpo);
    auto* met = new QVBoxLayout(seccionMetodo_);
    met->setContentsMargins(0, 6, 0, 0);
    met->addWidget(seccion(u"MÉTODO DE PAGO"_s, seccionMetodo_));
    auto* filaMet = new QHBoxLayout;
    // Same scheme as the subtypes. The "tarjeta" value is also tested by name in setTipo and
    // render, which keep it out of exits.
    const QList<QPair<QString, QString>> metodos{
        {u"Efectivo"_s, u"efectivo"_s}, {u"Transferencia"_s, u"transferencia"_s}, {u"Tarjeta"_s, u"tarjeta"_s}};
    for (const auto& [texto, valor] : metodos) {
        auto* b = boton(texto, seccionMetodo_);
        b->setObjectName(u"metodo_"_s + valor);
        b->setProperty("valor", valor);
        connect(b, &QPushButton::clicked, this, [this, v = valor] { setMetodoPago(v); });
        metodos_ << b;
        opcionEnFila(filaMet, b);
    }
    met->addLayout(filaMet);
    col->addWidget(seccionMetodo_);

    // Tip payout: the employee and what is owed to them.
    seccionEmpleado_ = new QWidget(cuerpo);
    auto* emp = new QVBoxLayout(seccionEmpleado_);
    emp->setContentsMargins(0, 6, 0, 0);
    emp->addWidget(seccion(u"SELECCIONAR EMPLEADO / MESERO"_s, seccionEmpleado_));
    empleados_l_ = new QComboBox(seccionEmpleado_);
    empleados_l_->setObjectName(u"empleadoPropina"_s);
    empleados_l_->setPlaceholderText(u"Selecciona el empleado..."_s);
    // activated is emitted for a choice made by the user and not for a change made by code, so
    // refilling the list does not choose an employee.
    connect(empleados_l_, &QComboBox::activated, this, [this](int i) {
        elegirEmpleadoPropina(empleados_l_->itemData(i).toString());
    });
    emp->addWidget(empleados_l_);
    panelPropina_ = new UiSuperficie(AppTheme::withAlpha(AppTheme::kWarning, 0.08), AppTheme::withAlpha(AppTheme::kWarning, 0.35),
                                     AppTokens::kRadiusM, seccionEmpleado_);
    panelPropina_->setObjectName(u"panelPropina"_s);
    auto* pp = new QVBoxLayout(panelPropina_);
    pp->setContentsMargins(12, 10, 12, 10);
    auto* ppFila = new QHBoxLayout;
    ppFila->addWidget(new QLabel(u"Propinas acumuladas pendientes:"_s, panelPropina_), 1);
    propinaPendiente_ = new QLabel(panelPropina_);
    propinaPendiente_->setObjectName(u"propinaPendiente"_s);
    UiEstilo::colorTexto(propinaPendiente_, QColor::fromRgba(AppTheme::kWarning));
    UiEstilo::fuente(propinaPendiente_, AppTokens::kTextBody, 700);
    ppFila->addWidget(propinaPendiente_);
    pp->addLayout(ppFila);
    liquidar_ = boton(QString(), panelPropina_);
    liquidar_->setObjectName(u"liquidarTotal"_s);
    liquidar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Copies the whole pending debt into the amount field and books nothing. The debt is read at
    // the moment of the click, so a refresh that came in after the panel was drawn counts.
    connect(liquidar_, &QPushButton::clicked, this, [this] {
        if (!idEmpleadoPropina_) return;
        const DeudaPropina d = cortes_.state().deudasPropinas.value(*idEmpleadoPropina_);
        monto_->setText(cifra(d.deudaPendiente));
    });
    pp->addWidget(liquidar_);
    propinaLinea_ = new UiTexto(QString(), UiEstilo::Rol::muted, panelPropina_);
    propinaLinea_->setObjectName(u"propinaLinea"_s);
    pp->addWidget(propinaLinea_);
    emp->addWidget(panelPropina_);
    col->addWidget(seccionEmpleado_);

    // Supplier payment: the supplier or the inline form.
    seccionProveedor_ = new QWidget(cuerpo);
    auto* prov = new QVBoxLayout(seccionProveedor_);
    prov->setContentsMargins(0, 6, 0, 0);
    prov->addWidget(seccion(u"SELECCIONAR PROVEEDOR"_s, seccionProveedor_));
    proveedores_l_ = new QComboBox(seccionProveedor_);
    proveedores_l_->setObjectName(u"proveedor"_s);
    proveedores_l_->setPlaceholderText(u"Selecciona un proveedor..."_s);
    // The item data is a supplier id or the kCrearNuevo mark; elegirProveedor tells them apart.
    connect(proveedores_l_, &QComboBox::activated, this,
            [this](int i) { elegirProveedor(proveedores_l_->itemData(i).toString()); });
    prov->addWidget(proveedores_l_);
    col->addWidget(seccionProveedor_);

    // Takes the place of the supplier selector while mostrandoNuevoProveedor_ is set; render shows
    // one or the other.
    formProveedor_ = new QFrame(cuerpo);
    formProveedor_->setObjectName(u"formProveedor"_s);
    auto* form = new QVBoxLayout(formProveedor_);
    form->setContentsMargins(0, 6, 0, 0);
    form->addWidget(seccion(u"NUEVO PROVEEDOR"_s, formProveedor_));
    provNombre_ = new QLineEdit(formProveedor_);
    provNombre_->setObjectName(u"provNombre"_s);
    provNombre_->setPlaceholderText(u"Nombre del proveedor (ej. Coca Cola)"_s);
    form->addWidget(provNombre_);
    provTelefono_ = new QLineEdit(formProveedor_);
    provTelefono_->setObjectName(u"provTelefono"_s);
    provTelefono_->setPlaceholderText(u"Teléfono (opcional)"_s);
    provTelefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    form->addWidget(provTelefono_);
    auto* formBotones = new QHBoxLayout;
    formBotones->addStretch();
    provCancelar_ = boton(u"Cancelar"_s, formProveedor_);
    provCancelar_->setObjectName(u"provCancelar"_s);
    UiEstilo::variante(provCancelar_, UiEstilo::Variante::text);
    // Goes back to the selector. The text typed in the form is not cleared, so it is there again
    // if the form is reopened.
    connect(provCancelar_, &QPushButton::clicked, this, [this] {
        mostrandoNuevoProveedor_ = false;
        render();
    });
    provCrear_ = boton(u"Crear"_s, formProveedor_);
    UiEstilo::variante(provCrear_, UiEstilo::Variante::primary);
    provCrear_->setObjectName(u"provCrear"_s);
    // A button beside a stretch goes by its own size hint, instead of ignoring it as boton sets up
    // for the rows of equal width.
    provCrear_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    provCancelar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(provCrear_, &QPushButton::clicked, this, [this] { (void)guardarNuevoProv(); });
    formBotones->addWidget(provCancelar_);
    formBotones->addWidget(provCrear_);
    form->addLayout(formBotones);
    col->addWidget(formProveedor_);

    col->addWidget(seccion(u"MONTO"_s, cuerpo));
    auto* filaMonto = new QHBoxLayout;
    auto* prefijo = new QLabel(u"$ "_s, cuerpo);
    UiEstilo::fuente(prefijo, AppTokens::kTextTitle, 700);
    filaMonto->addWidget(prefijo);
    monto_ = new QLineEdit(cuerpo);
    monto_->setObjectName(u"monto"_s);
    monto_->setPlaceholderText(u"0.00"_s);
    // The hint only picks the on-screen keyboard and does not limit what can be typed, so
    // leerMonto has to cope with any text.
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    UiEstilo::fuente(monto_, AppTokens::kTextTitle);
    filaMonto->addWidget(monto_, 1);
    col->addLayout(filaMonto);
    col->addWidget(seccion(u"CONCEPTO"_s, cuerpo));
    concepto_ = new QLineEdit(cuerpo);
    concepto_->setObjectName(u"concepto"_s);
    concepto_->setPlaceholderText(u"Ej. Compra de escobas, Refrescos..."_s);
    col->addWidget(concepto_);
    col->addStretch();

    auto* acciones = new QHBoxLayout;
    acciones->setContentsMargins(16, 8, 16, 16);
    acciones->addStretch();
    // The action buttons belong to the dialog and not to the scrolling body, so they stay in view
    // on a low screen.
    cancelar_ = boton(u"Cancelar"_s, this);
    cancelar_->setObjectName(u"cancelar"_s);
    UiEstilo::variante(cancelar_, UiEstilo::Variante::text);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    registrar_ = boton(u"Registrar"_s, this);
    UiEstilo::variante(registrar_, UiEstilo::Variante::primary);
    registrar_->setObjectName(u"registrar"_s);
    registrar_->setMinimumWidth(140);
    cancelar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    registrar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(registrar_, &QPushButton::clicked, this, [this] { (void)ejecutarRegistro(); });
    acciones->addWidget(cancelar_);
    acciones->addWidget(registrar_);
    raiz->addLayout(acciones);
}

// Worked out on each call from the active employee and the profile, so it follows a change of
// employee while the dialog is open.
bool DialogoMovimientoCaja::esAdministrador() const {
    return ActingRole::esAdministrador(ActingRole::of(activo_, profile_));
}

// Changes the kind of movement and keeps the subtype, employee and supplier, which are there again
// if the user comes back to an exit.
void DialogoMovimientoCaja::setTipo(TipoMovimientoCaja tipo) {
    tipo_ = tipo;
    // An exit offers no card: a card method chosen under an entry goes back to cash.
    if (tipo == TipoMovimientoCaja::salida && metodoPago_ == u"tarjeta"_s) metodoPago_ = u"efectivo"_s;
    render();
}

// The employee and supplier already chosen are kept. The options of the movement later take only
// the id that belongs to the subtype in force.
void DialogoMovimientoCaja::setSubtipoSalida(const QString& subtipo) {
    subtipoSalida_ = subtipo;
    render();
}

void DialogoMovimientoCaja::setMetodoPago(const QString& metodo) {
    metodoPago_ = metodo;
    render();
}

// Selects who receives the tips and writes the concept from the name, replacing whatever was typed
// there. An empty id is ignored. The name falls back to "Empleado" when the id is not in the list.
void DialogoMovimientoCaja::elegirEmpleadoPropina(const QString& idEmpleado) {
    if (idEmpleado.isEmpty()) return;
    idEmpleadoPropina_ = idEmpleado;
    QString nombre;
    for (const Empleado& e : empleados_->empleados())
        if (e.id == idEmpleado) nombre = e.nombre;
    nombreEmpleadoPropina_ = nombre.isEmpty() ? u"Empleado"_s : nombre;
    concepto_->setText(u"Entrega de propinas a "_s + *nombreEmpleadoPropina_);
    // Rebuilds the list with the new id selected; render then shows the panel with that employee's
    // debt.
    renderEmpleados();
    render();
}

// The mark for a new supplier opens the form and leaves the earlier choice as it was. An empty id
// changes nothing.
void DialogoMovimientoCaja::elegirProveedor(const QString& idProveedor) {
    if (idProveedor == QString::fromLatin1(kCrearNuevo)) {
        mostrandoNuevoProveedor_ = true;
    } else if (!idProveedor.isEmpty()) {
        idProveedor_ = idProveedor;
    }
    // Puts the combo box back on the chosen supplier; otherwise it would stay on "Crear nuevo
    // proveedor...", which is an action and not a supplier.
    renderProveedores();
    render();
}

// Name of a listed supplier. The generic "Proveedor" is the answer for an unknown id, and
// ejecutarRegistro compares against that exact text to detect it.
QString DialogoMovimientoCaja::nombreProveedor(const QString& id) const {
    const ServiciosMovimientoCaja& s = servicios_;
    if (s.proveedores)
        for (const auto& p : s.proveedores())
            if (p.idProveedor == id) return p.nombre;
    return u"Proveedor"_s;
}

// Refills the list after a change in the provider and restores the selection by id, because
// positions may have shifted.
void DialogoMovimientoCaja::renderEmpleados() {
    empleados_l_->blockSignals(true);
    empleados_l_->clear();
    // An index of -1 leaves the combo box with no selection, showing its placeholder.
    int actual = -1;
    for (const Empleado& e : empleados_->empleados()) {
        // Employees without access and cooks are not offered as tip recipients.
        if (!e.estadoAcceso || e.rol == UserRole::cocinero) continue;
        empleados_l_->addItem(e.nombre + u"   ["_s + e.rol.name().toUpper() + u"]"_s, e.id);
        if (idEmpleadoPropina_ && e.id == *idEmpleadoPropina_) actual = empleados_l_->count() - 1;
    }
    empleados_l_->setCurrentIndex(actual);
    empleados_l_->blockSignals(false);
}

// Refills the suppliers from the service and selects the current one by id. With no service the
// list still has the entry that creates one.
void DialogoMovimientoCaja::renderProveedores() {
    const ServiciosMovimientoCaja& s = servicios_;
    QList<ServiciosMovimientoCaja::Proveedor> lista = s.proveedores ? s.proveedores() : QList<ServiciosMovimientoCaja::Proveedor>{};
    // A supplier just created may not be in the source list yet, so it is added by hand. Once the
    // source includes its id it is not added again, which avoids showing it twice.
    if (proveedorCreado_) {
        bool esta = false;
        for (const auto& p : lista) esta = esta || p.idProveedor == proveedorCreado_->idProveedor;
        if (!esta) lista.append(*proveedorCreado_);
    }
    proveedores_l_->blockSignals(true);
    proveedores_l_->clear();
    int actual = -1;
    for (const auto& p : lista) {
        proveedores_l_->addItem(p.nombre, p.idProveedor);
        if (idProveedor_ && p.idProveedor == *idProveedor_) actual = proveedores_l_->count() - 1;
    }
    // Last in the list, with a mark in place of an id.
    proveedores_l_->addItem(u"Crear nuevo proveedor..."_s, QString::fromLatin1(kCrearNuevo));
    proveedores_l_->setCurrentIndex(actual);
    proveedores_l_->blockSignals(false);
}

// Brings the widgets in line with the members. It changes no choice itself, so it can be called
// after any change and as often as needed; the two lists are refilled separately.
void DialogoMovimientoCaja::render() {
    const QList<QRgb> colores{AppTheme::kSuccess, AppTheme::kDanger, AppTheme::kWarning};
    // Relies on the numeric values of the kinds being 0, 1 and 2 in the order in which the buttons
    // were added.
    for (int i = 0; i < tipos_.size(); ++i) marcar(tipos_[i], colores.at(i), int(tipo_) == i);
    const bool salida = tipo_ == TipoMovimientoCaja::salida;
    seccionSubtipo_->setVisible(salida);
    // A refund is booked as cash, so there is no method to choose.
    seccionMetodo_->setVisible(tipo_ != TipoMovimientoCaja::reembolso);
    for (QPushButton* b : subtipos_) marcar(b, AppTheme::kPrimaryBlue, b->property("valor").toString() == subtipoSalida_);
    for (QPushButton* b : metodos_) {
        const QString valor = b->property("valor").toString();
        // Exits do not offer the card. setTipo has already moved a chosen card back to cash, so
        // the hidden button is not the selected one.
        b->setVisible(!(salida && valor == u"tarjeta"_s));
        marcar(b, AppTheme::kPrimaryBlue, valor == metodoPago_);
    }
    const bool propina = salida && subtipoSalida_ == u"propina"_s;
    const bool proveedor = salida && subtipoSalida_ == u"pago_proveedor"_s;
    seccionEmpleado_->setVisible(propina);
    // The debt panel needs an employee; until one is chosen only the selector is visible.
    panelPropina_->setVisible(propina && idEmpleadoPropina_.has_value());
    if (propina && idEmpleadoPropina_) {
        const DeudaPropina d = cortes_.state().deudasPropinas.value(*idEmpleadoPropina_);
        propinaPendiente_->setText(pesos(d.deudaPendiente));
        // With 150 pending, the button offers to settle 150 and the line shows the totals earned
        // and paid. With 0 pending the button is hidden and the line says there is no balance.
        const bool debe = d.deudaPendiente > 0;
        liquidar_->setVisible(debe);
        liquidar_->setText(u"Liquidar total ("_s + pesos(d.deudaPendiente) + u")"_s);
        propinaLinea_->setText(debe ? u"Histórico generado: "_s + pesos(d.totalGanadas) + u" · Pagado: "_s +
                                          pesos(d.totalPagadas)
                                    : u"Este empleado no tiene saldo pendiente de propinas."_s);
    }
    // The selector and the form exclude each other, and both need an exit of the supplier subtype.
    seccionProveedor_->setVisible(proveedor && !mostrandoNuevoProveedor_);
    formProveedor_->setVisible(proveedor && mostrandoNuevoProveedor_);
    provCrear_->setText(guardandoProveedor_ ? u"Guardando..."_s : u"Crear"_s);
    provCrear_->setEnabled(!guardandoProveedor_);
    provCancelar_->setEnabled(!guardandoProveedor_);
    cancelar_->setEnabled(!registrando_);
    registrar_->setText(registrando_ ? u"Guardando..."_s : u"Registrar"_s);
    // Registering is off during a booking and while mostrandoNuevoProveedor_ is set. Enter does
    // not go through this button, so ejecutarRegistro makes the same two tests.
    registrar_->setEnabled(!registrando_ && !mostrandoNuevoProveedor_);
    cancelar_->setEnabled(!registrando_);
}

// Enter creates the supplier when its form is open and registers the movement otherwise. The key
// is consumed here and never reaches QDialog. Repeats from a held key are swallowed, so one long
// press acts once.
void DialogoMovimientoCaja::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) {
            if (mostrandoNuevoProveedor_) (void)guardarNuevoProv();
            else (void)ejecutarRegistro();
        }
        return;
    }
    // Other keys keep their usual meaning; Escape rejects the dialog and so passes through done.
    QDialog::keyPressEvent(event);
}

// Both accept and reject end here. Only a rejection is held back during a booking, so the accept
// at the end of ejecutarRegistro gets through with registrando_ still set.
void DialogoMovimientoCaja::done(int r) {
    // A movement being booked is finished (log, receipt) before the dialog may close.
    if (registrando_ && r == QDialog::Rejected) return;
    // Lets a coroutine that resumes later know that the dialog was closed even though the object
    // still exists.
    cerrado_ = true;
    QDialog::done(r);
}

// Gives 0 for text that is not a plain finite number: "12.50" gives 12.5, while "12,50",
// "1,234.50" and an empty field give 0. The caller refuses 0 and negative amounts, so unreadable
// text never becomes a movement.
double DialogoMovimientoCaja::leerMonto(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);  // no group separators, no decimal comma
    return ok && std::isfinite(v) ? v : 0;
}

// Note put before the concept when someone else authorised the movement, with the time on a
// 12-hour clock. Hour 0 and hour 12 are both written as 12: 00:05 gives "12:05 AM", 12:05 gives
// "12:05 PM" and 13:07 gives "01:07 PM".
QString DialogoMovimientoCaja::prefijoAutorizacion(const QString& nombre, const QDateTime& hora) {
    const QTime t = hora.time();
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return u"[Autorizado por "_s + nombre + u" a las "_s + QString::number(h12).rightJustified(2, u'0') + u":"_s +
           QString::number(t.minute()).rightJustified(2, u'0') + u" "_s + (t.hour() < 12 ? u"AM"_s : u"PM"_s) +
           u"] "_s;
}

// Creates a supplier from the inline form and selects it. The name is required and the phone is
// optional; a business id is needed too, and without one nothing is sent.
QCoro::Task<> DialogoMovimientoCaja::guardarNuevoProv() {
    if (guardandoProveedor_) co_return;
    const QString nombre = provNombre_->text().trimmed();
    if (nombre.isEmpty()) {
        FloatingMessages::error(u"El nombre es obligatorio."_s, 4000);
        co_return;
    }
    if (!idNegocio_) co_return;
    const ServiciosMovimientoCaja& s = servicios_;
    QPointer<DialogoMovimientoCaja> self(this);
    // Raised before the wait, so a second click or Enter returns at the first line, and render
    // shows the button as busy.
    guardandoProveedor_ = true;
    render();
    const QString tel = provTelefono_->text().trimmed();
    // A blank phone is sent as no value instead of an empty text.
    const std::optional<QString> telefono = tel.isEmpty() ? std::nullopt : std::optional<QString>(tel);
    std::optional<ServiciosMovimientoCaja::Proveedor> creado;
    if (s.crearProveedor) {
        try {
            // A copy in the coroutine keeps the argument valid even if the dialog is destroyed
            // during the wait.
            const QString negocio = *idNegocio_;
            creado = co_await s.crearProveedor(negocio, nombre, telefono);
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[DialogoMovimientoCaja] Error al crear proveedor: "_s + QString::fromUtf8(e.what());
        }
    }
    if (!self) co_return;
    guardandoProveedor_ = false;
    // On failure creado stays empty, so the form remains open with its text and the user can try
    // again.
    if (creado) {
        // Remembered so that the list and the default concept can name the supplier before the
        // source list includes it.
        proveedorCreado_ = creado;
        idProveedor_ = creado->idProveedor;
        mostrandoNuevoProveedor_ = false;
        provNombre_->clear();
        provTelefono_->clear();
        // Runs after the id is set, so the refilled list comes up with the new supplier selected.
        renderProveedores();
    }
    render();
}

// Goes through the whole registration: checks, authorisation, booking, receipt and closing. A
// failed check shows a message and leaves the form as it was, with nothing booked.
QCoro::Task<> DialogoMovimientoCaja::ejecutarRegistro() {
    if (registrando_ || mostrandoNuevoProveedor_) co_return;
    const double monto = leerMonto(monto_->text());
    QString concepto = concepto_->text().trimmed();
    const bool salida = tipo_ == TipoMovimientoCaja::salida;
    const bool proveedor = salida && subtipoSalida_ == u"pago_proveedor"_s;
    const bool propina = salida && subtipoSalida_ == u"propina"_s;
    if (monto <= 0) {
        FloatingMessages::error(u"El monto debe ser mayor a 0."_s, 4000);
        co_return;
    }
    // The code below reads the supplier id without testing it again, and relies on this check.
    if (proveedor && !idProveedor_) {
        FloatingMessages::error(u"Por favor, selecciona un proveedor."_s, 4000);
        co_return;
    }
    if (propina && !idEmpleadoPropina_) {
        FloatingMessages::error(u"Por favor, selecciona al empleado que recibe la propina."_s, 4000);
        co_return;
    }
    // With no concept typed, the payment is described by the supplier's name.
    if (proveedor && concepto.isEmpty()) {
        QString nombre = u"Proveedor"_s;
        if (proveedorCreado_ && proveedorCreado_->idProveedor == *idProveedor_) nombre = proveedorCreado_->nombre;
        const QString enLista = nombreProveedor(*idProveedor_);
        // The name in the list wins. When the id is not listed and a supplier was created here,
        // the name set above stays: a new "Lácteos" not yet in the list still gives "Pago a
        // Lácteos".
        if (enLista != u"Proveedor"_s || !proveedorCreado_) nombre = enLista;
        concepto = u"Pago a "_s + nombre;
    }
    // Choosing the employee already wrote this text; it is built again in case the user erased it.
    if (propina && concepto.isEmpty() && nombreEmpleadoPropina_) concepto = u"Entrega de propinas a "_s + *nombreEmpleadoPropina_;
    if (concepto.isEmpty()) {
        FloatingMessages::error(u"Por favor, ingresa el concepto."_s, 4000);
        co_return;
    }

    // Guards the two waits below, the authorisation and the booking.
    QPointer<DialogoMovimientoCaja> self(this);
    // Employee, profile and role are copied before any wait, so the whole registration is signed
    // by the person who started it even if the session changes meanwhile.
    const std::optional<Empleado> activo = activo_.empleadoActivo();
    const std::optional<UserProfile> perfil = profile_.profile();
    const bool admin = esAdministrador();
    QString nombreAutorizador;
    QString idAutorizacion;
    QString idAutorizador;
    const QString metodoAutorizacion = admin ? u"admin_directo"_s : u"pin"_s;
    if (admin) {
        nombreAutorizador = activo ? activo->nombre : perfil ? perfil->nombre : QString();
    }
    // An entry does not use this title, so the two texts for an exit and a refund are enough.
    const QString titulo = (salida ? u"Salida de Efectivo: "_s : u"Reembolso en Caja: "_s) + pesos(monto);
    // Money going out needs an administrator. Entries skip this step, and so does an administrator
    // acting directly.
    if (tipo_ != TipoMovimientoCaja::entrada && !admin) {
        const QString tipoAutorizacion = salida ? u"salida_caja"_s : u"reembolso"_s;
        OpcionesAutorizacion opciones;
        opciones.motivoInicial = concepto;
        const std::optional<ResultadoAutorizacion> r = co_await DialogoAutorizacionAdmin::mostrar(
            container_, this, tipoAutorizacion, titulo, monto, std::move(opciones));
        // A dismissed authorisation returns here before registrando_ is set, so the form is still
        // active and nothing has to be undone.
        if (!self || !r) co_return;
        nombreAutorizador = r->nombreAutorizador;
        idAutorizacion = r->idAutorizacion.value_or(QString());
        idAutorizador = r->idAutorizador;
        // The note becomes part of the concept, so it appears both in the movement and in the
        // description of its activity entry. reloj_, when set, replaces the system clock.
        concepto = prefijoAutorizacion(nombreAutorizador, reloj_ ? reloj_() : Clock::now()) + concepto;
    }

    // Set after the authorisation. From here on done refuses a rejection until the booking has
    // ended.
    registrando_ = true;
    render();
    OpcionesMovimientoCaja op;
    // Only the fields that fit the movement are filled. A supplier chosen earlier is not attached
    // to a tip payout, nor an employee to a supplier payment.
    if (salida) op.subtipoSalida = subtipoSalida_;
    if (proveedor) op.idProveedor = idProveedor_;
    // This is the employee who receives the tips, not the one registering the movement.
    if (propina) op.idUsuario = idEmpleadoPropina_;
    // A refund is cash whatever method was selected before its buttons were hidden.
    op.metodoPago = tipo_ == TipoMovimientoCaja::reembolso ? u"efectivo"_s : metodoPago_;
    // A cash-out or refund writes its activity entry with the movement; the back end
    // names the authoriser from the PIN's grant.
    if (tipo_ != TipoMovimientoCaja::entrada) {
        // An administrator acting directly leaves both authorisation ids empty, and they are
        // written as null beside the "admin_directo" method. With a PIN they carry what the
        // authorisation returned.
        op.auditoria = QJsonObject{
            {u"titulo"_s, titulo},
            {u"descripcion"_s, concepto},
            {u"metodo_autorizacion"_s, metodoAutorizacion},
            {u"id_usuario_solicitante"_s, activo ? activo->id : perfil ? perfil->id : QString()},
            {u"id_autorizacion"_s, idAutorizacion.isEmpty() ? QJsonValue() : QJsonValue(idAutorizacion)},
            {u"id_admin_autorizador"_s, idAutorizador.isEmpty() ? QJsonValue() : QJsonValue(idAutorizador)},
            {u"detalles"_s, QJsonObject{{u"subtipo"_s, subtipoSalida_},
                                        {u"id_proveedor"_s, opcional(idProveedor_)},
                                        {u"id_empleado_propina"_s, opcional(idEmpleadoPropina_)},
                                        {u"nombre_empleado_propina"_s, opcional(nombreEmpleadoPropina_)},
                                        {u"metodo_pago"_s, metodoPago_}}}};
    }
    // The provider is watched too, because its state is read after the wait to get the error text.
    QPointer<CortesCajaProvider> cortes(&cortes_);
    const std::optional<MovimientoCaja> mov = co_await cortes_.registrarMovimientoCaja(concepto, tipo_, monto, op);
    // If the dialog or the provider is gone, or the dialog was closed, the coroutine ends without
    // a message or a receipt.
    if (!self || !cortes || cerrado_) co_return;
    // A booking that failed unlocks the dialog with its fields intact, so it can be tried again.
    if (!mov) {
        FloatingMessages::error(u"Error al guardar: "_s + cortes->state().error.value_or(QString()));
        registrando_ = false;
        render();
        co_return;
    }

    // Tip payouts alone get a receipt. The movement is already booked at this point, so an
    // exception from the printing is logged and does not stop the dialog from closing as
    // successful.
    if (propina) {
        try {
            // Uses the active employee's name, then the profile's, then "Cajero"; an empty name is
            // passed over like a missing one.
            const QString cajero = activo && !activo->nombre.isEmpty()   ? activo->nombre
                                   : perfil && !perfil->nombre.isEmpty() ? perfil->nombre
                                                                         : u"Cajero"_s;
            const QString empleado = nombreEmpleadoPropina_.value_or(u"Empleado"_s);
            // The first eight characters of the movement's id serve as a short reference on the
            // receipt.
            const QString referencia = mov->idMovimiento.left(8);
            // The receipt gets the parent widget as its context, because this dialog closes while
            // the print may still be running.
            const auto& imprimir = servicios_.imprimirComprobantePropinas;
            // Not awaited: the receipt reports its own outcome. A receipt printer set
            // on the services wins over the printer registry.
            if (imprimir) imprimir(parentWidget(), cajero, empleado, referencia, monto);
            else if (container_.has<PrintersProvider>())
                container_.get<PrintersProvider>().printTipSettlementTicket(parentWidget(), cajero, empleado, referencia, monto);
            else qWarning().noquote() << u"[PrintersProvider] No hay impresoras de caja configuradas para comprobante de propinas."_s;
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[DialogoMovimientoCaja] Error al despachar impresión de comprobante: "_s +
                                        QString::fromUtf8(e.what());
        }
    }
    // registrando_ is not lowered first: done lets an accepted result through, and the flag keeps
    // a further Enter from booking the movement twice.
    accept();
    FloatingMessages::success(u"Movimiento registrado correctamente."_s);
}
