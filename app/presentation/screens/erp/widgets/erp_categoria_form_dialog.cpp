/*
 * Builds the category form, collects its fields and saves them through ErpProvider. The
 * constructor settles the starting values, and render refreshes what depends on tipo_ and
 * guardando_. Name and group are read from their widgets, and icon and colour from apariencia_, at
 * the moment guardar runs. A successful save fills guardada_ before it accepts the dialog, and
 * show reads the result from there after the dialog has closed.
 */
#include "presentation/screens/erp/widgets/erp_categoria_form_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_eleccion.h"
#include "presentation/widgets/ui/ui_encabezado_modal.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_selector_apariencia.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<ErpCategoria>> ErpCategoriaFormDialog::show(QWidget* context, AppContainer& c,
                                                                      std::optional<QString> idGrupo, QString tipo,
                                                                      std::optional<ErpCategoria> categoria,
                                                                      std::optional<QString> idCategoriaPadrePredefinida) {
    auto* d = new ErpCategoriaFormDialog(c, std::move(idGrupo), std::move(tipo), std::move(categoria),
                                         std::move(idCategoriaPadrePredefinida), context ? context->window() : nullptr);
    // The result is read from the dialog after the await, so d must still exist when this resumes.
    // A rejected dialog leaves guardada_ empty, which is the "none" of the caller.
    co_await Navigator::navigatorKey()->showDialog(d);
    co_return d->guardada();
}

QStringList ErpCategoriaFormDialog::iconosOfrecidos() {
    return {u"tag"_s,     u"zap"_s,      u"home"_s,     u"truck"_s,        u"tool"_s,  u"wrench"_s,   u"sparkles"_s,
            u"utensils"_s, u"glass-water"_s, u"store"_s, u"shield"_s,       u"laptop"_s, u"coffee"_s,  u"receipt"_s,
            u"shopping-bag"_s, u"users"_s, u"landmark"_s, u"handshake"_s, u"trending-up"_s};
}

// A stored category takes precedence over the arguments: its own type, colour, icon and group fill
// the form, and idGrupo and tipo count only for a new one.
ErpCategoriaFormDialog::ErpCategoriaFormDialog(AppContainer& c, std::optional<QString> idGrupo, QString tipo,
                                               std::optional<ErpCategoria> categoria,
                                               std::optional<QString> idCategoriaPadrePredefinida, QWidget* parent)
    : QDialog(parent), c_(c), categoria_(std::move(categoria)), idPadre_(std::move(idCategoriaPadrePredefinida)) {
    setObjectName(u"erpCategoriaForm"_s);
    UiEstilo::paginaOscura(this);
    tipo_ = categoria_ ? categoria_->tipo : tipo;
    // first() needs at least one colour in the palette.
    color_ = categoria_ ? categoria_->color : ErpIconHelper::paletaColores().first();
    icono_ = categoria_ ? categoria_->icono : u"tag"_s;
    const std::optional<QString> grupoInicial = categoria_ ? categoria_->idGrupo : idGrupo;

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The form fits its width: it scrolls down only, with the thin bar of the dark sheets.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* contenido = new QWidget(scroll);
    cuerpo_ = new QVBoxLayout(contenido);
    cuerpo_->setContentsMargins(20, 20, 20, 20);
    cuerpo_->setSpacing(10);
    // Editing is tested first, so a stored category gets the edit title even if a parent was
    // passed as well.
    const QString titulo = categoria_ ? u"Editar Categoría"_s : idPadre_ ? u"Nueva Subcategoría"_s : u"Nueva Categoría"_s;
    cuerpo_->addLayout(new UiEncabezadoModal(
        ErpIconHelper::getIcon(icono_).texto(), titulo, [this] { reject(); }, contenido));

    auto* tipos = new QHBoxLayout;
    gasto_ = new UiChipEleccion(u"GASTO"_s, contenido);
    gasto_->setObjectName(u"tipoGasto"_s);
    ingreso_ = new UiChipEleccion(u"INGRESO"_s, contenido);
    ingreso_->setObjectName(u"tipoIngreso"_s);
    connect(gasto_, &QPushButton::clicked, this, [this] { elegirTipo(u"gasto"_s); });
    connect(ingreso_, &QPushButton::clicked, this, [this] { elegirTipo(u"ingreso"_s); });
    tipos->addWidget(gasto_, 1);
    tipos->addWidget(ingreso_, 1);
    cuerpo_->addLayout(tipos);

    cuerpo_->addWidget(UiTexto::linea(u"Nombre de la Categoría"_s, UiEstilo::Rol::label, contenido));
    nombre_ = new QLineEdit(categoria_ ? categoria_->nombre : QString(), contenido);
    nombre_->setObjectName(u"nombreCategoria"_s);
    nombre_->setPlaceholderText(u"Ej. Internet, Químicos, Insumos..."_s);
    cuerpo_->addWidget(nombre_);

    cuerpo_->addWidget(UiTexto::linea(u"Centro de Costos (Grupo ERP)"_s, UiEstilo::Rol::label, contenido));
    grupo_ = new QComboBox(contenido);
    grupo_->setObjectName(u"grupoCategoria"_s);
    grupo_->setPlaceholderText(u"Sin Grupo (General / Compartido)"_s);
    // This entry stands for no group and must stay at index 0, which is selected below when there
    // is no starting group.
    grupo_->addItem(u"General / Sin Grupo"_s, QString());
    for (const GrupoNegocio& g : c_.get<ErpProvider>().grupos()) {
        QPixmap punto(10, 10);
        punto.fill(ErpIconHelper::parseColor(g.color));
        grupo_->addItem(QIcon(punto), g.nombre, g.idGrupo);
    }
    // findData gives -1 for a group that the provider does not list; the combo then has no
    // selection and shows its placeholder.
    grupo_->setCurrentIndex(grupoInicial ? grupo_->findData(*grupoInicial) : 0);
    cuerpo_->addWidget(grupo_);

    // From here on the selector holds the choice. color_ and icono_ are just its starting values
    // and are not updated when the user picks another.
    apariencia_ = new ErpSelectorApariencia(u"Color"_s, iconosOfrecidos(), color_, icono_, contenido);
    cuerpo_->addWidget(apariencia_);
    guardar_ = new UiBoton(categoria_ ? u"Actualizar Categoría"_s : u"Crear Categoría"_s, UiEstilo::Variante::primary,
                           contenido);
    guardar_->setMinimumHeight(46);
    guardar_->setObjectName(u"guardarCategoria"_s);
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle, so
    // guardar has to deal with its own errors.
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    cuerpo_->addWidget(guardar_);
    scroll->setWidget(contenido);
    raiz->addWidget(scroll);
    setMinimumWidth(340);
    setMinimumHeight(600);
    setMaximumWidth(480);
    resize(460, 640);
    // Needs both chips and the save button, so it runs once the form is complete.
    render();
}

// For a new category the type decides which chip is lit and what guardar stores.
void ErpCategoriaFormDialog::elegirTipo(const QString& tipo) {
    if (categoria_) return;  // the kind of a stored category stays
    tipo_ = tipo;
    render();
}

void ErpCategoriaFormDialog::elegirColor(const QString& color) { apariencia_->elegirColor(color); }

void ErpCategoriaFormDialog::elegirIcono(const QString& icono) { apariencia_->elegirIcono(icono); }

// Called after each change of tipo_ and whenever a save starts or fails. While guardando_ is set
// the button is disabled and its text gives way to an ellipsis.
void ErpCategoriaFormDialog::render() {
    gasto_->setElegido(tipo_ == u"gasto", QColor::fromRgba(AppPalette::kAmber500));
    ingreso_->setElegido(tipo_ == u"ingreso", QColor::fromRgba(AppPalette::kEmerald500));
    guardar_->setEnabled(!guardando_);
    guardar_->setText(guardando_ ? u"…"_s : categoria_ ? u"Actualizar Categoría"_s : u"Crear Categoría"_s);
}

QCoro::Task<> ErpCategoriaFormDialog::guardar() {
    // A second call during a running save ends here, which also covers callers that do not go
    // through the disabled button.
    if (guardando_) co_return;
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        FloatingMessages::warning(u"Ingresa el nombre de la categoría."_s, 4000);
        co_return;
    }
    // The dialog may be destroyed while the save is awaited. After the await, self must be tested
    // before any member is touched, on the failure path as well.
    QPointer<ErpCategoriaFormDialog> self(this);
    guardando_ = true;
    render();
    ErpProvider& erp = c_.get<ErpProvider>();
    // The record is built anew, not copied from categoria_, so a field that has to survive an edit
    // must be carried over here by hand.
    ErpCategoria cat;
    cat.idCategoriaErp = categoria_ ? categoria_->idCategoriaErp : QString();
    cat.idNegocio = ErpFormulario::negocioDeTrabajo(c_);
    // The form offers no way to move a category: an edited one keeps its parent, and idPadre_
    // applies only to a new one.
    cat.idCategoriaPadre = categoria_ ? categoria_->idCategoriaPadre : idPadre_;
    cat.esSistema = categoria_ && categoria_->esSistema;
    const QString grupo = grupo_->currentData().toString();
    // The entry without a group and a combo without a selection both end up as no group.
    cat.idGrupo = grupo.isEmpty() ? std::nullopt : std::optional(grupo);
    cat.nombre = nombre;
    cat.tipo = tipo_;
    cat.icono = apariencia_->icono();
    cat.color = apariencia_->color();
    cat.presupuestoMensual = 0;
    // A new category goes after those loaded: with 7 in the provider it gets 8. An edited one
    // keeps its place.
    cat.orden = categoria_ ? categoria_->orden : int(erp.categorias().size()) + 1;
    cat.activo = true;
    try {
        ErpCategoria guardada = co_await erp.guardarCategoria(cat);
        if (!self) co_return;
        // Must be set before accept(), because closing the dialog lets show go on and read it.
        guardada_ = std::move(guardada);
        guardando_ = false;
        accept();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        FloatingMessages::error(u"Error al guardar: "_s + errorText(e), 4000);
    }
    // Reached only after a failure: the form stays open with its input, and the button is enabled
    // again for another try.
    guardando_ = false;
    render();
}
