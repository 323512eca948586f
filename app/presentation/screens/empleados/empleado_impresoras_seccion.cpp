/*
 * Shows the printer choices of the employee sheet and keeps form_ as the one place where they
 * live. A switch or tile changes form_ and then calls render(), which copies form_, the role and
 * the provider's current printers back into the widgets; a pick in a selector only stores its id.
 * The role decides which rows are visible but erases no choice. resolver() reads the same form_,
 * role and printer list, so it answers for the state on screen. probar() is a coroutine that runs
 * beside this and reports through floating messages.
 */
#include "presentation/screens/empleados/empleado_impresoras_seccion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/empleados/selector_impresora_empleado.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

namespace {

// A row with a bold text and its switch.
QWidget* filaInterruptor(const QString& nombre, QLabel*& texto, ToggleSwitch*& interruptor, QWidget* parent) {
    // Hands the label and the switch back through the two reference parameters, so the caller can
    // keep them as members. Both are children of the row: hiding the row hides them, and Qt
    // deletes them with it.
    auto* fila = new QWidget(parent);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 4, 0, 4);
    texto = new QLabel(fila);
    texto->setWordWrap(true);
    UiEstilo::fuente(texto, AppTokens::kTextBody, QFont::Bold);
    interruptor = new ToggleSwitch(fila);
    interruptor->setObjectName(nombre);
    h->addWidget(texto, 1);
    h->addWidget(interruptor);
    return fila;
}

// A checkable button flips its own mark when clicked and the two tiles share no exclusive group,
// so render() must set both marks after each click.
QPushButton* tile(const QString& nombre, const QString& titulo, const QString& subtitulo, QWidget* parent) {
    auto* b = new UiTarjetaOpcion(titulo, subtitulo, parent);
    b->setObjectName(nombre);
    b->setCheckable(true);
    return b;
}

}  // namespace

// form_ is built from the member editado_, not from the parameter, which has been moved from by
// then. This works because the header declares editado_ before form_; swapping those two
// declarations would read an optional that is not yet constructed.
EmpleadoImpresorasSeccion::EmpleadoImpresorasSeccion(PrintersProvider& impresoras, std::optional<Empleado> editado,
                                                     QWidget* parent)
    : QWidget(parent), impresoras_(impresoras), editado_(std::move(editado)), form_(EmpleadoImpresorasForm::inicial(editado_)) {
    setObjectName(u"seccionImpresoras"_s);
    // A new employee has no stored role, so rol_ keeps its default of mesero until setRol() is
    // called.
    if (editado_) rol_ = editado_->rol;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    QLabel* textoCocina = nullptr;
    filaCocina_ = filaInterruptor(u"interruptorCocina"_s, textoCocina, cocina_, this);
    textoCocina->setText(u"Impresora de comandas"_s);
    col->addWidget(filaCocina_);

    filaCaja_ = filaInterruptor(u"interruptorCaja"_s, textoCaja_, caja_, this);
    col->addWidget(filaCaja_);
    selCaja_ = new SelectorImpresoraEmpleado(u"selectorCaja"_s, this);
    col->addWidget(selCaja_);

    QLabel* textoComandas = nullptr;
    filaComandas_ = filaInterruptor(u"interruptorComandas"_s, textoComandas, comandas_, this);
    textoComandas->setText(u"Imprimir comandas a cocina"_s);
    col->addWidget(filaComandas_);
    tiles_ = new QWidget(this);
    auto* th = new QHBoxLayout(tiles_);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(10);
    enrutar_ = tile(u"enrutar"_s, u"Enrutar a Cocinas"_s, u"Por estación KDS"_s, tiles_);
    general_ = tile(u"general"_s, u"Cocina General"_s, u"Impresora única"_s, tiles_);
    th->addWidget(enrutar_, 1);
    th->addWidget(general_, 1);
    col->addWidget(tiles_);

    selCocina_ = new SelectorImpresoraEmpleado(u"selectorCocina"_s, this);
    col->addWidget(selCocina_);

    // The provider's list is passed at the moment of the click, so turning a switch on chooses
    // among the printers known now and not those known when the section was built.
    connect(caja_, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        form_.encenderCaja(on, impresoras_.printers());
        render();
    });
    connect(cocina_, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        form_.encenderCocina(on, impresoras_.printers());
        render();
    });
    connect(comandas_, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        form_.enviarComanda = on;
        render();
    });
    connect(enrutar_, &QPushButton::clicked, this, [this] {
        form_.elegirGeneral(false, impresoras_.printers());
        render();
    });
    connect(general_, &QPushButton::clicked, this, [this] {
        form_.elegirGeneral(true, impresoras_.printers());
        render();
    });
    connect(selCaja_, &SelectorImpresoraEmpleado::elegida, this, [this](const QString& id) { form_.idCaja = id; });
    connect(selCocina_, &SelectorImpresoraEmpleado::elegida, this, [this](const QString& id) { form_.idCocina = id; });
    // A QCoro task starts running when called, so the returned task can be dropped here; probar()
    // handles its own errors.
    connect(selCaja_, &SelectorImpresoraEmpleado::probar, this, [this] { probar(false); });
    connect(selCocina_, &SelectorImpresoraEmpleado::probar, this, [this] { probar(true); });
    // A change in the device's printers only redraws. The choices are not matched again, which
    // would happen only through reconciliar().
    connect(&impresoras_, &PrintersProvider::changed, this, [this] { render(); });
    render();
}

void EmpleadoImpresorasSeccion::setRol(UserRole rol) {
    rol_ = rol;
    render();
}

void EmpleadoImpresorasSeccion::reconciliar() {
    form_.reconciliar(impresoras_.printers(), editado_, rol_);
    render();
}

EmpleadoImpresorasForm::Registros EmpleadoImpresorasSeccion::resolver() const {
    return form_.resolver(impresoras_.printers(), editado_, rol_);
}

// Can run at any time and any number of times, since it only reads form_, rol_ and the test flags.
// A new input that affects the rows needs its own call to it.
void EmpleadoImpresorasSeccion::render() {
    const QList<PrinterConfig> lista = impresoras_.printers();
    const bool cocinero = rol_ == UserRole::cocinero;
    const bool mesero = rol_ == UserRole::mesero;
    filaCocina_->setVisible(cocinero);
    cocina_->setOn(form_.cocinaOn);
    filaCaja_->setVisible(!cocinero);
    textoCaja_->setText(mesero ? u"Impresora de precuenta"_s : u"Impresora de tickets de caja"_s);
    caja_->setOn(form_.cajaOn);
    selCaja_->setVisible(!cocinero && form_.cajaOn);
    selCaja_->setOpciones(EmpleadoImpresorasForm::opciones(lista, EmpleadoImpresorasForm::guardadaCaja(editado_)), form_.idCaja);
    selCaja_->setPrueba(mesero ? u"Probar impresión de precuenta"_s : u"Probar impresión de tickets"_s, probandoCaja_);
    // Example: a mesero with enviarComanda on and modoGeneral off sees the switch and both tiles
    // but no kitchen selector; choosing the general tile adds the selector. An autoservicio sees
    // none of these, whatever form_ holds.
    const bool conComandas = !cocinero && rol_ != UserRole::autoservicio;
    filaComandas_->setVisible(conComandas);
    comandas_->setOn(form_.enviarComanda);
    tiles_->setVisible(conComandas && form_.enviarComanda);
    enrutar_->setChecked(!form_.modoGeneral);
    general_->setChecked(form_.modoGeneral);
    const bool generalVisible = conComandas && form_.enviarComanda && form_.modoGeneral;
    // One selector serves two cases: a cook's own kitchen printer, ruled by cocinaOn, and the
    // general kitchen printer of the other roles, ruled by the order switch and the tile.
    selCocina_->setVisible(cocinero ? form_.cocinaOn : generalVisible);
    selCocina_->setOpciones(EmpleadoImpresorasForm::opciones(lista, EmpleadoImpresorasForm::guardadaCocina(editado_)),
                            form_.idCocina);
    selCocina_->setPrueba(cocinero ? u"Probar impresora de cocina"_s : u"Probar impresora cocina general"_s,
                          probandoCocina_);
}

std::optional<PrinterConfig> EmpleadoImpresorasSeccion::aProbar(bool cocina) const {
    const std::optional<QString>& id = cocina ? form_.idCocina : form_.idCaja;
    for (const PrinterConfig& p : impresoras_.printers())
        if (id && p.id == *id) return p;
    // Reached when nothing is chosen or the chosen id is not among the device's printers; the
    // employee's stored printer is then tested, if there is one.
    return cocina ? EmpleadoImpresorasForm::guardadaCocina(editado_) : EmpleadoImpresorasForm::guardadaCaja(editado_);
}

QCoro::Task<> EmpleadoImpresorasSeccion::probar(bool cocina) {
    // A copy held by the coroutine, so the test keeps its printer even if the provider's list
    // changes during the wait.
    const std::optional<PrinterConfig> impresora = aProbar(cocina);
    if (!impresora) co_return;
    // The sheet can be closed while the test page is being sent. The guarded pointer turns null
    // when this widget is destroyed, which is checked before touching members again.
    QPointer<EmpleadoImpresorasSeccion> vivo(this);
    (cocina ? probandoCocina_ : probandoCaja_) = true;
    render();
    TestPageOptions opciones;
    opciones.titulo = cocina ? u"PRUEBA COMANDAS COCINA"_s : u"PRUEBA IMPRESORA TICKETS"_s;
    // The name from the callback wins, so a test can carry a name not saved yet; the stored name
    // fills in when it is empty.
    QString nombre = nombreEmpleado ? nombreEmpleado() : QString();
    if (nombre.isEmpty() && editado_) nombre = editado_->nombre;
    opciones.empleadoNombre = nombre;
    // Empty lists are left unset in the options instead of being sent as empty lists.
    if (cocina && rol_ == UserRole::cocinero && asignados) {
        const Asignados a = asignados();
        if (!a.categorias.isEmpty()) opciones.categoriasAsignadas = a.categorias;
        if (!a.productos.isEmpty()) opciones.productosAsignados = a.productos;
    }
    try {
        co_await impresoras_.sendTestPrint(*impresora, std::move(opciones));
        FloatingMessages::success(u"Prueba de impresión enviada exitosamente."_s, FloatingMessages::kLongMs);
    } catch (const std::exception& e) {
        FloatingMessages::error(u"Error al conectar con la impresora: "_s + QString::fromUtf8(e.what()));
    }
    // The messages above use no member and so may run without the widget; everything below needs
    // it.
    if (!vivo) co_return;
    probandoCaja_ = false;
    probandoCocina_ = false;
    render();
}
