/*
 * Runs the form that creates or edits a group. The presence of grupo_ decides between the two
 * modes: it sets the texts and starting values, and it tells guardar() which fields to carry over
 * from the existing group. Name, colour and icon stay in their widgets until guardar() reads them,
 * builds a group and awaits ErpProvider. A successful save stores the returned group and accepts
 * the dialog, and show() then passes that group to the caller.
 */
#include "presentation/screens/erp/widgets/modal_crear_editar_grupo.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_encabezado_modal.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_selector_apariencia.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<GrupoNegocio>> ModalCrearEditarGrupo::show(QWidget* context, AppContainer& c,
                                                                     std::optional<GrupoNegocio> grupo) {
    // The dialog is attached to the window that holds the context, or has no parent when there is
    // no context.
    auto* d = new ModalCrearEditarGrupo(c, std::move(grupo), context ? context->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(d);
    // guardar() fills the result only after the save has succeeded, so closing the form in another
    // way leaves it empty.
    co_return d->guardado();
}

// Keys that ErpIconHelper turns into glyphs. "store" has to stay among them: the constructor falls
// back to it, and a new form would otherwise open with no tile to match.
QStringList ModalCrearEditarGrupo::iconosOfrecidos() {
    return {u"store"_s, u"car"_s,   u"utensils"_s, u"glass-water"_s, u"coffee"_s,
            u"shopping-bag"_s, u"users"_s, u"wrench"_s, u"landmark"_s};
}

ModalCrearEditarGrupo::ModalCrearEditarGrupo(AppContainer& c, std::optional<GrupoNegocio> grupo, QWidget* parent)
    : QDialog(parent), c_(c), grupo_(std::move(grupo)) {
    setObjectName(u"modalGrupo"_s);
    UiEstilo::paginaOscura(this);
    // A new group starts with the first palette colour, so the palette must not be empty. These
    // two members only give the selector its starting values; later choices are held by
    // apariencia_.
    color_ = grupo_ ? grupo_->color : ErpIconHelper::paletaColores().first();
    icono_ = grupo_ ? grupo_->icono.value_or(u"store"_s) : u"store"_s;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The form fits its width: it scrolls down only, with the thin bar of the dark sheets.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* w = new QWidget(scroll);
    cuerpo_ = new QVBoxLayout(w);
    cuerpo_->setContentsMargins(20, 20, 20, 20);
    cuerpo_->setSpacing(10);
    cuerpo_->addLayout(new UiEncabezadoModal(
        ErpIcono{ErpIconHelper::kGrupos}.texto(), grupo_ ? u"Editar Grupo"_s : u"Nuevo Grupo de Negocio"_s,
        [this] { reject(); }, w));
    cuerpo_->addWidget(UiTexto::linea(u"Nombre del Grupo"_s, UiEstilo::Rol::label, w));
    nombre_ = new QLineEdit(grupo_ ? grupo_->nombre : QString(), w);
    nombre_->setObjectName(u"nombreGrupo"_s);
    nombre_->setPlaceholderText(u"Ej. Car Wash, Restaurante, Bar"_s);
    cuerpo_->addWidget(nombre_);
    apariencia_ = new ErpSelectorApariencia(u"Color Representativo"_s, iconosOfrecidos(), color_, icono_, w);
    cuerpo_->addWidget(apariencia_);
    guardar_ = new UiBoton(grupo_ ? u"Actualizar Grupo"_s : u"Crear Grupo"_s, UiEstilo::Variante::primary, w);
    guardar_->setMinimumHeight(46);
    guardar_->setObjectName(u"guardarGrupo"_s);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    cuerpo_->addSpacing(6);
    cuerpo_->addWidget(guardar_);
    cuerpo_->addStretch(1);
    scroll->setWidget(w);
    raiz->addWidget(scroll);
    setMinimumHeight(500);
    setMaximumWidth(480);
    resize(440, 520);
    render();
}

void ModalCrearEditarGrupo::elegirColor(const QString& color) { apariencia_->elegirColor(color); }

void ModalCrearEditarGrupo::elegirIcono(const QString& icono) { apariencia_->elegirIcono(icono); }

// Reflects guardando_ on the button, so it must be called after each change of that flag while the
// form stays open.
void ModalCrearEditarGrupo::render() {
    guardar_->setEnabled(!guardando_);
    guardar_->setText(guardando_ ? u"…"_s : grupo_ ? u"Actualizar Grupo"_s : u"Crear Grupo"_s);
}

QCoro::Task<> ModalCrearEditarGrupo::guardar() {
    if (guardando_) co_return;
    const QString nombre = nombre_->text().trimmed();
    // The name is trimmed first, so one made only of spaces counts as empty. This check comes
    // before guardando_ is set, which leaves the button usable after the warning.
    if (nombre.isEmpty()) {
        FloatingMessages::warning(u"Ingresa el nombre del grupo."_s, 4000);
        co_return;
    }
    // Taken before the wait because the dialog may be destroyed during it; both outcomes below
    // test it before they touch a member.
    QPointer<ModalCrearEditarGrupo> self(this);
    guardando_ = true;
    render();
    ErpProvider& erp = c_.get<ErpProvider>();
    GrupoNegocio g;
    // An empty id goes with a new group, while an edited one keeps its own.
    g.idGrupo = grupo_ ? grupo_->idGrupo : QString();
    g.idNegocio = ErpFormulario::negocioDeTrabajo(c_);
    g.nombre = nombre;
    g.color = apariencia_->color();
    g.icono = apariencia_->icono();
    // A new group goes to the end: with three groups already there it gets 4. An edited group
    // keeps its place, and below also its balance and catalogue filter, which this form does not
    // show and would otherwise reset.
    g.orden = grupo_ ? grupo_->orden : int(erp.grupos().size()) + 1;
    g.balance = grupo_ ? grupo_->balance : 0;
    g.activo = true;
    g.filtroCatalogo = grupo_ ? grupo_->filtroCatalogo : std::nullopt;
    try {
        GrupoNegocio guardado = co_await erp.guardarGrupo(g);
        if (!self) co_return;
        // The group returned by the provider is kept, not the one sent. It has to be stored before
        // accept(), as closing the dialog lets show() go on and read it.
        guardado_ = std::move(guardado);
        guardando_ = false;
        accept();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        FloatingMessages::error(u"Error al guardar: "_s + errorText(e), 4000);
    }
    // Reached only after a failed save: the form stays open with what was typed, and the button
    // becomes usable again.
    guardando_ = false;
    render();
}
