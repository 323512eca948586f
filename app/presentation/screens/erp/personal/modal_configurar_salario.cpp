/*
 * Edits how one employee is paid and stores it through NominasProvider. The constructor fills the
 * fields from a copy of the employee; the chosen group and the deduction cap live in their own
 * members, because the combo and the slider cannot always represent the stored value. Saving
 * validates the salary, writes the settings, reloads the employees and only then closes the
 * dialog. A failed write leaves it open with the user's input. The dialog can be destroyed while a
 * save is waiting, so each step after a wait first checks that it still exists.
 */
#include "presentation/screens/erp/personal/modal_configurar_salario.h"
#include "core/utils/formato.h"

#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"

#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;
namespace F = ErpFormulario;

QString ModalConfigurarSalario::validarSueldo(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return u"Ingresa el sueldo base"_s;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v >= 0 ? QString() : u"Monto inválido"_s;
}

// The signal connections come after the initial values where a handler would otherwise overwrite
// what was stored, as with the group and the cap. Keep that order when adding fields.
ModalConfigurarSalario::ModalConfigurarSalario(Servicios servicios, Empleado empleado, QString idNegocio,
                                               QWidget* parent)
    : AdaptiveContent(parent), s_(servicios), empleado_(std::move(empleado)), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"ModalConfigurarSalario"_s);
    UiEstilo::pagina(this);
    UiEstilo::temaOscuro(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 16);
    raiz->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    auto* titulo = new QLabel(u"Configuración Salarial"_s, this);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    auto* nombre = new QLabel(empleado_.nombre, this);
    UiEstilo::rol(nombre, UiEstilo::Rol::muted);
    titulos->addWidget(titulo);
    titulos->addWidget(nombre);
    cabeza->addLayout(titulos, 1);
    // The cast relies on ErpFormulario::botonCerrar() creating a QToolButton; it is needed to
    // replace the icon.
    auto* cerrar = static_cast<QToolButton*>(ErpFormulario::botonCerrar(this, [this] { finish(0); }));
    // Light icons on the console's dark surface.
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 18));
    cabeza->addWidget(cerrar);
    raiz->addLayout(cabeza);

    sueldo_ = F::campoMonto(u"sueldo"_s, this);
    // An employee with no salary gets an empty field rather than a zero, so that saving asks for
    // an amount.
    if (empleado_.sueldoBase > 0) sueldo_->setText(Formato::importeEditable(empleado_.sueldoBase));
    auto* col = F::conEtiqueta(u"SUELDO BASE (MXN)"_s, F::conCalculadora(sueldo_, this, false), this);
    // The calculator button is found by its object name. Without a match only the recolouring is
    // skipped.
    if (auto* calc = col->findChild<QPushButton*>(u"sueldoCalculadora"_s))
        calc->setIcon(ErpIconHelper::icon(ErpIcono{ErpIconHelper::kCalculadora}, QColor(AppPalette::kSlate300), 20));
    error_ = F::error(col);
    col->layout()->addWidget(error_);
    // The message disappears with the first edit and comes back, if still due, at the next attempt
    // to save.
    connect(sueldo_, &QLineEdit::textChanged, error_, &QLabel::hide);
    raiz->addWidget(col);
    periodo_ = F::combo(u"periodo"_s, QString(), this);
    periodo_->addItem(u"Semanal"_s, u"semanal"_s);
    periodo_->addItem(u"Quincenal"_s, u"quincenal"_s);
    periodo_->addItem(u"Mensual"_s, u"mensual"_s);
    F::elegir(periodo_, empleado_.periodoPago);
    raiz->addWidget(F::conEtiqueta(u"PERÍODO DE PAGO"_s, periodo_, this));
    grupo_ = F::combo(u"grupo"_s, u"Matriz / General"_s, this);
    // The stored group stays chosen until the user picks another, also while the
    // console's groups are not read yet; the list follows them.
    idGrupo_ = empleado_.idGrupo;
    // Only a change made in the combo updates idGrupo_; rellenarGrupos() blocks this signal while
    // it rebuilds the list.
    connect(grupo_, &QComboBox::currentIndexChanged, this, [this] { idGrupo_ = F::elegido(grupo_); });
    rellenarGrupos();
    connect(&s_.erp, &ErpProvider::changed, this, &ModalConfigurarSalario::rellenarGrupos);
    raiz->addWidget(F::conEtiqueta(u"UNIDAD / CENTRO DE COSTO ASIGNADO"_s, grupo_, this));
    auto* filaTope = new QHBoxLayout;
    auto* etq = new QLabel(u"TOPE MÁXIMO DE DEDUCCIÓN"_s, this);
    etq->setObjectName(u"etiqueta"_s);
    UiEstilo::rol(etq, UiEstilo::Rol::label);
    etq->setWordWrap(true);
    filaTope->addWidget(etq, 1);
    tope_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kAmber400), this);
    tope_->setObjectName(u"tope"_s);
    UiEstilo::fuente(tope_, AppTokens::kTextBody, QFont::Bold);
    filaTope->addWidget(tope_);
    raiz->addLayout(filaTope);
    deslizador_ = new QSlider(Qt::Horizontal, this);
    deslizador_->setObjectName(u"deslizadorTope"_s);
    deslizador_->setRange(2, 20);  // times 5: 10 % to 100 %
    // A stored cap off the slider's steps is kept until the slider is moved.
    topeRetencion_ = empleado_.topeRetencion > 0 ? empleado_.topeRetencion : 50;
    // The slider shows the nearest step while topeRetencion_ keeps the exact value. A stored 33
    // gives 33 / 5 = 6.6, rounded to step 7, which stands for 35 %, yet the label says 33 and 33
    // is what gets saved. The bounds keep a stored 5 at step 2.
    deslizador_->setValue(qBound(2, int(std::lround(topeRetencion_ / 5)), 20));
    auto pintar = [this] { tope_->setText(u"%1 del sueldo"_s.arg(Formato::porcentaje(topeRetencion_, 0))); };
    // Connected after setValue(), otherwise the rounding above would already replace the stored
    // cap. Step 7 sets 35.
    connect(deslizador_, &QSlider::valueChanged, this, [this, pintar](int paso) {
        topeRetencion_ = paso * 5.0;
        pintar();
    });
    pintar();
    raiz->addWidget(deslizador_);
    raiz->addStretch(1);
    auto* botones = new QHBoxLayout;
    cancelar_ = F::boton(u"Cancelar"_s, u"cancelar"_s, UiEstilo::Variante::secondary, this);
    connect(cancelar_, &QPushButton::clicked, this, [this] { finish(0); });
    guardar_ = F::boton(u"Guardar"_s, u"guardar"_s, UiEstilo::Variante::primary, this);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    botones->addWidget(cancelar_);
    botones->addWidget(guardar_, 1);
    raiz->addLayout(botones);
}

QSize ModalConfigurarSalario::sizeHint() const { return {480, 430}; }

// Rebuilds the group list each time the console's data changes, then selects idGrupo_ again. Entry
// 0, "Matriz / General", is not a listed group and stays in place.
void ModalConfigurarSalario::rellenarGrupos() {
    // Removing and adding items can move the current index; with signals on, the handler would
    // take that for a choice by the user and lose the group in idGrupo_.
    const QSignalBlocker bloqueo(grupo_);
    while (grupo_->count() > 1) grupo_->removeItem(1);
    for (const GrupoNegocio& g : s_.erp.grupos()) grupo_->addItem(g.nombre, g.idGrupo);
    F::elegir(grupo_, idGrupo_);
}

// Validates, writes, reloads, closes. It runs as a coroutine on the UI thread, so the user can
// still act on the dialog at each co_await.
QCoro::Task<> ModalConfigurarSalario::guardar() {
    if (guardando_) co_return;
    const QString error = validarSueldo(sueldo_->text());
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    if (!error.isEmpty()) co_return;
    // Becomes null if the dialog is destroyed during a wait; no member may be touched after a
    // co_await until it has been checked.
    QPointer<ModalConfigurarSalario> self(this);
    // Set before the first wait, so a second click on save returns at once instead of writing
    // twice. It is cleared only on failure, as success ends the dialog.
    guardando_ = true;
    static_cast<UiBoton*>(guardar_)->setOcupado(true);
    cancelar_->setEnabled(false);
    NominasProvider& nominas = s_.nominas;
    EmpleadosProvider& empleados = s_.empleados;
    const QString idNegocio = idNegocio_;
    const std::optional<QString> idGrupo = idGrupo_;
    QString fallo;
    try {
        co_await nominas.actualizarConfiguracionSalarial(empleado_.id, idGrupo, idNegocio,
                                                         periodo_->currentData().toString(),
                                                         sueldo_->text().trimmed().toDouble(), topeRetencion_);
    } catch (...) {
        fallo = errorText(std::current_exception());
    }
    // The error text is a local and survives the dialog, but without the dialog there is nothing
    // to restore, so the coroutine ends quietly.
    if (!self) co_return;
    if (!fallo.isEmpty()) {
        guardando_ = false;
        static_cast<UiBoton*>(guardar_)->setOcupado(false);
        cancelar_->setEnabled(true);
        FloatingMessages::error(u"Error al guardar configuración: "_s + fallo);
        co_return;
    }
    // Awaited before closing, so the provider has reread the employees by the time the dialog goes
    // away.
    co_await empleados.cargarEmpleados(idNegocio);
    if (!self) co_return;
    finish(1);
    FloatingMessages::success(u"Configuración salarial actualizada correctamente."_s, 4000);
}

// Finishes when the dialog closes. The finish code is not passed on, so a caller cannot tell a
// save from a cancel by this task; it has to follow the providers.
QCoro::Task<> ModalConfigurarSalario::show(QWidget* context, Servicios servicios, Empleado empleado, QString idNegocio) {
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 480;
    opciones.alwaysDialog = true;
    co_await presentAdaptive(context, new ModalConfigurarSalario(servicios, std::move(empleado), std::move(idNegocio)),
                             opciones);
}
