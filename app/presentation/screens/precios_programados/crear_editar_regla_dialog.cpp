/*
 * Edits one price rule, new or existing, in a modal dialog. The constructor loads a working copy,
 * builds the cards from it and connects their signals, which write back into the copy; refrescar
 * and refrescarArbol then push it out to the widgets again. guardar checks the copy, sends it to
 * the rules provider and waits without blocking, so it has to allow for a second click and for the
 * dialog closing meanwhile. The static show sizes and opens the dialog and turns its result into
 * true or none.
 */
#include "presentation/screens/precios_programados/crear_editar_regla_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/precios_programados/arbol_seleccion_productos.h"
#include "presentation/screens/precios_programados/dias_horarios_card.h"
#include "presentation/screens/precios_programados/modificador_precio_card.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/formulario_scroll_view.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

// Keeps precios and catalogo by reference, so both must outlive the dialog. regla comes by value:
// edits go to the working copy, and a cancel leaves the caller's rule untouched.
CrearEditarReglaDialog::CrearEditarReglaDialog(PreciosProgramadosProvider& precios, CatalogoProvider& catalogo,
                                               std::optional<ReglaPrecioProgramado> regla, QWidget* parent)
    : QDialog(parent), precios_(precios), catalogo_(catalogo), regla_(std::move(regla)) {
    setObjectName(u"CrearEditarReglaDialog"_s);
    setModal(true);
    const bool editando = regla_.has_value();
    // Must come before the cards are built, since they take their first values from these members.
    // Without a rule the defaults stand, such as 15 for the value and 22:00 to 02:00 for the
    // hours.
    if (editando) {
        tipoAjuste_ = regla_->tipoAjuste;
        unidadCalculo_ = regla_->unidadCalculo;
        valor_ = regla_->valor;
        diasSemana_ = regla_->diasSemana;
        horaInicio_ = regla_->horaInicio;
        horaFin_ = regla_->horaFin;
        momento_ = regla_->momentoAplicacion;
        aplicaPos_ = regla_->aplicaPos;
        aplicaB2c_ = regla_->aplicaB2c;
        idsCategorias_ = regla_->idsCategorias;
        idsProductos_ = regla_->idsProductos;
    }
    const AppTheme& tema = AppTheme::current();
    setWindowTitle(editando ? u"Editar Precio Programado"_s : u"Nuevo Precio Programado"_s);
    UiEstilo::pagina(this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Header.
    auto* cab = new QWidget(this);
    cab->setObjectName(u"cabecera"_s);
    cab->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(cab, "appBar", true);
    auto* filaCab = new QHBoxLayout(cab);
    filaCab->setContentsMargins(18, 14, 12, 14);
    filaCab->setSpacing(12);
    auto* caja = new UiSuperficie(QColor::fromRgba(AppTheme::kPrimaryBlue), {}, 12, cab);
    caja->setFixedSize(40, 40);
    auto* enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(0, 0, 0, 0);
    auto* icono = new UiIcono(AppGlyphs::clock(), 20, caja);
    icono->setColor(Qt::white);
    enCaja->addWidget(icono, 0, Qt::AlignCenter);
    filaCab->addWidget(caja);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    auto* titulo = new QLabel(editando ? u"Editar Precio Programado"_s : u"Nuevo Precio Programado"_s, cab);
    titulo->setObjectName(u"titulo"_s);
    titulo->setFont(tema.font(16, QFont::Bold));
    auto* linea = new QLabel(u"Configuración de tarifa automática por horario"_s, cab);
    UiEstilo::rol(linea, UiEstilo::Rol::muted);
    linea->setFont(tema.font(12));
    // Ignored width lets the labels shrink below their text, so a long title does not widen the
    // dialog's minimum size.
    for (QLabel* l : {titulo, linea}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(titulo);
    titulos->addWidget(linea);
    filaCab->addLayout(titulos, 1);
    auto* cerrar = new QToolButton(cab);
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), tema.text, 20));
    cerrar->setIconSize(QSize(20, 20));
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAutoRaise(true);
    cerrar->setFixedSize(36, 36);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    filaCab->addWidget(cerrar, 0, Qt::AlignTop);
    raiz->addWidget(cab);

    // Form.
    auto* scroll = new FormularioScrollView(0, QMargins(16, 16, 16, 16), 14, this);
    scroll->setObjectName(u"formulario"_s);
    scroll->lienzo()->setObjectName(u"cuerpo"_s);
    UiEstilo::pagina(scroll->lienzo());
    QWidget* cuerpo = scroll->cuerpo();
    QVBoxLayout* col = scroll->columna();
    col->addWidget(regla_editor_estilo::etiqueta(u"Nombre de la regla o tarifa"_s, cuerpo));
    nombre_ = new QLineEdit(editando ? regla_->nombre : QString(), cuerpo);
    nombre_->setObjectName(u"nombre"_s);
    nombre_->setPlaceholderText(u"Ej. Tarifa Nocturna, Happy Hour, Fin de Semana..."_s);
    col->addWidget(nombre_);
    nombreError_ = new QLabel(u"Ingresa un nombre para la regla"_s, cuerpo);
    nombreError_->setObjectName(u"nombreError"_s);
    UiEstilo::rol(nombreError_, UiEstilo::Rol::error);
    nombreError_->hide();
    col->addWidget(nombreError_);
    // textEdited fires for the user's typing, not for setText, so the error goes with the first
    // correction.
    connect(nombre_, &QLineEdit::textEdited, this, [this] { nombreError_->hide(); });

    modificador_ = new ModificadorPrecioCard(tipoAjuste_, unidadCalculo_, valor_, cuerpo);
    col->addWidget(modificador_);
    // The pattern for both cards: the signal carries the choice, the lambda stores it, and
    // refrescar hands the state back to them.
    connect(modificador_, &ModificadorPrecioCard::tipoAjusteElegido, this, [this](TipoAjustePrecio t) {
        tipoAjuste_ = t;
        refrescar();
    });
    connect(modificador_, &ModificadorPrecioCard::unidadElegida, this, [this](UnidadCalculoPrecio u) {
        unidadCalculo_ = u;
        refrescar();
    });
    // No refrescar here: setValores takes only type and unit, so a typed value has nothing to push
    // back.
    connect(modificador_, &ModificadorPrecioCard::valorEscrito, this, [this](double v) { valor_ = v; });

    dias_ = new DiasHorariosCard(diasSemana_, horaInicio_, horaFin_, momento_, aplicaPos_, aplicaB2c_, cuerpo);
    col->addWidget(dias_);
    connect(dias_, &DiasHorariosCard::diasCambiados, this, [this](QList<int> d) {
        diasSemana_ = std::move(d);
        refrescar();
    });
    connect(dias_, &DiasHorariosCard::horaInicioElegida, this, [this](QString h) {
        horaInicio_ = std::move(h);
        refrescar();
    });
    connect(dias_, &DiasHorariosCard::horaFinElegida, this, [this](QString h) {
        horaFin_ = std::move(h);
        refrescar();
    });
    connect(dias_, &DiasHorariosCard::momentoElegido, this, [this](MomentoAplicacionPrecio m) {
        momento_ = m;
        refrescar();
    });
    connect(dias_, &DiasHorariosCard::aplicaPosCambiado, this, [this](bool v) {
        aplicaPos_ = v;
        refrescar();
    });
    connect(dias_, &DiasHorariosCard::aplicaB2cCambiado, this, [this](bool v) {
        aplicaB2c_ = v;
        refrescar();
    });

    QFrame* tarjetaArbol = regla_editor_estilo::tarjetaConColumna(u"tarjetaObjetivos"_s, cuerpo);
    // static_cast does not check the type, so tarjetaConColumna has to return a card whose layout
    // is a QVBoxLayout.
    auto* colArbol = static_cast<QVBoxLayout*>(tarjetaArbol->layout());
    colArbol->setSpacing(10);
    colArbol->addLayout(regla_editor_estilo::encabezado(AppGlyphs::list(), u"Productos y Categorías"_s,
                                                        u"Marca las categorías o productos que tendrán este precio"_s,
                                                        tarjetaArbol));
    arbol_ = new ArbolSeleccionProductos(catalogo_.categorias(), catalogo_.productos(), idsCategorias_, idsProductos_,
                                         tarjetaArbol);
    colArbol->addWidget(arbol_);
    col->addWidget(tarjetaArbol);
    // One click in the tree emits both signals, so it is rebuilt twice; after the first,
    // idsCategorias_ is new and idsProductos_ still old. Without these refreshes the marks would
    // not move, as the tree does not store the choice itself.
    connect(arbol_, &ArbolSeleccionProductos::categoriasCambiadas, this, [this](QStringList ids) {
        idsCategorias_ = std::move(ids);
        refrescarArbol();
    });
    connect(arbol_, &ArbolSeleccionProductos::productosCambiados, this, [this](QStringList ids) {
        idsProductos_ = std::move(ids);
        refrescarArbol();
    });
    // A catalogue that changes while the dialog is open reaches the tree with the current choice
    // kept. With this as receiver, Qt drops the connection when the dialog is destroyed.
    connect(&catalogo_, &CatalogoProvider::changed, this, &CrearEditarReglaDialog::refrescarArbol);
    col->addStretch(1);
    scroll->terminar();
    raiz->addWidget(scroll, 1);

    // Footer.
    auto* pie = new QWidget(this);
    pie->setObjectName(u"pie"_s);
    pie->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(pie, "appBar", true);
    raiz->addWidget(UiEstilo::divisor(this));
    // Side by side, stacked on a phone so the main action is never cut.
    auto* filaPie = filaPie_ = new QBoxLayout(QBoxLayout::LeftToRight, pie);
    filaPie->setContentsMargins(16, 12, 16, 12);
    filaPie->setSpacing(12);
    cancelar_ = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary, pie);
    cancelar_->setObjectName(u"cancelar"_s);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    guardarBtn_ = new BotonConProgreso(editando ? u"Guardar Cambios"_s : u"Crear Precio Programado"_s, pie,
                                       QMargins(0, 0, 0, 0));
    guardarBtn_->setObjectName(u"guardar"_s);
    // The returned Task is dropped on purpose of the slot's void form: a QCoro task starts at once
    // and runs on without its handle.
    connect(guardarBtn_, &QPushButton::clicked, this, [this] { guardar(); });
    // Ignored width leaves the split to the stretch factors 1 and 2 below: in a dialog 440 wide,
    // 440 - 32 - 12 = 396 is shared as 132 and 264. Neither button goes under 80.
    for (QPushButton* b : {cancelar_, static_cast<QPushButton*>(guardarBtn_)}) {
        b->setMinimumWidth(80);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        UiEstilo::compacto(b);
        b->setMinimumHeight(48);
    }
    filaPie->addWidget(cancelar_, 1);
    filaPie->addWidget(guardarBtn_, 2);
    raiz->addWidget(pie);
    // Comes last, because it uses the cards and both buttons, whose pointers have no initial
    // value.
    refrescar();
}

// Cancel was added first, so BottomToTop puts it at the bottom and the save button on top. A width
// of 439 stacks them, 440 does not. The null check covers a resize that arrives before the footer
// exists.
void CrearEditarReglaDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (filaPie_) filaPie_->setDirection(width() < 440 ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
}

// Pushes the working copy and the saving state out to the widgets. The tree is left out because
// setDatos rebuilds all its rows; it has refrescarArbol, called only when targets or catalogue
// change.
void CrearEditarReglaDialog::refrescar() {
    modificador_->setValores(tipoAjuste_, unidadCalculo_);
    dias_->setValores(diasSemana_, horaInicio_, horaFin_, momento_, aplicaPos_, aplicaB2c_);
    cancelar_->setEnabled(!guardando_);
    guardarBtn_->setOcupado(guardando_, regla_ ? u"Guardar Cambios"_s : u"Crear Precio Programado"_s);
}

void CrearEditarReglaDialog::refrescarArbol() {
    arbol_->setDatos(catalogo_.categorias(), catalogo_.productos(), idsCategorias_, idsProductos_);
}

// Checks name, value and targets in that order and stops at the first that fails. guardando_ is
// set before the first co_await, so a second click during the save returns at once.
QCoro::Task<> CrearEditarReglaDialog::guardar() {
    if (guardando_) co_return;
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        nombreError_->show();
        co_return;
    }
    nombreError_->hide();
    // The negated form rejects NaN as well as 0 and negative values.
    if (!(valor_ > 0)) {
        FloatingMessages::warning(u"Por favor ingresa un valor de ajuste válido mayor a 0."_s, 4000);
        co_return;
    }
    // One list is enough: a few single products without a whole category pass.
    if (idsCategorias_.isEmpty() && idsProductos_.isEmpty()) {
        FloatingMessages::warning(u"Selecciona al menos una categoría o producto para aplicar el precio programado."_s, 4000);
        co_return;
    }
    // Taken before the wait: the event loop runs during co_await, and the dialog can be closed or
    // deleted. The QPointer then reads null, where this would dangle.
    QPointer<CrearEditarReglaDialog> self(this);
    guardando_ = true;
    refrescar();
    const bool editando = regla_.has_value();
    bool ok = false;
    // Both branches copy the same twelve fields, and the constructor loads them; a new setting has
    // to be added in all three places.
    if (!editando) {
        PreciosProgramadosRepository::NuevaRegla nueva;
        nueva.nombre = nombre;
        nueva.tipoAjuste = tipoAjuste_;
        nueva.unidadCalculo = unidadCalculo_;
        nueva.valor = valor_;
        nueva.diasSemana = diasSemana_;
        nueva.horaInicio = horaInicio_;
        nueva.horaFin = horaFin_;
        nueva.momentoAplicacion = momento_;
        nueva.aplicaPos = aplicaPos_;
        nueva.aplicaB2c = aplicaB2c_;
        nueva.idsCategorias = idsCategorias_;
        nueva.idsProductos = idsProductos_;
        ok = co_await precios_.crearRegla(std::move(nueva));
    } else {
        ReglaPrecioProgramado::Patch cambios;
        cambios.nombre = nombre;
        cambios.tipoAjuste = tipoAjuste_;
        cambios.unidadCalculo = unidadCalculo_;
        cambios.valor = valor_;
        cambios.diasSemana = diasSemana_;
        cambios.horaInicio = horaInicio_;
        cambios.horaFin = horaFin_;
        cambios.momentoAplicacion = momento_;
        cambios.aplicaPos = aplicaPos_;
        cambios.aplicaB2c = aplicaB2c_;
        cambios.idsCategorias = idsCategorias_;
        cambios.idsProductos = idsProductos_;
        ReglaPrecioProgramado cambiada = regla_->copyWith(cambios);
        ok = co_await precios_.actualizarRegla(std::move(cambiada));
    }
    // self is tested first, because isVisible() already needs a living dialog. If it was closed
    // meanwhile, the coroutine ends without a message and guardado_ stays false, whatever the save
    // returned.
    if (!self || !isVisible()) co_return;
    // Released before the result is looked at, so after a failure the buttons work again and the
    // working copy is still there for another try.
    guardando_ = false;
    refrescar();
    if (ok) {
        // Set before accept(), so code that runs on its signals already sees it. After accept()
        // this path uses only the local editando, no member.
        guardado_ = true;
        accept();
        FloatingMessages::success(editando ? u"Regla actualizada correctamente."_s
                                           : u"Regla de precio programado creada exitosamente."_s);
        co_return;
    }
    // The provider's own text comes first; a missing or empty one gives the general message.
    const std::optional<QString>& error = precios_.error();
    FloatingMessages::error(error && !error->isEmpty() ? *error : u"Ocurrió un error al guardar."_s);
}

// Without a regla the dialog creates one. context is used only before the wait, and a null one
// gives a dialog with no parent at 560 by 720.
QCoro::Task<std::optional<bool>> CrearEditarReglaDialog::show(QWidget* context, PreciosProgramadosProvider& precios,
                                                              CatalogoProvider& catalogo,
                                                              std::optional<ReglaPrecioProgramado> regla) {
    QWidget* ventana = context ? context->window() : nullptr;
    auto* dialogo = new CrearEditarReglaDialog(precios, catalogo, std::move(regla), ventana);
    if (ventana) {
        // Takes 32 off the window's width and 48 off its height, within limits: a window of 800 by
        // 600 gives 560 by 552, one of 360 by 420 gives 328 by 400.
        const int ancho = std::min(560, std::max(320, ventana->width() - 32));
        const int alto = std::min(720, std::max(400, ventana->height() - 48));
        dialogo->resize(ancho, alto);
    } else {
        dialogo->resize(560, 720);
    }
    QPointer<CrearEditarReglaDialog> guard(dialogo);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    // Any other result gives none, not false, so a caller can test for a value alone.
    if (r == QDialog::Accepted) co_return true;
    co_return std::nullopt;
}
