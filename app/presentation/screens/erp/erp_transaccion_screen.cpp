/*
 * Draws and runs the form that registers an expense or an income, or edits a saved transaction.
 * The constructor seeds the state from its arguments and builds the widgets once; user actions
 * then change that state and render() brings the chips, tiles and save button back in line with
 * it. Saving turns the state into one record, takes an operation id from the record's fingerprint
 * and hands both to ErpProvider. The coroutines hold a QPointer to the screen and test it after
 * waiting, because the screen can be destroyed while a dialog or a save is pending.
 */
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/screens/erp/widgets/erp_categoria_form_dialog.h"
#include "presentation/screens/erp/widgets/erp_comprobantes_picker.h"
#include "presentation/screens/erp/widgets/erp_etiquetas_selector.h"
#include "presentation/screens/erp/widgets/modal_reparto_prorrateo.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/adaptive_content.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/ui/ui_barra_titulo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_campo_cifra.h"
#include "presentation/widgets/ui/ui_chip_eleccion.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_encabezado_modal.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_selector_fecha.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Builds one category tile, with the choice fixed at creation: a chosen tile gets a solid disc,
// white glyph and coloured outline, any other a faint disc with the glyph in the category's
// colour. There is no way to update a tile, so renderCategorias() builds new ones and connects
// their clicks.
QPushButton* tileCategoria(const ErpCategoria& cat, bool elegida, QWidget* parent) {
    const QColor color = ErpIconHelper::parseColor(cat.color);
    auto* b = new QPushButton(parent);
    b->setObjectName(u"categoria_"_s + cat.idCategoriaErp);
    b->setProperty("elegido", elegida);
    b->setFixedSize(84, 92);
    auto* v = new QVBoxLayout(b);
    v->setContentsMargins(4, 8, 4, 6);
    v->setSpacing(4);
    auto* circulo = new UiIcono(ErpIconHelper::getIcon(cat.icono).texto(), 20, b);
    circulo->setColor(elegida ? QColor(Qt::white) : color);
    circulo->setDisco(elegida ? color : QColor(color.red(), color.green(), color.blue(), 46), 40);
    v->addWidget(circulo, 0, Qt::AlignHCenter);
    QFont letra = AppTheme::current().font(AppTokens::kTextCaption, elegida ? QFont::ExtraBold : QFont::Normal);
    // The 76 px are the tile's 84 less its 4 px margin on each side. The text is measured in the
    // weight it will be drawn in, because the extra bold of a chosen tile takes more room and may
    // cut the name earlier.
    auto* nombre = new UiTextoColor(QFontMetrics(letra).elidedText(cat.nombre, Qt::ElideRight, 76),
                                    elegida ? QColor() : QColor::fromRgba(AppPalette::kSlate300),
                                    AppTokens::kTextCaption, elegida ? QFont::ExtraBold : QFont::Normal, b);
    nombre->setAlignment(Qt::AlignCenter);
    v->addWidget(nombre);
    UiEstilo::compacto(b);
    if (elegida) UiEstilo::colorContorno(b, color);
    else UiEstilo::variante(b, UiEstilo::Variante::secondary);
    return b;
}

}  // namespace

// Joins the record's content into one text that serves as the key for the operation id. Amounts go
// through Money::fixed2, an absent optional reads the same as an empty one, and the order of tags
// and receipts counts. The business, the user and the shares' percentages stay out, so a change in
// those alone gives the same text. A new field that should tell two saves apart has to be added
// here.
QString ErpTransaccionScreen::huella(const ErpTransaccion& t) {
    QStringList partes{t.idTransaccion, t.tipo, Money::fixed2(t.monto), t.idGrupo.value_or(QString()),
                       t.idCategoriaErp.value_or(QString()), t.idSubcategoriaErp.value_or(QString()),
                       t.idProveedor.value_or(QString()), t.tipoAsignacion, t.metodoPago,
                       t.fecha.toString(Qt::ISODateWithMs), t.descripcion.value_or(QString()), t.etiquetas.join(u','),
                       t.comprobantes.join(u',')};
    for (const ProrrateoItem& i : t.distribucionProrrateo) partes << i.idGrupo + u'=' + Money::fixed2(i.monto);
    return partes.join(u'|');
}

// Writes the amount for the success message with the fewest digits that still give the same
// number, and with at least one decimal: 150 becomes "150.0" and 99.5 stays "99.5". Text with an
// exponent is left alone, as a ".0" after it would not be a number.
QString ErpTransaccionScreen::montoMensaje(double monto) {
    QString t = QString::number(monto, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(u'.') && !t.contains(u'e')) t += u".0"_s;
    return t;
}

// When a transaction to edit is given, tipoInicial and idGrupoInicial are ignored, and
// idCategoriaInicial counts only if that transaction has no category. The widgets made here live
// as long as the screen, except the category tiles and subcategory chips, which render() replaces.
ErpTransaccionScreen::ErpTransaccionScreen(AppContainer& c, std::optional<QString> tipoInicial,
                                           std::optional<QString> idGrupoInicial, std::optional<QString> idCategoriaInicial,
                                           std::optional<ErpTransaccion> transaccionAEditar, QWidget* parent)
    : QWidget(parent), c_(c), idCategoriaInicial_(std::move(idCategoriaInicial)), editar_(std::move(transaccionAEditar)) {
    setObjectName(u"erpTransaccionScreen"_s);
    UiEstilo::paginaOscura(this);
    if (editar_) {
        tipo_ = editar_->tipo;
        fecha_ = editar_->fecha;
        idGrupo_ = editar_->idGrupo;
        tipoAsignacion_ = editar_->tipoAsignacion;
        distribucion_ = editar_->distribucionProrrateo;
        idProveedor_ = editar_->idProveedor;
        metodoPago_ = editar_->metodoPago;
        etiquetas_ = editar_->etiquetas;
        comprobantes_ = editar_->comprobantes;
    } else {
        tipo_ = tipoInicial.value_or(u"gasto"_s);
        // The moment is taken once, when the form opens, and not again on saving. As the date is
        // part of the fingerprint, a second attempt with the same input therefore still gives the
        // same text.
        fecha_ = Clock::now();
        idGrupo_ = std::move(idGrupoInicial);
    }

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* atras = new UiBotonIcono(ErpIcono{ErpIconHelper::kAtras}.texto(), u"Volver"_s, AppTheme::dark().text, this);
    atras->setObjectName(u"volver"_s);
    connect(atras, &QPushButton::clicked, this, [this] { Navigator::navigatorKey()->pop(); });
    const QString titulo = editar_ ? u"Modificar transacción"_s
                                   : tipo_ == u"gasto" ? u"Registrar Gasto"_s : u"Registrar Ingreso"_s;
    auto* barra = new UiBarraTitulo(atras, titulo, this);
    barra->setObjectName(u"erpBarra"_s);
    barra->titulo()->setObjectName(u"erpTitulo"_s);
    titulo_ = barra->titulo();
    titulo_->setWordWrap(true);  // beside the account chip a phone breaks it rather than cut it
    cuenta_ = new UiChipEleccion(QString(), barra);
    cuenta_->setObjectName(u"chipCuenta"_s);
    {
        auto* fila = new QHBoxLayout(cuenta_);
        fila->setContentsMargins(12, 0, 10, 0);
        fila->setSpacing(6);
        cuentaIcono_ = new UiIcono(QString(), 16, cuenta_);
        cuentaIcono_->setColor(QColor::fromRgba(AppTheme::kBrightBlue));
        fila->addWidget(cuentaIcono_);
        cuentaTexto_ = new UiTextoColor(QString(), {}, AppTokens::kTextLabel, QFont::DemiBold, cuenta_);
        fila->addWidget(cuentaTexto_);
        auto* flecha = new UiIcono(AppGlyphs::chevronDown(), 14, cuenta_);
        flecha->setColor(AppTheme::dark().mutedText);
        fila->addWidget(flecha);
    }
    connect(cuenta_, &QPushButton::clicked, this, [this] { abrirSelectorCuenta(); });
    barra->acciones()->addWidget(cuenta_);
    raiz->addWidget(barra);

    columna_ = new UiColumnaDesplazable(this);
    raiz->addWidget(columna_, 1);
    QWidget* w = columna_->contenido();
    QVBoxLayout* col = columna_->columna();

    auto* filaMonto = new QHBoxLayout;
    filaMonto->addStretch(1);
    filaMonto->addWidget(new UiTextoColor(u"$"_s, QColor::fromRgba(AppPalette::kSlate400), 30, QFont::Black, w));
    monto_ = new UiCampoCifra(34, w);
    monto_->setObjectName(u"montoTransaccion"_s);
    monto_->setFixedWidth(200);
    monto_->setText(editar_ ? Formato::importeEditable(editar_->monto, true) : u"0"_s);
    // Connected after the first setText() on purpose: render() touches the category area, the
    // chips and the save button, which are created further down.
    connect(monto_, &QLineEdit::textChanged, this, [this] { render(); });
    filaMonto->addWidget(monto_);
    filaMonto->addWidget(
        new UiTextoColor(u"MXN"_s, QColor::fromRgba(AppPalette::kSlate400), AppTokens::kTextBody, QFont::ExtraBold, w));
    auto* calc = new UiBotonIcono(ErpIcono{ErpIconHelper::kCalculadora}.texto(), u"Calculadora Integrada"_s,
                                  AppTheme::dark().text, w);
    calc->setObjectName(u"abrirCalculadora"_s);
    connect(calc, &QPushButton::clicked, this, [this] { abrirCalculadora(); });
    filaMonto->addWidget(calc);
    filaMonto->addStretch(1);
    col->addLayout(filaMonto);

    col->addWidget(UiTexto::linea(u"Categorías"_s, UiEstilo::Rol::label, w));
    categorias_ = new QWidget(w);
    flujoCategorias_ = new FlowLayout(categorias_, 8, 8);
    col->addWidget(categorias_);
    // This container and its layout stay for good; renderSubcategorias() only empties and refills
    // the layout, and hides the container when there is nothing to offer.
    subcategorias_ = new QWidget(w);
    new QVBoxLayout(subcategorias_);
    subcategorias_->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(subcategorias_);

    auto* filaFecha = new QHBoxLayout;
    filaFecha->setSpacing(6);
    const QStringList palabras = {u"hoy"_s, u"ayer"_s, u"hace dos días"_s};
    // The index is the number of days back: 0 is today, 1 yesterday, 2 the day before. It is
    // stored beside the chip so that render() can tell which one matches the chosen date.
    for (int i = 0; i < 3; ++i) {
        const QDate dia = Clock::now().date().addDays(-i);
        // The day over its word in a smaller type, so a third of a phone holds "hace dos días".
        auto* b = new UiChipEleccion(QString(), w);
        b->setObjectName(u"fecha_"_s + QString::number(i));
        b->setMinimumHeight(52);
        const QString diaTexto = AppLocale::locale().toString(dia, u"d/M"_s);
        // The chip's own text is empty and its words sit in child labels, so a screen reader needs
        // the name set here, such as "5/3 ayer".
        b->setAccessibleName(diaTexto + u' ' + palabras[i]);
        auto* lineas = new QVBoxLayout(b);
        lineas->setContentsMargins(2, 6, 2, 6);
        lineas->setSpacing(0);
        for (const auto& [texto, px] : {std::pair{diaTexto, AppTokens::kTextLabel}, std::pair{palabras[i], AppTokens::kTextCaption}}) {
            auto* l = new UiTextoColor(texto, AppTheme::dark().text, b);
            UiEstilo::fuente(l, px, QFont::DemiBold);
            l->setAlignment(Qt::AlignCenter);
            // The labels let the mouse through, so a press on the text lands on the chip and not
            // on the label covering it.
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            lineas->addWidget(l);
        }
        connect(b, &QPushButton::clicked, this, [this, i] { elegirFechaRelativa(i); });
        filaFecha->addWidget(b, 1);
        chipsFecha_.append({i, b});
    }
    auto* cal = new UiBotonIcono(ErpIcono{ErpIconHelper::kCalendario}.texto(), u"Seleccionar Fecha"_s,
                                 AppTheme::dark().text, w);
    cal->setObjectName(u"abrirCalendario"_s);
    connect(cal, &QPushButton::clicked, this, [this] { seleccionarFechaCalendario(); });
    filaFecha->addWidget(cal);
    col->addLayout(filaFecha);

    col->addWidget(UiTexto::linea(u"Método de Pago"_s, UiEstilo::Rol::label, w));
    auto* filaMetodo = new QHBoxLayout;
    for (const auto& [m, etiqueta] : {std::pair{u"efectivo"_s, u"Efectivo"_s}, std::pair{u"tarjeta"_s, u"Tarjeta"_s},
                                      std::pair{u"transferencia"_s, u"Transferencia"_s}}) {
        auto* b = new UiChipEleccion(etiqueta, w);
        b->setObjectName(u"metodo_"_s + m);
        // m refers into the temporary list of this loop, which is gone once the loop ends, so the
        // click handler takes a copy of its own.
        const QString metodo = m;
        connect(b, &QPushButton::clicked, this, [this, metodo] { elegirMetodo(metodo); });
        filaMetodo->addWidget(b, 1);
        chipsMetodo_.append({m, b});
    }
    col->addLayout(filaMetodo);

    // The selector reports a new list, the screen stores it and then passes it back for display,
    // so etiquetas_ stays the one place the record reads from. The callback uses etiquetasSel_,
    // which is assigned only after the selector's constructor returns, so it must not be called
    // from within that constructor. The receipts picker below follows the same pattern.
    etiquetasSel_ = new ErpEtiquetasSelector(
        etiquetas_, [this](QStringList l) {
            etiquetas_ = std::move(l);
            etiquetasSel_->setSeleccionadas(etiquetas_);
        },
        {u"Tavrin"_s, u"Dolmeo"_s, u"Proveedores"_s, u"Nómina"_s, u"Servicios"_s}, w);
    col->addWidget(etiquetasSel_);

    col->addWidget(UiTexto::linea(u"Comentario"_s, UiEstilo::Rol::label, w));
    nota_ = new QLineEdit(editar_ ? editar_->descripcion.value_or(QString()) : QString(), w);
    nota_->setObjectName(u"notaTransaccion"_s);
    nota_->setPlaceholderText(u"Pago parcial, notas o referencia..."_s);
    col->addWidget(nota_);

    comprobantesSel_ = new ErpComprobantesPicker(comprobantes_, [this](QStringList l) {
        comprobantes_ = std::move(l);
        comprobantesSel_->setComprobantes(comprobantes_);
    }, w);
    col->addWidget(comprobantesSel_);

    guardar_ = new UiBoton(u"Guardar Transacción"_s, UiEstilo::Variante::primary, w);
    guardar_->setMinimumHeight(46);
    guardar_->setObjectName(u"guardarTransaccion"_s);
    guardar_->setFixedHeight(50);
    guardar_->setMaximumWidth(400);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardarTransaccion(); });
    col->addWidget(guardar_, 0, Qt::AlignHCenter);
    guardar_->setMinimumWidth(280);
    col->addStretch(1);

    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, [this] { render(); });
    // Has to come before the first render(), which marks the chosen category and shows its
    // subcategories from what is resolved here.
    resolverDependencias();
    render();
    const QString negocio = idNegocio();
    if (!negocio.isEmpty()) {
        QPointer<ErpTransaccionScreen> self(this);
        // Listening to the suppliers begins on the next turn of the event loop, once the
        // constructor has returned. The context object and the QPointer keep the call from
        // reaching a screen destroyed in between, and without a business id nothing is started.
        QTimer::singleShot(0, this, [self, negocio] {
            if (self) self->c_.get<ProveedoresProvider>().startEscuchaProveedores(negocio);
        });
    }
}

QString ErpTransaccionScreen::idNegocio() const { return ErpFormulario::negocioDeTrabajo(c_); }

// Turns the category ids the form was opened with into the category objects it works with. The
// flag lets this happen once, so a later change in the provider redraws the tiles without
// replacing what the user has picked.
void ErpTransaccionScreen::resolverDependencias() {
    if (dependenciasListas_) return;
    dependenciasListas_ = true;
    const QList<ErpCategoria>& todas = c_.get<ErpProvider>().categorias();
    auto buscar = [&](const QString& id) -> std::optional<ErpCategoria> {
        for (const ErpCategoria& x : todas)
            if (x.idCategoriaErp == id) return x;
        return std::nullopt;
    };
    // The edited transaction's category goes before the one passed to the constructor. An id that
    // is not in the provider's list leaves the choice empty, and saving then asks for a category.
    const std::optional<QString> id = editar_ && editar_->idCategoriaErp ? editar_->idCategoriaErp : idCategoriaInicial_;
    if (id) {
        if (const auto hallada = buscar(*id)) {
            if (hallada->esSubcategoria()) {
                // An id may name a subcategory: if "b" has the parent "a", principal_ becomes a
                // and sub_ becomes b. When the parent is not in the list, the subcategory itself
                // stands in as the main category, so principal_ is set whenever something was
                // found.
                principal_ = buscar(*hallada->idCategoriaPadre).value_or(*hallada);
                sub_ = hallada;
            } else {
                principal_ = hallada;
            }
            if (hallada->idProveedor) idProveedor_ = hallada->idProveedor;
        }
    }
    // Covers a transaction that stores its subcategory in a field apart from the main category. It
    // is skipped when the step above already found a subcategory, and the supplier of the one
    // found here replaces the main category's.
    if (editar_ && editar_->idSubcategoriaErp && !sub_) {
        if (const auto s = buscar(*editar_->idSubcategoriaErp)) {
            sub_ = s;
            if (s->idProveedor) idProveedor_ = s->idProveedor;
        }
    }
}

// The field's text is the only place the amount is kept, so it is parsed anew on each call and
// cannot lag behind what was typed.
double ErpTransaccionScreen::montoActual() const { return ErpFormulario::leerMonto(monto_->text()); }

// Only the exact type "gasto" gives the expense categories; any other value gets the income ones.
QList<ErpCategoria> ErpTransaccionScreen::categoriasOfrecidas() const {
    const ErpProvider& erp = c_.get<ErpProvider>();
    return tipo_ == u"gasto" ? erp.categoriasPrincipalesGastos() : erp.categoriasPrincipalesIngresos();
}

// The text for the account chip. A group id that is not among the provider's groups ends at the
// general name; since the provider's change signal runs render(), the real name appears once the
// group is there.
QString ErpTransaccionScreen::nombreCuentaSeleccionada() const {
    if (tipoAsignacion_ == u"matriz") return u"Matriz (Corporativo)"_s;
    if (tipoAsignacion_ == u"prorrateo") return u"Reparto ("_s + QString::number(distribucion_.size()) + u" grupos)"_s;
    if (idGrupo_)
        for (const GrupoNegocio& g : c_.get<ErpProvider>().grupos())
            if (g.idGrupo == *idGrupo_) return g.nombre;
    return u"General / Predeterminada"_s;
}

// The old subcategory belonged to the previous main category, so it is dropped. A category without
// a supplier leaves idProveedor_ as it was. The argument may live in the click handler of a tile
// that render() clears away, so it must not be read after that call.
void ErpTransaccionScreen::elegirCategoria(const ErpCategoria& categoria) {
    principal_ = categoria;
    sub_.reset();
    if (categoria.idProveedor) idProveedor_ = categoria.idProveedor;
    render();
}

void ErpTransaccionScreen::elegirSubcategoria(const std::optional<ErpCategoria>& sub) {
    sub_ = sub;
    if (sub) {
        if (sub->idProveedor) idProveedor_ = sub->idProveedor;
    } else {
        // Choosing "General" puts the supplier back to the main category's own, or to none, so the
        // one a subcategory brought does not linger.
        idProveedor_ = principal_ ? principal_->idProveedor : std::nullopt;
    }
    render();
}

// The confirmed shares stay in distribucion_, so going back to the split opens with them; the
// record includes them only while the assignment is "prorrateo".
void ErpTransaccionScreen::elegirMatriz() {
    tipoAsignacion_ = u"matriz"_s;
    idGrupo_.reset();
    render();
}

void ErpTransaccionScreen::elegirGrupo(const QString& idGrupo) {
    tipoAsignacion_ = u"especifico"_s;
    idGrupo_ = idGrupo;
    render();
}

// Opens the split dialog for the current amount, which must be above zero because the shares are
// parts of it. The assignment changes only after the user confirms; cancelling keeps the previous
// account and shares.
QCoro::Task<> ErpTransaccionScreen::elegirReparto() {
    if (montoActual() <= 0) {
        FloatingMessages::warning(u"Ingresa primero el monto para prorratear."_s, 4000);
        co_return;
    }
    QPointer<ErpTransaccionScreen> self(this);
    // These are copies held in the coroutine's frame, so they last while the dialog is open and do
    // not change if the provider's groups or the form do.
    const QList<ProrrateoItem> inicial = distribucion_;
    const QList<GrupoNegocio> grupos = c_.get<ErpProvider>().grupos();
    const double total = montoActual();
    const std::optional<QList<ProrrateoItem>> r = co_await ModalRepartoProrrateo::show(this, inicial, grupos, total);
    if (!self || !r) co_return;
    tipoAsignacion_ = u"prorrateo"_s;
    distribucion_ = *r;
    idGrupo_.reset();
    render();
}

void ErpTransaccionScreen::elegirFechaRelativa(int diasAtras) {
    // The time of day becomes midnight, also for today: a new transaction keeps the time at which
    // the form opened only until a date is picked.
    fecha_ = QDateTime(Clock::now().date().addDays(-diasAtras), QTime(0, 0));
    render();
}

void ErpTransaccionScreen::elegirMetodo(const QString& metodo) {
    metodoPago_ = metodo;
    render();
}

// Shows the account sheet and acts on the number it finishes with: 1 for the head office, 2 for
// the split and 10 plus the index for a group. Closing from the header gives 0, which matches no
// choice and changes nothing.
QCoro::Task<> ErpTransaccionScreen::abrirSelectorCuenta() {
    QPointer<ErpTransaccionScreen> self(this);
    auto* hojaCuenta = new AdaptiveContent;
    hojaCuenta->setObjectName(u"selectorCuenta"_s);
    UiEstilo::paginaOscura(hojaCuenta);
    auto* col = new QVBoxLayout(hojaCuenta);
    col->setContentsMargins(20, 20, 20, 20);
    col->addLayout(new UiEncabezadoModal(
        ErpIcono{ErpIconHelper::kSelectorCuenta}.texto(), u"Seleccionar Cuenta / Destino"_s,
        [hojaCuenta] { hojaCuenta->finish(0); }, hojaCuenta));
    // Adds one row to the sheet. The references it captures are used only while the rows are being
    // built; the click handler, which runs later, holds the sheet and the code by value.
    auto fila = [&](const QString& nombre, const QString& t, const QString& sub, ErpIcono icono, QColor color, bool actual,
                    int codigo) {
        auto* b = new QPushButton(hojaCuenta);
        b->setObjectName(nombre);
        b->setMinimumHeight(56);
        UiEstilo::variante(b, UiEstilo::Variante::secondary);
        UiEstilo::compacto(b);
        auto* h = new QHBoxLayout(b);
        auto* disco = new UiIcono(icono.texto(), 17, color, b);
        disco->setDiscoTenue(34, 40);
        h->addWidget(disco);
        auto* v = new QVBoxLayout;
        v->addWidget(new UiTextoColor(t, {}, AppTokens::kTextBody, QFont::ExtraBold, b));
        if (!sub.isEmpty())
            v->addWidget(new UiTextoColor(sub, QColor::fromRgba(AppPalette::kSlate400), 12, QFont::Normal, b));
        h->addLayout(v, 1);
        if (actual) {
            auto* marca = new UiIcono(AppGlyphs::check(), 18, b);
            marca->setColor(QColor::fromRgba(AppPalette::kEmerald500));
            h->addWidget(marca);
        }
        b->setProperty("actual", actual);
        QObject::connect(b, &QPushButton::clicked, hojaCuenta, [hojaCuenta, codigo] { hojaCuenta->finish(codigo); });
        col->addWidget(b);
    };
    const QColor azul = QColor::fromRgba(AppTheme::kBrightBlue);
    fila(u"cuentaMatriz"_s, u"Matriz (General Corporativo)"_s, u"Gasto o ingreso centralizado del predio"_s,
         {ErpIconHelper::kSelectorCuenta}, azul, tipoAsignacion_ == u"matriz", 1);
    // The split is offered for expenses only, and its second line tells how many groups are
    // already in it.
    if (tipo_ == u"gasto")
        fila(u"cuentaReparto"_s, u"Reparto Compartido (Prorrateo)"_s,
             distribucion_.isEmpty() ? u"Dividir por porcentajes ajustables"_s
                                     : u"Distribuido entre "_s + QString::number(distribucion_.size()) + u" grupos"_s,
             {ErpIconHelper::kReparto}, QColor::fromRgba(AppPalette::kViolet500), tipoAsignacion_ == u"prorrateo", 2);
    col->addWidget(UiTexto::linea(u"Unidades de Negocio:"_s, UiEstilo::Rol::label, hojaCuenta));
    // The copy fixes the order for as long as the sheet is open. Codes are positions in this list,
    // so reading the provider's list again after the wait could map a code to another group.
    const QList<GrupoNegocio> grupos = c_.get<ErpProvider>().grupos();
    for (int i = 0; i < grupos.size(); ++i) {
        const GrupoNegocio& g = grupos[i];
        fila(u"cuentaGrupo_"_s + g.idGrupo, g.nombre, QString(), ErpIconHelper::getIcon(g.icono),
             ErpIconHelper::parseColor(g.color), tipoAsignacion_ == u"especifico" && idGrupo_ == g.idGrupo, 10 + i);
    }
    col->addStretch(1);
    AdaptiveOptions o;
    o.dialogMaxWidth = 480;
    const int code = co_await presentAdaptive(this, hojaCuenta, o);
    if (!self) co_return;
    // The third group has index 2 and so finishes with 12, and 12 - 10 leads back to it. Starting
    // at 10 keeps group codes clear of 1 and 2, and the upper check keeps the index within the
    // list.
    if (code == 1) elegirMatriz();
    else if (code == 2) co_await elegirReparto();
    else if (code >= 10 && code - 10 < grupos.size()) elegirGrupo(grupos[code - 10].idGrupo);
}

QCoro::Task<> ErpTransaccionScreen::abrirCalculadora() {
    QPointer<ErpTransaccionScreen> self(this);
    const std::optional<double> actual = montoActual();
    const std::optional<double> v = co_await ErpCalculadoraModal::show(this, actual);
    if (!self || !v) co_return;
    // No render() is needed here: setText() emits textChanged when the text differs, and that
    // signal is connected to it.
    monto_->setText(Formato::importeEditable(*v, true));
}

// Lets the user pick a day from 2020-01-01 up to today. fecha_ changes only if the dialog was
// accepted with a valid day, and like the date chips it is then set to midnight.
QCoro::Task<> ErpTransaccionScreen::seleccionarFechaCalendario() {
    QPointer<ErpTransaccionScreen> self(this);
    const QDate hoy = Clock::now().date();
    const QDate primero(2020, 1, 1);
    auto* d = new QDialog(window());
    d->setObjectName(u"calendarioTransaccion"_s);
    UiEstilo::paginaOscura(d);
    auto* col = new QVBoxLayout(d);
    auto* cal = new QCalendarWidget(d);
    cal->setObjectName(u"calendario"_s);
    cal->setLocale(AppLocale::locale());
    cal->setMinimumDate(primero);
    cal->setMaximumDate(hoy);
    // A stored date may lie outside the range, so the calendar opens at the nearest limit:
    // 2019-12-15 shows as 2020-01-01. This moves the selection in the calendar, not fecha_.
    cal->setSelectedDate(std::clamp(fecha_.date(), primero, hoy));
    UiSelectorFecha::prepararCalendario(cal);
    col->addWidget(cal);
    // Both ways of accepting, activating a day and the button, write here by reference. The
    // variable belongs to the coroutine's frame, which stays alive while the dialog is awaited.
    QDate elegida;
    connect(cal, &QCalendarWidget::activated, d, [d, &elegida](QDate f) {
        elegida = f;
        d->accept();
    });
    auto* ok = new UiBoton(u"Aceptar"_s, UiEstilo::Variante::primary, d);
    ok->setMinimumHeight(46);
    connect(ok, &QPushButton::clicked, d, [d, cal, &elegida] {
        elegida = cal->selectedDate();
        d->accept();
    });
    col->addWidget(ok);
    const int r = co_await Navigator::navigatorKey()->showDialog(d);
    if (!self || r != QDialog::Accepted || !elegida.isValid()) co_return;
    fecha_ = QDateTime(elegida, QTime(0, 0));
    render();
}

// Opens the category dialog and selects whatever it returns, so a new category is ready to use at
// once. Without a main category there is no parent to hang a subcategory on, and the request falls
// back to creating a main one.
QCoro::Task<> ErpTransaccionScreen::crearCategoria(bool subcategoria) {
    QPointer<ErpTransaccionScreen> self(this);
    std::optional<ErpCategoria> nueva;
    const QString tipo = tipo_;
    const std::optional<ErpCategoria> ninguna;
    if (subcategoria && principal_) {
        // Group and parent are copied before the wait, as principal_ may be replaced while the
        // dialog is open. A subcategory takes its parent's group, whereas a main category takes
        // the group chosen in the form.
        const std::optional<QString> grupo = principal_->idGrupo;
        const std::optional<QString> padre = principal_->idCategoriaErp;
        nueva = co_await ErpCategoriaFormDialog::show(this, c_, grupo, tipo, ninguna, padre);
        if (self && nueva) elegirSubcategoria(*nueva);
    } else {
        const std::optional<QString> grupo = idGrupo_;
        nueva = co_await ErpCategoriaFormDialog::show(this, c_, grupo, tipo);
        if (self && nueva) elegirCategoria(*nueva);
    }
}

// Builds the record from the form's state without changing anything, so it serves both saving and
// idOperacionActual(). An empty idTransaccion stands for a new transaction, and a group is written
// only when the assignment is "especifico".
ErpTransaccion ErpTransaccionScreen::transaccionDeLaEntrada(double monto) const {
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    ErpTransaccion t;
    t.idTransaccion = editar_ ? editar_->idTransaccion : QString();
    t.idNegocio = idNegocio();
    t.idGrupo = tipoAsignacion_ == u"especifico" ? idGrupo_ : std::nullopt;
    if (principal_) t.idCategoriaErp = principal_->idCategoriaErp;
    t.idSubcategoriaErp = sub_ ? std::optional(sub_->idCategoriaErp) : std::nullopt;
    // The supplier of the subcategory goes first, then the main category's, and idProveedor_ is
    // used only when neither has one. An income carries no supplier, whatever the form holds.
    std::optional<QString> proveedor = sub_ && sub_->idProveedor             ? sub_->idProveedor
                                       : principal_ && principal_->idProveedor ? principal_->idProveedor
                                                                               : idProveedor_;
    t.idProveedor = tipo_ == u"gasto" ? proveedor : std::nullopt;
    t.idUsuario = perfil ? std::optional(perfil->id) : std::nullopt;
    t.tipo = tipo_;
    // Rounded to cents, so 12.346 becomes 1235 / 100 = 12.35. The shares below are worked out from
    // this rounded amount and not from the typed one.
    t.monto = std::round(monto * 100.0) / 100.0;
    t.fecha = fecha_;
    const QString nota = nota_->text().trimmed();
    t.descripcion = nota.isEmpty() ? std::nullopt : std::optional(nota);
    t.metodoPago = metodoPago_;
    t.tipoAsignacion = tipoAsignacion_;
    if (tipoAsignacion_ == u"prorrateo") {
        // The shares follow the amount as it is now, from the confirmed percentages.
        QHash<QString, double> porcentajes;
        // Only the id and name of each group are filled in, from the confirmed items rather than
        // the provider's present list. If 60 and 40 percent were confirmed on 1,000 and the amount
        // is now 500, distribuir() gets 60, 40 and 500, not the shares worked out for 1,000.
        QList<GrupoNegocio> grupos;
        for (const ProrrateoItem& i : distribucion_) {
            porcentajes.insert(i.idGrupo, i.porcentaje);
            GrupoNegocio g;
            g.idGrupo = i.idGrupo;
            g.nombre = i.nombreGrupo;
            grupos << g;
        }
        t.distribucionProrrateo = ModalRepartoProrrateo::distribuir(grupos, porcentajes, t.monto);
    }
    t.comprobantes = comprobantes_;
    t.etiquetas = etiquetas_;
    return t;
}

// Uses the same record and fingerprint as the save does, so both ask for the id with the same text
// as long as the form is unchanged.
QString ErpTransaccionScreen::idOperacionActual() { return idOperacion_.para(huella(transaccionDeLaEntrada(montoActual()))); }

// Checks the input, then saves and leaves the screen. The checks come before guardando_ is set, so
// a refused attempt leaves the button as it was. If the save fails, the form stays open with its
// input for another try.
QCoro::Task<> ErpTransaccionScreen::guardarTransaccion() {
    if (guardando_) co_return;
    const double monto = montoActual();
    if (monto <= 0) {
        FloatingMessages::warning(u"Ingresa un monto válido mayor a $0."_s, 4000);
        co_return;
    }
    if (!principal_) {
        FloatingMessages::warning(u"Selecciona una categoría para el movimiento."_s, 4000);
        co_return;
    }
    // An edited transaction can arrive marked as split but with no shares, so the list is checked
    // here as well as the assignment.
    if (tipo_ == u"gasto" && tipoAsignacion_ == u"prorrateo" && distribucion_.isEmpty()) {
        FloatingMessages::warning(u"Configura la distribución del reparto compartido."_s, 4000);
        co_return;
    }
    QPointer<ErpTransaccionScreen> self(this);
    // Set before the wait begins, so a second click while the save is pending returns at the top
    // of the function; the render() call shows the button as busy.
    guardando_ = true;
    render();
    const ErpTransaccion t = transaccionDeLaEntrada(monto);
    try {
        // A retry of an unchanged form passes the same fingerprint, while changing 100.00 to
        // 120.00 passes another. It sits inside the try so that an exception here is also reported
        // and the button is released.
        const QString idOperacion = idOperacion_.para(huella(t));
        co_await c_.get<ErpProvider>().registrarTransaccion(t, idOperacion);
        // The save has already gone through at this point; if the user left the screen meanwhile,
        // there is nothing to announce and no page of this form to pop.
        if (!self) co_return;
        const QString cifra = montoMensaje(t.monto);
        FloatingMessages::success(editar_ ? u"Transacción modificada correctamente."_s
                                  : tipo_ == u"gasto" ? u"Gasto registrado correctamente por $"_s + cifra + u" MXN."_s
                                                      : u"Ingreso registrado correctamente por $"_s + cifra + u" MXN."_s,
                                  4000);
        guardando_ = false;
        Navigator::navigatorKey()->pop();
        co_return;
    } catch (const std::exception& e) {
        // The screen may be gone after a failure too, and errorText() and the lines below are
        // reached only while it still exists.
        if (!self) co_return;
        FloatingMessages::error(u"Error al guardar: "_s + errorText(e), 4000);
    }
    guardando_ = false;
    render();
}

void ErpTransaccionScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width is the screen's own and not the window's, so the form adapts to the space it is
    // given.
    columna_->setAnchoMaximo(Breakpoints::isWide(width()) ? 560 : 0);
    // A phone takes the smaller type, so "transacción" fits beside the account chip.
    UiEstilo::rol(titulo_, width() < 480 ? UiEstilo::Rol::subtitle : UiEstilo::Rol::title);
}

// Throws the tiles away and builds them again, since the chosen look is fixed when a tile is made.
// A click on a tile leads back here through render(), so the tile whose signal is being handled is
// among those cleared. Each handler holds a copy of its category and does not depend on the
// provider's list.
void ErpTransaccionScreen::renderCategorias() {
    LayoutVaciado::vaciar(flujoCategorias_);
    for (const ErpCategoria& cat : categoriasOfrecidas()) {
        auto* b = tileCategoria(cat, principal_ && principal_->idCategoriaErp == cat.idCategoriaErp, categorias_);
        connect(b, &QPushButton::clicked, this, [this, cat] { elegirCategoria(cat); });
        flujoCategorias_->addWidget(b);
    }
    auto* mas = new UiBoton(u"Más"_s, UiEstilo::Variante::secondary, categorias_);
    mas->setIcono(AppGlyphs::plus());
    UiEstilo::compacto(mas);
    mas->setObjectName(u"categoriaMas"_s);
    // Same size as a category tile, so it lines up as the last one in the flow.
    mas->setFixedSize(84, 92);
    connect(mas, &QPushButton::clicked, this, [this] { crearCategoria(false); });
    flujoCategorias_->addWidget(mas);
}

// Rebuilds the strip for the chosen main category. The whole section, with its "+ Subcategoría"
// button, is hidden when that category has no subcategories or none is chosen, so past the early
// return principal_ is known to be set.
void ErpTransaccionScreen::renderSubcategorias() {
    QLayout* lay = subcategorias_->layout();
    LayoutVaciado::vaciar(lay);
    const QList<ErpCategoria> subs = principal_ ? c_.get<ErpProvider>().subcategoriasDe(principal_->idCategoriaErp)
                                                : QList<ErpCategoria>{};
    subcategorias_->setVisible(!subs.isEmpty());
    if (subs.isEmpty()) return;
    auto* cab = new QWidget(subcategorias_);
    auto* h = new QHBoxLayout(cab);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(UiTexto::linea(u"Subcategoría ("_s + principal_->nombre + u")"_s, UiEstilo::Rol::label, cab), 1);
    auto* mas = new UiBoton(u"+ Subcategoría"_s, UiEstilo::Variante::text, cab);
    mas->setObjectName(u"nuevaSubcategoria"_s);
    mas->setTamano(UiEstilo::Tamano::small);
    connect(mas, &QPushButton::clicked, this, [this] { crearCategoria(true); });
    h->addWidget(mas);
    lay->addWidget(cab);
    auto* scroll = new QScrollArea(subcategorias_);
    scroll->setFixedHeight(48);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* fila = new QWidget(scroll);
    auto* fh = new QHBoxLayout(fila);
    fh->setContentsMargins(0, 0, 0, 0);
    const QColor acento = ErpIconHelper::parseColor(principal_->color);
    auto* general = new UiChipEleccion(u"General"_s, fila);
    general->setObjectName(u"subcategoriaGeneral"_s);
    // "General" stands for having no subcategory, so it is lit exactly when sub_ is empty; it and
    // the others use the main category's colour.
    general->setElegido(!sub_, acento);
    connect(general, &QPushButton::clicked, this, [this] { elegirSubcategoria(std::nullopt); });
    fh->addWidget(general);
    for (const ErpCategoria& s : subs) {
        auto* b = new UiChipEleccion(s.nombre, fila);
        b->setObjectName(u"subcategoria_"_s + s.idCategoriaErp);
        b->setElegido(sub_ && sub_->idCategoriaErp == s.idCategoriaErp, acento);
        connect(b, &QPushButton::clicked, this, [this, s] { elegirSubcategoria(s); });
        fh->addWidget(b);
    }
    fh->addStretch(1);
    scroll->setWidget(fila);
    lay->addWidget(scroll);
}

// Brings the widgets in line with the state; it runs after a choice, on each edit of the amount
// and when the provider changes. It never writes to the amount field, whose textChanged signal
// would call it again.
void ErpTransaccionScreen::render() {
    const QColor azul = QColor::fromRgba(AppTheme::kBrightBlue);
    const char32_t icono = tipoAsignacion_ == u"matriz" ? ErpIconHelper::kSelectorCuenta
                           : tipoAsignacion_ == u"prorrateo" ? ErpIconHelper::kReparto : ErpIconHelper::kGrupos;
    cuentaIcono_->setSimbolo(ErpIcono{icono}.texto());
    // The name is cut to 130 px to leave room for the title, and the tooltip and accessible name
    // below carry it in full.
    cuentaTexto_->setText(cuentaTexto_->fontMetrics().elidedText(nombreCuentaSeleccionada(), Qt::ElideRight, 130));
    // The chip has no text of its own and its content sits in an inner layout, so the minimum
    // width is taken from that layout again whenever the name changes.
    cuenta_->setMinimumWidth(cuenta_->layout()->sizeHint().width());
    cuenta_->setToolTip(nombreCuentaSeleccionada());
    cuenta_->setAccessibleName(nombreCuentaSeleccionada());
    renderCategorias();
    renderSubcategorias();
    for (const auto& [i, b] : chipsFecha_) {
        // Only the day is compared, so the time of a new or edited transaction does not matter. A
        // date more than two days back lights none of the three chips.
        const bool elegido = fecha_.date() == Clock::now().date().addDays(-i);
        b->setElegido(elegido, azul);
        // The two lines are labels of their own, so they are coloured one by one beside the chip.
        for (UiTextoColor* l : b->findChildren<UiTextoColor*>()) l->setColor(elegido ? azul : AppTheme::dark().text);
    }
    for (const auto& [m, b] : chipsMetodo_) b->setElegido(m == metodoPago_, azul);
    // The cast relies on the constructor having created this button as a UiBoton; a different
    // class there would need a change here.
    static_cast<UiBoton*>(guardar_)->setOcupado(guardando_);
}
