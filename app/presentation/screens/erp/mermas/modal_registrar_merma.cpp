/*
 * Collects the data of one waste and registers it through the provider. show starts the catalogue
 * load and presents the form without waiting for it, so the search box stays hidden until
 * cargarProductos ends. Picking a suggestion stores a copy of the product in elegido_ and refills
 * the stock text, variants, unit and stock box from it, while edits to quantity or cost refresh
 * the estimated loss. guardarMerma validates, builds the record from those fields and closes with
 * 1 on success; the close button ends with 0.
 */
#include "presentation/screens/erp/mermas/modal_registrar_merma.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/clock.h"
#include "domain/entities/erp_merma.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/catalogo_repository.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/mermas/merma_card.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* rotulo(const QString& t, QWidget* p) {
    auto* l = new QLabel(t, p);
    UiEstilo::fuente(l, 12, QFont::Bold);
    return l;
}

// Created hidden and without text; guardarMerma fills it and decides whether it shows.
QLabel* errorBajo(QWidget* p) {
    auto* l = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kRed400), p);
    UiEstilo::fuente(l, AppTokens::kTextCaption);
    l->hide();
    return l;
}

// Keeps at least one decimal in stock figures: 3 reads 3.0 and 2.5 is unchanged. A number in
// exponent form is left as it is.
QString flotante(double v) {
    QString n = QString::number(v, 'g', 15);
    if (!n.contains(u'.') && !n.contains(u'e')) n += u".0"_s;
    return n;
}

}  // namespace

ModalRegistrarMerma::ModalRegistrarMerma(AppContainer& c, QWidget* parent)
    : AdaptiveContent(parent), c_(c) {
    setObjectName(u"ModalRegistrarMerma"_s);
    UiEstilo::temaOscuro(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The body follows the width of the scroll area, which suits a form with its horizontal bar
    // switched off; only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setObjectName(u"erpModuloCuerpo"_s);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll);
    auto* v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(10);

    auto* cabeza = new QHBoxLayout;
    auto* mosaico = new UiIcono(AppGlyphs::packageX(), 20, QColor::fromRgba(AppPalette::kRed500), cuerpo);
    mosaico->setMosaico(AppTheme::withAlpha(AppPalette::kRed500, 0.16), 40, 10);
    cabeza->addWidget(mosaico);
    auto* titulos = new QVBoxLayout;
    auto* titulo = new QLabel(u"Registrar Merma / Pérdida"_s, cuerpo);
    UiEstilo::fuente(titulo, AppTokens::kTextTitle, QFont::Bold);
    auto* sub = new QLabel(u"Baja de inventario al costo de compra"_s, cuerpo);
    sub->setProperty("role", "muted");
    titulos->addWidget(titulo);
    titulos->addWidget(sub);
    cabeza->addLayout(titulos, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::text, cuerpo);
    cerrar->setIcono(AppGlyphs::close());
    cerrar->setObjectName(u"cerrarMerma"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAccessibleName(u"Cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, [this] { finish(0); });
    cabeza->addWidget(cerrar, 0, Qt::AlignTop);
    v->addLayout(cabeza);

    v->addWidget(rotulo(u"Producto mermado *"_s, cuerpo));
    cargando_ = new QProgressBar(cuerpo);
    // An empty range from 0 to 0 makes Qt draw a busy bar with no percentage, as the length of the
    // load is unknown.
    cargando_->setRange(0, 0);
    cargando_->setFixedHeight(4);
    cargando_->setTextVisible(false);
    v->addWidget(cargando_);
    producto_ = new QLineEdit(cuerpo);
    producto_->setObjectName(u"productoMerma"_s);
    producto_->setPlaceholderText(u"Buscar producto en el catálogo..."_s);
    producto_->hide();
    v->addWidget(producto_);
    lista_ = new QListWidget(cuerpo);
    lista_->setObjectName(u"sugerenciasMerma"_s);
    lista_->setMaximumHeight(180);
    lista_->hide();
    v->addWidget(lista_);
    // textEdited fires for the user's typing but not for setText, so when elegirProducto writes
    // the chosen name the suggestions do not open again.
    connect(producto_, &QLineEdit::textEdited, this, [this] { mostrarSugerencias(); });
    // Each item carries only the product id, so the full product is looked up again in productos_.
    // The id is copied out first and does not depend on the item staying in the list.
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(Qt::UserRole).toString();
        for (const Producto& p : productos_)
            if (p.id == id) elegirProducto(p);
    });
    infoStock_ = new QLabel(cuerpo);
    infoStock_->setProperty("role", "muted");
    infoStock_->hide();
    v->addWidget(infoStock_);
    etiquetaVariante_ = rotulo(u"Variante"_s, cuerpo);
    etiquetaVariante_->hide();
    v->addWidget(etiquetaVariante_);
    variantes_ = new QComboBox(cuerpo);
    variantes_->setObjectName(u"varianteMerma"_s);
    variantes_->hide();
    v->addWidget(variantes_);

    auto* numeros = new QGridLayout;
    numeros->setHorizontalSpacing(12);
    numeros->addWidget(rotulo(u"Cantidad perdida *"_s, cuerpo), 0, 0);
    auto* rotuloCosto = new QHBoxLayout;
    rotuloCosto->addWidget(rotulo(u"Costo compra *"_s, cuerpo));
    rotuloCosto->addStretch(1);
    auto* calc = new UiBoton(u"🧮 Calc"_s, UiEstilo::Variante::text, cuerpo);
    calc->setObjectName(u"calcCostoMerma"_s);
    UiEstilo::compacto(calc);
    UiEstilo::tamano(calc, UiEstilo::Tamano::small);
    connect(calc, &QPushButton::clicked, this, [this] { abrirCalculadora(); });
    rotuloCosto->addWidget(calc);
    numeros->addLayout(rotuloCosto, 0, 1);
    auto* filaCantidad = new QHBoxLayout;
    cantidad_ = new QLineEdit(u"1"_s, cuerpo);
    cantidad_->setObjectName(u"cantidadMerma"_s);
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    unidad_ = new QLabel(u"u."_s, cuerpo);
    unidad_->setProperty("role", "muted");
    unidad_->setMinimumWidth(28);
    filaCantidad->addWidget(cantidad_, 1);
    filaCantidad->addWidget(unidad_);
    numeros->addLayout(filaCantidad, 1, 0);
    auto* filaCosto = new QHBoxLayout;
    auto* signo = new QLabel(u"$ "_s, cuerpo);
    signo->setProperty("role", "muted");
    costo_ = new QLineEdit(u"0.00"_s, cuerpo);
    costo_->setObjectName(u"costoMerma"_s);
    costo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    filaCosto->addWidget(signo);
    filaCosto->addWidget(costo_, 1);
    numeros->addLayout(filaCosto, 1, 1);
    errorCantidad_ = errorBajo(cuerpo);
    errorCosto_ = errorBajo(cuerpo);
    numeros->addWidget(errorCantidad_, 2, 0);
    numeros->addWidget(errorCosto_, 2, 1);
    v->addLayout(numeros);
    // These connections come after the initial texts are set and before total_ exists, so nothing
    // may change either field until the summary below is built. textChanged also fires for
    // setText, which lets a result from the calculator reach the total.
    connect(cantidad_, &QLineEdit::textChanged, this, &ModalRegistrarMerma::actualizarTotal);
    connect(costo_, &QLineEdit::textChanged, this, &ModalRegistrarMerma::actualizarTotal);

    v->addWidget(rotulo(u"Causa de la merma"_s, cuerpo));
    auto* chips = new QGridLayout;
    chips->setSpacing(6);
    // The index serves as the enum value, so the reasons must run from 0 without gaps and end with
    // otro. elegirMotivo relies on the same order to match chips with reasons. Two chips go in
    // each row: index 3 lands in row 1, column 1.
    for (int i = 0; i <= ErpMotivoMerma::otro; ++i) {
        const ErpMotivoMerma m(static_cast<ErpMotivoMerma::Value>(i));
        auto* b = new UiChipColores(m.etiqueta(), cuerpo);
        b->coloresOscuros(MermaCard::acentoMotivo(m));
        b->setAlternable(true);
        b->setObjectName(u"motivo_"_s + m.valor());
        b->setIcono(MermaCard::iconoMotivo(m), MermaCard::acentoMotivo(m));
        connect(b, &QPushButton::clicked, this, [this, m] { elegirMotivo(m); });
        motivos_.append(b);
        chips->addWidget(b, i / 2, i % 2);
    }
    v->addLayout(chips);
    // Runs after the loop because it checks a chip in motivos_; the form thus opens with a reason
    // already chosen.
    elegirMotivo(ErpMotivoMerma::caducidad);

    v->addWidget(rotulo(u"Centro de Costos / Cuenta"_s, cuerpo));
    grupos_ = new QComboBox(cuerpo);
    grupos_->setObjectName(u"grupoMerma"_s);
    // The first entry holds an invalid QVariant, which guardarMerma reads as no group. It must
    // stay at index 0, the position cargarProductos falls back to.
    grupos_->addItem(u"General / Sin asignar"_s, QVariant());
    for (const GrupoNegocio& g : c_.get<ErpProvider>().grupos()) grupos_->addItem(g.nombre, g.idGrupo);
    v->addWidget(grupos_);

    descontar_ = new QCheckBox(u"Descontar del inventario actual"_s, cuerpo);
    descontar_->setObjectName(u"descontarMerma"_s);
    // This is the state before a product is picked; elegirProducto then sets the box according to
    // whether that product tracks stock.
    descontar_->setChecked(true);
    v->addWidget(descontar_);
    auto* ayuda = new QLabel(u"Resta automáticamente las unidades perdidas del stock físico en el POS."_s, cuerpo);
    ayuda->setProperty("role", "muted");
    ayuda->setWordWrap(true);
    v->addWidget(ayuda);

    notas_ = new QPlainTextEdit(cuerpo);
    notas_->setObjectName(u"notasMerma"_s);
    notas_->setPlaceholderText(u"Notas o detalles del incidente (opcional)..."_s);
    notas_->setFixedHeight(64);
    v->addWidget(notas_);

    auto* resumen = new UiSuperficie(AppTheme::withAlpha(AppPalette::kRed500, 0.10), AppTheme::withAlpha(AppPalette::kRed500, 0.4), 14, cuerpo);
    resumen->setObjectName(u"resumenMerma"_s);
    auto* r = new QHBoxLayout(resumen);
    auto* textos = new QVBoxLayout;
    auto* estimada = new QLabel(u"PÉRDIDA ESTIMADA (AL COSTO)"_s, resumen);
    UiEstilo::fuente(estimada, AppTokens::kTextCaption, QFont::Bold);
    auto* sinCaja = new QLabel(u"No extrae efectivo de caja"_s, resumen);
    sinCaja->setProperty("role", "muted");
    textos->addWidget(estimada);
    textos->addWidget(sinCaja);
    r->addLayout(textos, 1);
    total_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kRed400), resumen);
    total_->setObjectName(u"totalMerma"_s);
    UiEstilo::fuente(total_, 20, QFont::Bold);
    r->addWidget(total_);
    v->addWidget(resumen);

    guardar_ = new UiBoton(u"Registrar Pérdida por Merma"_s, UiEstilo::Variante::danger, cuerpo);
    guardar_->setObjectName(u"guardarMerma"_s);
    UiEstilo::tamano(guardar_, UiEstilo::Tamano::large);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardarMerma(); });
    v->addWidget(guardar_);
    v->addStretch(1);
    // Gives the summary its first figure, 1 × 0.00, since the connections above did not see the
    // initial texts.
    actualizarTotal();
}

QCoro::Task<> ModalRegistrarMerma::show(QWidget* context, AppContainer& c) {
    auto* modal = new ModalRegistrarMerma(c);
    QPointer<ModalRegistrarMerma> guard(modal);
    AdaptiveOptions o;
    o.dialogMaxWidth = 520;
    o.sheetHeightFactor = 0.92;
    // The task is not awaited: it runs to its first suspension and the form is presented while the
    // catalogue is on its way.
    modal->cargarProductos();
    co_await presentAdaptive(context, modal, o);
    (void)guard;
}

// An empty search gives the first ten products in catalogue order, or fewer if there are not that
// many. With text, every product whose name contains it is returned without a limit, ignoring
// case: "CAF" finds "Descafeinado". It is static and depends only on its arguments.
QList<Producto> ModalRegistrarMerma::sugerencias(const QList<Producto>& productos, const QString& texto) {
    if (texto.isEmpty()) return productos.mid(0, 10);
    const QString buscado = texto.toLower();
    QList<Producto> out;
    for (const Producto& p : productos)
        if (p.nombre.toLower().contains(buscado)) out.append(p);
    return out;
}

QCoro::Task<> ModalRegistrarMerma::cargarProductos() {
    const auto& perfil = c_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) co_return;
    // The form can be closed during the request. The container is kept in a local and self is
    // checked right after the await, before productos_ or a widget is touched.
    QPointer<ModalRegistrarMerma> self(this);
    AppContainer& c = c_;
    try {
        const QList<Producto> todos = co_await c.get<CatalogoRepository>().getProductos(*perfil->idNegocio);
        if (!self) co_return;
        productos_.clear();
        // Inactive products are left out here, so they can be neither suggested nor picked.
        for (const Producto& p : todos)
            if (p.activo) productos_.append(p);
        // Preselects the console's current group. No selected group gives index 0, and a group
        // absent from the box makes findData return -1, which also becomes 0, the unassigned
        // entry.
        const std::optional<QString> grupo = c.get<ErpProvider>().idGrupoSeleccionado();
        const int i = grupo ? grupos_->findData(*grupo) : 0;
        grupos_->setCurrentIndex(i < 0 ? 0 : i);
    } catch (const std::exception&) {
        if (!self) co_return;
    }
    // Reached after a successful load and after a failed one. If the request fails on the first
    // load, the search box still appears, but productos_ is empty and yields no suggestions.
    cargando_->hide();
    producto_->show();
}

void ModalRegistrarMerma::mostrarSugerencias() {
    lista_->clear();
    for (const Producto& p : sugerencias(productos_, producto_->text())) {
        // Giving the list as parent adds the item to it and makes the list its owner, so no
        // separate addItem is needed.
        auto* item = new QListWidgetItem(p.nombre, lista_);
        item->setData(Qt::UserRole, p.id);
    }
    // With no match the list is hidden instead of leaving an empty frame under the search box.
    lista_->setVisible(lista_->count() > 0);
}

void ModalRegistrarMerma::elegirProducto(const Producto& p) {
    // A copy, so the choice does not depend on productos_, whose elements are replaced when the
    // catalogue is loaded.
    elegido_ = p;
    producto_->setText(p.nombre);
    lista_->hide();
    infoStock_->setText(p.controlarStock ? u"Stock actual: "_s + flotante(p.enStock) + u" "_s + p.unidadMedida
                                         : u"Este producto no tiene control de stock estricto"_s);
    infoStock_->show();
    variantes_->clear();
    // The entries follow the order of p.variantes and nothing else is added, because guardarMerma
    // uses the combo index directly as an index into elegido_->variantes.
    for (const ProductoVariante& var : p.variantes)
        variantes_->addItem(var.nombre + u" (Stock: "_s + QString::number(var.stock) + u")"_s, var.idVariante);
    variantes_->setVisible(!p.variantes.isEmpty());
    etiquetaVariante_->setVisible(!p.variantes.isEmpty());
    // A product with variants always starts on the first, so guardarMerma records that one unless
    // the user changes it.
    if (!p.variantes.isEmpty()) variantes_->setCurrentIndex(0);
    unidad_->setText(p.unidadMedida);
    // A product without stock control starts with the box cleared. The box stays enabled, so the
    // user has the last word.
    descontar_->setChecked(p.controlarStock);
}

void ModalRegistrarMerma::elegirMotivo(ErpMotivoMerma motivo) {
    motivo_ = motivo;
    // Every chip is set, not just the new one, so exactly one ends up checked. A click on the chip
    // already chosen also passes through here and leaves it checked.
    for (int i = 0; i < motivos_.size(); ++i) motivos_[i]->setChecked(i == int(motivo));
}

// Only a preview: text that cannot be read as a number counts as 0, so a half-typed field shows no
// loss instead of an error. With 3 and 2.50 it shows 7.50. guardarMerma reads both fields again
// and is stricter.
void ModalRegistrarMerma::actualizarTotal() {
    const double q = ErpFormulario::leerNumero(cantidad_->text()).value_or(0);
    const double costo = ErpFormulario::leerNumero(costo_->text()).value_or(0);
    total_->setText(Formato::dinero(q * costo));
}

QCoro::Task<> ModalRegistrarMerma::guardarMerma() {
    if (guardando_) co_return;
    const std::optional<double> q = ErpFormulario::leerNumero(cantidad_->text());
    const std::optional<double> costo = ErpFormulario::leerNumero(costo_->text());
    // The quantity must be above 0, but a cost of exactly 0 is accepted; unreadable text fails in
    // either field. Both results are worked out before returning, so the two errors can show
    // together, and a corrected field loses its message on the next attempt.
    const bool cantidadMal = !q || *q <= 0;
    const bool costoMal = !costo || *costo < 0;
    errorCantidad_->setText(u"Mayor a 0"_s);
    errorCantidad_->setVisible(cantidadMal);
    errorCosto_->setText(u"Inválido"_s);
    errorCosto_->setVisible(costoMal);
    if (cantidadMal || costoMal) co_return;
    if (!elegido_) {
        FloatingMessages::warning(u"Por favor, selecciona un producto del catálogo."_s, FloatingMessages::kLongMs);
        co_return;
    }
    const auto& perfil = c_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) co_return;

    ErpMerma m;
    m.idNegocio = *perfil->idNegocio;
    // The unassigned entry carries no valid value, so idGrupo is left unset for it.
    const QVariant grupo = grupos_->currentData();
    if (grupo.isValid() && !grupo.toString().isEmpty()) m.idGrupo = grupo.toString();
    m.idProducto = elegido_->id;
    m.nombreProducto = elegido_->nombre;
    // An empty combo means a product without variants, and the record then keeps both variant
    // fields unset. The index test also protects the at call, which must not receive -1.
    if (variantes_->count() > 0 && variantes_->currentIndex() >= 0) {
        const ProductoVariante& var = elegido_->variantes.at(variantes_->currentIndex());
        m.idVariante = var.idVariante;
        m.nombreVariante = var.nombre;
    }
    m.cantidad = *q;
    m.costoUnitario = *costo;
    // Computed from the validated numbers, not taken from the label, so formatting cannot alter
    // the stored amount.
    m.totalPerdida = *q * *costo;
    m.motivo = motivo_;
    const QString notas = notas_->toPlainText().trimmed();
    if (!notas.isEmpty()) m.notas = notas;
    m.descontoStock = descontar_->isChecked();
    m.idUsuario = perfil->id;
    m.fecha = Clock::now();
    m.creadoEn = m.fecha;
    // The id is requested with a text made of the entered data. Missing values keep an empty place
    // between the bars, so fields cannot shift: no group, product p1, no variant and 2 units begin
    // "|p1||2|". The date is left out, so trying again with unchanged fields passes the same text
    // even though m.fecha is new. A field added to the form that tells two wastes apart belongs in
    // this list too.
    m.idMerma = idOperacion_.para(QStringList{m.idGrupo.value_or(QString()), m.idProducto, m.idVariante.value_or(QString()),
                                              QString::number(m.cantidad, 'g', 12), Money::fixed2(m.costoUnitario), QString::number(int(m.motivo)),
                                              m.notas.value_or(QString()), m.descontoStock ? u"1"_s : u"0"_s}
                                      .join(u'|'));

    // Set after the last early return, so a rejected form never stays locked, and before the
    // await, so a second click during the save returns at once.
    guardando_ = true;
    guardar_->setEnabled(false);
    guardar_->setText(u"Registrando..."_s);
    QPointer<ModalRegistrarMerma> self(this);
    try {
        co_await c_.get<ErpMermasProvider>().registrarMerma(m, m.descontoStock);
        // If the form was closed meanwhile, neither finish nor the messages below run; the record
        // was built in a local and the save did not need the form's fields.
        if (!self) co_return;
        finish(1);
        FloatingMessages::success(u"Pérdida por merma registrada exitosamente."_s, FloatingMessages::kLongMs);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // A failure keeps the form open with its data and unlocks the button, so the user can try
        // again without typing everything anew.
        guardando_ = false;
        guardar_->setEnabled(true);
        guardar_->setText(u"Registrar Pérdida por Merma"_s);
        FloatingMessages::error(u"Error al registrar merma: "_s + errorText(e));
    }
}

QCoro::Task<> ModalRegistrarMerma::abrirCalculadora() {
    QPointer<ModalRegistrarMerma> self(this);
    // A cost that cannot be read is passed as an empty optional, not as 0, so the calculator can
    // tell the two apart.
    const std::optional<double> actual = ErpFormulario::leerNumero(costo_->text());
    const std::optional<double> v = co_await ErpCalculadoraModal::show(this, actual);
    // Leaving the calculator without a value keeps the cost as it was. When there is one, writing
    // it to the field also updates the total through textChanged.
    if (!self || !v) co_return;
    costo_->setText(Money::fixed2(*v));
}
