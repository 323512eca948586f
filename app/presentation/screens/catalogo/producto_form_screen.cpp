/*
 * Edits one product or service on a two-tab form whose values live in ProductoFormProvider. User
 * input goes to the form's setters, and its changed signal leads to render(), which rebuilds the
 * variable rows if their signature differs, then fills texts and errors, then updates the save
 * button. estructura_ holds that signature and is cleared to force a rebuild; renderizando_ mutes
 * slots that cannot tell typing from rendering. Actions that wait hold a QPointer and check it
 * before they touch the screen again.
 */
#include "presentation/screens/catalogo/producto_form_screen.h"

#include "core/platform/haptics.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/screens/catalogo/producto_modificadores_section.h"
#include "presentation/widgets/barcode_scanner_screen.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_casilla.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pestanas.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"

#include <QtGui/QPixmap>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
using Campo = ProductoFormProvider::CampoVariante;
namespace estilo = catalogo_estilo;

namespace {

// Limits which characters can be typed, not the shape of the number: the empty text and "1,2.3"
// pass as well, so the text still has to be checked when it is read as a price.
const QRegularExpression kDecimal(u"[0-9.,]*"_s);
// Stock takes digits alone: no sign, no separator. An empty field is accepted too.
const QRegularExpression kDigitos(u"[0-9]*"_s);

// Writes just when the text differs, because setText() moves the cursor to the end and would
// disturb someone typing in the middle. A null field is ignored, since renderTextos() asks for
// fields that the current layout may not have.
void ponerTexto(QLineEdit* e, const QString& t) {
    if (e && e->text() != t) e->setText(t);
}

// Empties a layout and the layouts nested in it. Deleting a layout item leaves its widget alive,
// because the widget belongs to its parent widget, so each one is retired by hand. The layout
// passed in stays usable for the next rows.
void limpiar(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Gone from look-ups at once; deleted when the event that rebuilt it is over.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        if (QLayout* l = item->layout()) limpiar(l);  // the item is the layout itself
        delete item;
    }
}

QLabel* subtitulo(const QString& texto) {
    auto* l = new UiTexto(texto, UiEstilo::Rol::label);
    l->setContentsMargins(28, 0, 0, 0);
    return l;
}

// Starts hidden, so a field without an error reserves no space for the label; mostrarError() makes
// it visible once there is a text.
QLabel* errorLabel(const QString& nombre, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    UiEstilo::rol(l, UiEstilo::Rol::error);
    l->hide();
    return l;
}

// An empty text hides the label, so the same call sets and clears an error. Null is accepted: with
// a single price row there is no "varianteNombreError_0" label to find.
void mostrarError(QLabel* l, const QString& texto) {
    if (!l) return;
    l->setText(texto);
    l->setVisible(!texto.isEmpty());
}

}  // namespace

// Form, catalogue and modifiers are kept as references and must outlive the screen. construir()
// comes first because render() uses the widgets it creates.
ProductoFormScreen::ProductoFormScreen(ProductoFormProvider& form, CatalogoProvider& catalogo,
                                       ModificadoresProvider& modificadores, bool esEdicion, QString idNegocioPerfil,
                                       QWidget* parent)
    : QWidget(parent),
      form_(form),
      catalogo_(catalogo),
      modificadores_(modificadores),
      esEdicion_(esEdicion),
      idNegocioPerfil_(std::move(idNegocioPerfil)) {
    setObjectName(u"ProductoFormScreen"_s);
    UiEstilo::pagina(this);
    construir();
    connect(&form_, &ProductoFormProvider::changed, this, &ProductoFormScreen::render);
    connect(&catalogo_, &CatalogoProvider::changed, this, [this] {
        // Forgetting the signature makes the next render rebuild the category list and the price
        // rows, whatever changed in the catalogue.
        estructura_.clear();
        render();
    });
    render();
}

// Equal switches return early, so repeated calls do not rebuild rows under the user's cursor. A
// real change clears the signature and redraws.
void ProductoFormScreen::setModulos(const ModulosCatalogo& modulos) {
    if (modulos_ == modulos) return;
    modulos_ = modulos;
    estructura_.clear();
    render();
}

// Wraps a page's content in a vertical scroll area and returns the scroll area, which owns the
// content from then on. The wide bottom margin lets the last fields scroll up from under the save
// button, which floats over the page.
QWidget* ProductoFormScreen::pagina(QWidget* contenido) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lienzo = new QWidget;
    auto* fila = new QHBoxLayout(lienzo);
    fila->setContentsMargins(16, 16, 16, 120);
    contenido->setMaximumWidth(580);
    contenido->setMinimumWidth(0);
    // Ignored drops the content's own width hint, so a wide row cannot push the page beyond the
    // view, where the disabled horizontal bar could not reach it. The content takes the width
    // there is, up to 580.
    contenido->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addStretch(0);
    fila->addWidget(contenido, 1, Qt::AlignTop);
    fila->addStretch(0);
    scroll->setWidget(lienzo);
    return scroll;
}

// Creates the fixed part of the form once. The category entries and the price, barcode and stock
// rows stay empty here; renderEstructura() fills them, because they depend on the form's state.
void ProductoFormScreen::construir() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // App bar.
    auto* barra = new QFrame;
    // By name: a plain QFrame rule would also draw the line under the title label.
    barra->setObjectName(u"barraFormulario"_s);
    barra->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(barra, "appBar", true);
    auto* fb = new QHBoxLayout(barra);
    fb->setContentsMargins(12, 8, 12, 8);
    auto* volver = new QToolButton;
    estilo::icono(volver, AppGlyphs::back());
    volver->setToolTip(u"Volver"_s);
    connect(volver, &QToolButton::clicked, this, [this] { emit cerrado(false); });
    titulo_ = new QLabel;
    UiEstilo::rol(titulo_, UiEstilo::Rol::title);
    titulo_->setObjectName(u"titulo"_s);
    auto* vista = new QToolButton;
    vista->setObjectName(u"vistaPrevia"_s);
    estilo::icono(vista, AppGlyphs::eye());
    vista->setToolTip(u"Vista previa"_s);
    connect(vista, &QToolButton::clicked, this, &ProductoFormScreen::vistaPreviaPedida);
    fb->addWidget(volver);
    fb->addWidget(titulo_, 1);
    fb->addWidget(vista);
    // The mode is fixed in the constructor, so the delete button either exists for the screen's
    // whole life or not at all.
    if (esEdicion_) {
        auto* eliminar = new QToolButton;
        eliminar->setObjectName(u"eliminar"_s);
        estilo::icono(eliminar, AppGlyphs::trash(), 22, QColor::fromRgba(AppTheme::kDanger));
        eliminar->setToolTip(u"Eliminar"_s);
        connect(eliminar, &QToolButton::clicked, this, [this] { (void)confirmarEliminar(); });
        fb->addWidget(eliminar);
    }
    raiz->addWidget(barra);

    tabs_ = new UiPestanas;
    tabs_->setObjectName(u"tabs"_s);
    tabs_->addTab(u"Básico"_s);
    tabs_->addTab(u"Modificadores"_s);
    tabs_->setExpanding(true);
    raiz->addWidget(tabs_);

    paginas_ = new QStackedWidget;
    raiz->addWidget(paginas_, 1);
    // Tab number and page number are the same, so pages must be added to the stack in the order of
    // the tabs: first the basic page, then the modifiers.
    connect(tabs_, &QTabBar::currentChanged, paginas_, &QStackedWidget::setCurrentIndex);

    // Basic page.
    auto* basico = new QWidget;
    auto* col = new QVBoxLayout(basico);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* cabecera = new QHBoxLayout;
    imagen_ = new QToolButton;
    imagen_->setObjectName(u"imagen"_s);
    imagen_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(imagen_, &QToolButton::clicked, this, [this] { (void)elegirImagen(); });
    QWidget* zona = estilo::zonaImagen(imagen_, 16);
    zona->setFixedSize(80, 80);
    cabecera->addWidget(zona, 0, Qt::AlignTop);
    auto* nombreCol = new QVBoxLayout;
    nombreCol->addWidget(new UiTexto(u"Nombre *"_s, UiEstilo::Rol::label));
    nombre_ = new QLineEdit;
    nombre_->setObjectName(u"nombre"_s);
    nombre_->setPlaceholderText(u"Ej: Taco de pastor…"_s);
    // textEdited fires for typing and not for setText(), so filling the field from the state does
    // not send the value back to the form. The other line edits here rely on the same rule.
    connect(nombre_, &QLineEdit::textEdited, this, [this](const QString& t) { form_.setNombre(t); });
    nombreCol->addWidget(nombre_);
    nombreError_ = errorLabel(u"nombreError"_s, this);
    nombreCol->addWidget(nombreError_);
    nombreCol->addStretch();
    cabecera->addLayout(nombreCol, 1);
    col->addLayout(cabecera);

    col->addWidget(new UiTexto(u"Categoría"_s, UiEstilo::Rol::label));
    categoria_ = estilo::lista();
    categoria_->setObjectName(u"categoria"_s);
    connect(categoria_, &QComboBox::activated, this, [this](int i) {
        if (renderizando_) return;
        const QString valor = categoria_->itemData(i).toString();
        // This entry is a command and not a category. The form keeps the id it had, and the forced
        // render moves the selection back from the command to that category.
        if (valor == u"__nueva__") {
            estilo::mensaje(this, u"Crea la categoría desde la pantalla de Catálogo"_s);
            form_.setCategoria(form_.state().idCategoria);
            estructura_.clear();
            render();
            return;
        }
        // Empty item data belongs to "Sin categoría" and becomes no category at all, not a
        // category with an empty id.
        form_.setCategoria(valor.isEmpty() ? std::nullopt : std::optional<QString>(valor), &catalogo_);
    });
    col->addWidget(categoria_);

    modalidad_ = new QWidget;
    auto* mc = new QVBoxLayout(modalidad_);
    mc->setContentsMargins(0, 0, 0, 0);
    mc->addWidget(new UiTexto(u"Modalidad de servicio"_s, UiEstilo::Rol::label));
    auto* ayuda = new UiTexto(u"Define si este servicio requiere captura de vehículos o flujos específicos."_s, UiEstilo::Rol::caption);
    mc->addWidget(ayuda);
    auto* seg = new QHBoxLayout;
    for (const auto& [texto, valor] : {std::pair{u"General"_s, u"general"_s}, std::pair{u"Autolavado 🚗"_s, u"autolavado"_s},
                                       std::pair{u"Barbería 💈"_s, u"barberia"_s}}) {
        auto* b = new UiChipFiltro(texto);
        // The value is stored on the button so renderTextos() can mark the one that matches the
        // state; the visible text with its emoji is not used for comparing.
        b->setProperty("valor", valor);
        connect(b, &QPushButton::clicked, this, [this, valor] { form_.setModalidadServicio(valor); });
        modalidadBotones_ << b;
        seg->addWidget(b);
    }
    mc->addLayout(seg);
    col->addWidget(modalidad_);

    unidadCaja_ = new QWidget;
    auto* uc = new QVBoxLayout(unidadCaja_);
    uc->setContentsMargins(0, 0, 0, 0);
    uc->addWidget(new UiTexto(u"Unidad de medida"_s, UiEstilo::Rol::label));
    unidad_ = estilo::lista();
    unidad_->setObjectName(u"unidad"_s);
    unidad_->addItem(u"Pieza (pza)"_s, u"pza"_s);
    unidad_->addItem(u"Kilogramo (kg)"_s, u"kg"_s);
    unidad_->addItem(u"Litro (lts)"_s, u"lts"_s);
    connect(unidad_, &QComboBox::activated, this,
            [this](int i) { form_.setUnidadMedida(unidad_->itemData(i).toString()); });
    uc->addWidget(unidad_);
    col->addWidget(unidadCaja_);

    col->addWidget(new UiTexto(u"Descripción (opcional)"_s, UiEstilo::Rol::label));
    descripcion_ = new QPlainTextEdit;
    descripcion_->setObjectName(u"descripcion"_s);
    descripcion_->setFixedHeight(58);
    // QPlainTextEdit has no signal for typing alone: textChanged also fires when renderTextos()
    // sets the text. The flag stops that echo from reaching the form.
    connect(descripcion_, &QPlainTextEdit::textChanged, this, [this] {
        if (!renderizando_) form_.setDescripcion(descripcion_->toPlainText());
    });
    col->addWidget(descripcion_);

    // An empty container with its own layout: limpiar() can clear the price rows in it without
    // touching the rest of the column.
    auto* preciosCaja = new QWidget;
    precios_ = new QVBoxLayout(preciosCaja);
    precios_->setContentsMargins(0, 0, 0, 0);
    precios_->setSpacing(8);
    col->addWidget(preciosCaja);

    barras_ = new QWidget;
    auto* bc = new QVBoxLayout(barras_);
    bc->setContentsMargins(0, 0, 0, 0);
    barrasSwitch_ = new UiCasilla(u"Código de barras"_s);
    barrasSwitch_->setObjectName(u"codigoBarras"_s);
    // clicked reports user clicks and not setChecked(), so renderTextos() can set the box without
    // toggling the form again.
    connect(barrasSwitch_, &QCheckBox::clicked, this, [this](bool v) { form_.toggleLlevarCodBarras(v); });
    bc->addWidget(barrasSwitch_);
    bc->addWidget(subtitulo(u"Asigna o genera un código por precio"_s));
    barrasFilas_ = new QVBoxLayout;
    bc->addLayout(barrasFilas_);
    col->addWidget(barras_);

    stock_ = new QWidget;
    auto* sc = new QVBoxLayout(stock_);
    sc->setContentsMargins(0, 0, 0, 0);
    stockSwitch_ = new UiCasilla(u"Control de inventario"_s);
    stockSwitch_->setObjectName(u"controlInventario"_s);
    connect(stockSwitch_, &QCheckBox::clicked, this, [this](bool v) { form_.toggleLlevarStock(v); });
    sc->addWidget(stockSwitch_);
    sc->addWidget(subtitulo(u"Registra cuánto tienes en stock"_s));
    stockFilas_ = new QVBoxLayout;
    sc->addLayout(stockFilas_);
    col->addWidget(stock_);

    col->addWidget(UiEstilo::divisor());
    activo_ = new UiCasilla(u"Producto activo"_s);
    activo_->setObjectName(u"activo"_s);
    // Goes through cambiarActivo() and not directly to the form, because switching off asks for
    // confirmation first.
    connect(activo_, &QCheckBox::clicked, this, [this](bool v) { (void)cambiarActivo(v); });
    col->addWidget(activo_);
    col->addWidget(subtitulo(u"Visible en el catálogo y POS"_s));
    col->addStretch();
    paginas_->addWidget(pagina(basico));

    seccionModificadores_ = new ProductoModificadoresSection(form_, modificadores_);
    paginas_->addWidget(pagina(seccionModificadores_));

    // A child of the screen that is in no layout, so it floats above both pages. Its place is
    // computed by hand in resizeEvent() and renderFab().
    fab_ = new UiBoton(QString(), UiEstilo::Variante::primary, this);
    fab_->setObjectName(u"guardar"_s);
    UiEstilo::elevar(fab_, 2);
    connect(fab_, &QPushButton::clicked, this, [this] { (void)guardar(); });
}

// Keeps the save button 20 pixels from the right and bottom edges: on a screen 400 wide, a button
// 150 wide starts at 400 - 150 - 20 = 230. raise() keeps it above the pages.
void ProductoFormScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!fab_) return;
    fab_->adjustSize();
    fab_->move(width() - fab_->width() - 20, height() - fab_->height() - 20);
    fab_->raise();
}

// The order matters: renderEstructura() may replace the row fields, and renderTextos() then looks
// them up by name and fills them. The flag spans the whole pass, because changing widgets can emit
// signals the slots would take for input.
void ProductoFormScreen::render() {
    renderizando_ = true;
    const ProductoFormState& s = form_.state();
    const bool servicio = s.tipoProducto == u"servicio";
    titulo_->setText(esEdicion_ ? (servicio ? u"Editar servicio"_s : u"Editar producto"_s)
                                : (servicio ? u"Nuevo servicio"_s : u"Nuevo producto"_s));
    tabs_->setVisible(modulos_.modificadores);
    // With the modifiers module off the tab bar is hidden, so a user on the second page could not
    // get back; the screen returns to the first page for them.
    if (!modulos_.modificadores && paginas_->currentIndex() != 0) {
        tabs_->setCurrentIndex(0);
        paginas_->setCurrentIndex(0);
    }
    renderEstructura();
    renderTextos();
    renderFab();
    renderizando_ = false;
}

// Rebuilds the rows when their layout has to change and leaves them alone otherwise. The signature
// joins row count, unit, type, switches and categories, such as "1|pza|fisico|0|1|1|1|c1Bebidas".
// Typed texts are not part of it: a rebuild on each keystroke would destroy the field being typed
// in. Anything new that decides which rows exist must be added to the signature.
void ProductoFormScreen::renderEstructura() {
    const ProductoFormState& s = form_.state();
    const bool servicio = s.tipoProducto == u"servicio";
    const bool fisico = s.tipoProducto == u"fisico";
    QStringList firma{QString::number(s.varianteDrafts.size()), s.unidadMedida, s.tipoProducto,
                      QString::number(s.llevarCodBarras), QString::number(s.llevarStock),
                      QString::number(modulos_.codigoBarras), QString::number(modulos_.controlInventario)};
    for (const Categoria& c : catalogo_.categorias()) firma << c.idCategoria + c.nombre;
    const QString nueva = firma.join(u'|');
    // Visibility is set before the early return, so it is applied on each render and does not
    // depend on a rebuild.
    modalidad_->setVisible(servicio);
    unidadCaja_->setVisible(fisico);
    barras_->setVisible(fisico && modulos_.codigoBarras);
    stock_->setVisible(fisico && modulos_.controlInventario);
    if (nueva == estructura_) return;
    estructura_ = nueva;

    // Category entries.
    categoria_->clear();
    // Stays the first entry: renderTextos() falls back to index 0 when no category matches.
    categoria_->addItem(u"Sin categoría"_s, QString());
    for (const Categoria& c : catalogo_.categorias()) categoria_->addItem(c.nombre, c.idCategoria);
    categoria_->addItem(u"+ Añadir categoría"_s, u"__nueva__"_s);
    categoria_->setItemData(categoria_->count() - 1, estilo::acento(), Qt::ForegroundRole);

    // Prices.
    limpiar(precios_);
    const int filas = int(s.varianteDrafts.size());
    auto* cab = new QHBoxLayout;
    cab->addWidget(estilo::seccion(u"Precios"_s));
    if (filas >= 2) {
        auto* cuenta = new UiTexto(Formato::conteo(filas, u"precio"_s), UiEstilo::Rol::label);
        cab->addWidget(cuenta);
    }
    cab->addStretch();
    precios_->addLayout(cab);
    if (filas <= 1) {
        precios_->addWidget(new UiTexto(u"Precio *"_s, UiEstilo::Rol::label));
        auto* precio = new QLineEdit;
        // Carries the same name as the first price field of the layout with several rows, so
        // renderTextos() fills either one without knowing which was built.
        precio->setObjectName(u"precio_0"_s);
        precio->setPlaceholderText(u"$ 0.00"_s);
        precio->setValidator(new QRegularExpressionValidator(kDecimal, precio));
        connect(precio, &QLineEdit::textEdited, this, [this](const QString& t) { form_.setCampoVariante(0, Campo::precio, t); });
        precios_->addWidget(precio);
        precios_->addWidget(errorLabel(u"precioError_0"_s, this));
    } else {
        auto* h = new QHBoxLayout;
        auto* n = estilo::seccion(u"Nombre"_s);
        auto* p = estilo::seccion(u"Precio"_s);
        h->addWidget(n, 5);
        h->addWidget(p, 3);
        h->addSpacing(36);
        precios_->addLayout(h);
        // Each slot keeps its row number by value. That stays right because the row count is part
        // of the signature: adding or removing a row builds new fields with new numbers.
        for (int i = 0; i < filas; ++i) {
            auto* fila = new QGridLayout;
            auto* nombre = new QLineEdit;
            nombre->setObjectName(u"varianteNombre_"_s + QString::number(i));
            nombre->setPlaceholderText(i == 0 ? u"Precio base (Ej: Regular)"_s : u"Nombre (Ej: Grande, XL)"_s);
            nombre->setMinimumWidth(60);
            connect(nombre, &QLineEdit::textEdited, this, [this, i](const QString& t) { form_.setCampoVariante(i, Campo::nombre, t); });
            auto* precio = new QLineEdit;
            precio->setObjectName(u"precio_"_s + QString::number(i));
            precio->setPlaceholderText(u"$ Precio"_s);
            precio->setMinimumWidth(50);
            precio->setValidator(new QRegularExpressionValidator(kDecimal, precio));
            connect(precio, &QLineEdit::textEdited, this, [this, i](const QString& t) { form_.setCampoVariante(i, Campo::precio, t); });
            fila->addWidget(nombre, 0, 0);
            fila->addWidget(precio, 0, 1);
            fila->setColumnStretch(0, 5);
            fila->setColumnStretch(1, 3);
            // The first row is the base price and cannot be removed, so the form keeps at least
            // that one through this screen. The spacer in its place has the button's width of 32
            // and keeps the columns of all rows aligned.
            if (i > 0) {
                auto* quitar = new QToolButton;
                quitar->setObjectName(u"quitarPrecio_"_s + QString::number(i));
                estilo::icono(quitar, AppGlyphs::close(), 18);
                quitar->setToolTip(u"Quitar precio"_s);
                quitar->setFixedWidth(32);
                connect(quitar, &QToolButton::clicked, this, [this, i] { form_.eliminarPrecio(i); });
                fila->addWidget(quitar, 0, 2);
            } else {
                fila->addItem(new QSpacerItem(32, 1), 0, 2);
            }
            fila->addWidget(errorLabel(u"varianteNombreError_"_s + QString::number(i), this), 1, 0);
            fila->addWidget(errorLabel(u"precioError_"_s + QString::number(i), this), 1, 1);
            precios_->addLayout(fila);
        }
    }
    // More than one price is offered for products sold by the piece; with kg or lts the button is
    // missing. The unit is in the signature, so changing it brings the button back or takes it
    // away.
    if (s.unidadMedida == u"pza") {
        auto* agregar = new UiBoton(u"Agregar precio"_s, UiEstilo::Variante::tonal);
        agregar->setIcono(AppGlyphs::plus());
        agregar->setTamano(UiEstilo::Tamano::small);
        agregar->setObjectName(u"agregarPrecio"_s);
        connect(agregar, &QPushButton::clicked, this, [this] { form_.agregarPrecio(); });
        precios_->addWidget(agregar, 0, Qt::AlignLeft);
    }

    // Barcodes and stock, one line per price row.
    limpiar(barrasFilas_);
    limpiar(stockFilas_);
    // The switch is part of the loop condition: with barcodes off the cleared list simply stays
    // empty.
    for (int i = 0; i < filas && s.llevarCodBarras; ++i) {
        if (filas >= 2) {
            auto* cap = new QLabel(ProductoFormProvider::etiquetaVariante(s.varianteDrafts.at(i), i));
            // Named so that renderTextos() can update the caption while the variant's name is
            // being typed, which does not cause a rebuild.
            cap->setObjectName(u"barraCaption_"_s + QString::number(i));
            UiEstilo::rol(cap, UiEstilo::Rol::label);
            barrasFilas_->addWidget(cap);
        }
        auto* h = new QHBoxLayout;
        auto* sku = new QLineEdit;
        sku->setObjectName(u"sku_"_s + QString::number(i));
        sku->setPlaceholderText(u"Código de barras / SKU"_s);
        connect(sku, &QLineEdit::textEdited, this, [this, i](const QString& t) { form_.setCampoVariante(i, Campo::sku, t); });
        auto* escanear = new QToolButton;
        estilo::icono(escanear, AppGlyphs::barcode(), 20);
        escanear->setToolTip(u"Escanear"_s);
        connect(escanear, &QToolButton::clicked, this, [this, i] { (void)escanearSku(i); });
        auto* generar = new QToolButton;
        generar->setObjectName(u"generar_"_s + QString::number(i));
        estilo::icono(generar, AppGlyphs::sparkles(), 20, AppTheme::current().primary);
        generar->setToolTip(u"Generar código"_s);
        connect(generar, &QToolButton::clicked, this, [this, i] { form_.generarCodigo(i); });
        h->addWidget(sku, 1);
        h->addWidget(escanear);
        h->addWidget(generar);
        barrasFilas_->addLayout(h);
    }
    for (int i = 0; i < filas && s.llevarStock; ++i) {
        auto* h = new QHBoxLayout;
        if (filas >= 2) h->addWidget(new UiTexto(ProductoFormProvider::etiquetaVariante(s.varianteDrafts.at(i), i)), 1);
        else h->addWidget(new UiTexto(u"Stock disponible"_s), 1);
        auto* stock = new QLineEdit;
        stock->setObjectName(u"stock_"_s + QString::number(i));
        stock->setAlignment(Qt::AlignCenter);
        stock->setFixedWidth(110);
        stock->setValidator(new QRegularExpressionValidator(kDigitos, stock));
        connect(stock, &QLineEdit::textEdited, this, [this, i](const QString& t) { form_.setCampoVariante(i, Campo::stock, t); });
        h->addWidget(stock);
        stockFilas_->addLayout(h);
    }
}

// Copies the state into the existing widgets and creates no rows. Fields are found by name and
// number, so row 1 uses "precio_1" for its text and the error key "precio:1". Fields the current
// layout lacks come back as null, which the helpers accept.
void ProductoFormScreen::renderTextos() {
    const ProductoFormState& s = form_.state();
    ponerTexto(nombre_, s.nombre);
    UiEstilo::propiedad(nombre_, "error", s.errores.contains(u"nombre"_s));
    mostrarError(nombreError_, s.errores.value(u"nombre"_s));
    if (descripcion_->toPlainText() != s.descripcion) descripcion_->setPlainText(s.descripcion);

    // Index 0 is "Sin categoría". It also stands in for a category id that is not in the
    // catalogue's list; the id in the form's state is left unchanged.
    int indice = 0;
    for (int i = 0; i < categoria_->count(); ++i)
        if (s.idCategoria && categoria_->itemData(i).toString() == *s.idCategoria) indice = i;
    categoria_->setCurrentIndex(indice);
    // No stored mode counts as "general", so that button is marked for a service that never had
    // one set.
    for (QPushButton* b : modalidadBotones_)
        b->setChecked(b->property("valor").toString() == s.modalidadServicio.value_or(u"general"_s));
    // findData() gives -1 for a unit that is not in the list; qMax turns that into 0, the entry
    // for pieces.
    unidad_->setCurrentIndex(qMax(0, unidad_->findData(s.unidadMedida)));

    for (int i = 0; i < s.varianteDrafts.size(); ++i) {
        const VarianteDraft& v = s.varianteDrafts.at(i);
        const QString n = QString::number(i);
        ponerTexto(findChild<QLineEdit*>(u"varianteNombre_"_s + n), v.nombre);
        ponerTexto(findChild<QLineEdit*>(u"precio_"_s + n), v.precio);
        ponerTexto(findChild<QLineEdit*>(u"sku_"_s + n), v.sku);
        ponerTexto(findChild<QLineEdit*>(u"stock_"_s + n), v.stock);
        mostrarError(findChild<QLabel*>(u"precioError_"_s + n), s.errores.value(u"precio:"_s + n));
        mostrarError(findChild<QLabel*>(u"varianteNombreError_"_s + n), s.errores.value(u"nombreVariante:"_s + n));
        if (auto* cap = findChild<QLabel*>(u"barraCaption_"_s + n)) cap->setText(ProductoFormProvider::etiquetaVariante(v, i));
    }
    barrasSwitch_->setChecked(s.llevarCodBarras);
    stockSwitch_->setChecked(s.llevarStock);
    activo_->setChecked(s.activo);

    // Image tile: the picked file, else the stored address's cached copy, else the placeholder.
    QPixmap foto;
    // A file that cannot be loaded leaves foto null, and the tile then behaves as if nothing had
    // been picked.
    if (s.imagenSeleccionada) foto.load(*s.imagenSeleccionada);
    const QString guardada = s.imagenUrl.value_or(QString());
    if (!foto.isNull()) {
        imagen_->setToolButtonStyle(Qt::ToolButtonIconOnly);
        imagen_->setIconSize(QSize(76, 76));
        // Scaled until both sides are at least 76, keeping the proportions: a 400 x 200 picture
        // becomes 152 x 76.
        imagen_->setIcon(QIcon(foto.scaled(76, 76, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
        imagen_->setText(QString());
    } else {
        imagen_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        imagen_->setIconSize(QSize(26, 26));
        imagen_->setIcon(AppIcons::icon(AppGlyphs::camera(), AppTheme::current().mutedText, 26));
        imagen_->setText(u"Foto"_s);
    }
    // The overlay for the stored picture is created the first time there is an address and reused
    // after that. It covers the tile, so it must be hidden while a picked file is shown or no
    // address is left; the address is set again just when it differs.
    if (!guardada.isEmpty() && !imagenGuardada_) imagenGuardada_ = estilo::cubrirConImagen(imagen_, guardada, 14, 2);
    if (imagenGuardada_) {
        if (imagenGuardada_->imageUrl() != guardada) imagenGuardada_->setImageUrl(guardada);
        imagenGuardada_->setVisible(foto.isNull() && !guardada.isEmpty());
    }
}

// While an upload or a save runs the button is disabled and its text names the step, so a second
// click cannot start another save. The text changes the button's width, so it is resized and moved
// back to its corner each time.
void ProductoFormScreen::renderFab() {
    const ProductoFormStatus st = form_.state().status;
    const bool ocupado = st == ProductoFormStatus::uploading || st == ProductoFormStatus::saving;
    fab_->setEnabled(!ocupado);
    fab_->setIcono(ocupado ? AppGlyphs::clock() : AppGlyphs::check());
    fab_->setText(st == ProductoFormStatus::uploading ? u"Subiendo imagen…"_s
                  : st == ProductoFormStatus::saving  ? u"Guardando…"_s
                  : esEdicion_                        ? u"Guardar cambios"_s
                                                      : u"Crear producto"_s);
    fab_->adjustSize();
    fab_->move(width() - fab_->width() - 20, height() - fab_->height() - 20);
    fab_->raise();
}

// true tells the listener that the product was saved; the back button sends false.
void ProductoFormScreen::terminar() { emit cerrado(true); }

// Waits for the form to save and then reports the result. A failure can arrive in two ways, as an
// exception or as the error status, and both end in a message with the form still open.
QCoro::Task<> ProductoFormScreen::guardar() {
    QPointer<ProductoFormScreen> self(this);
    QString fallo;
    try {
        co_await form_.guardarProducto();
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return;
    const ProductoFormState& s = form_.state();
    if (!fallo.isEmpty()) {
        // The form's own message goes first; the exception text is used when that message is
        // missing or empty.
        estilo::mensajeError(this, u"Error: "_s + (s.errorMessage && !s.errorMessage->isEmpty() ? *s.errorMessage : fallo));
        co_return;
    }
    if (s.status == ProductoFormStatus::saved) {
        // Started without waiting, so the screen closes at once while the catalogue reloads.
        // Without a business id there is nothing to load and the step is skipped.
        if (!idNegocioPerfil_.isEmpty()) (void)catalogo_.cargarCatalogo(idNegocioPerfil_);
        terminar();
    } else if (s.status == ProductoFormStatus::error) {
        estilo::mensajeError(this, u"Error: "_s + s.errorMessage.value_or(QString()));
    }
}

QCoro::Task<> ProductoFormScreen::confirmarEliminar() {
    QPointer<ProductoFormScreen> self(this);
    const bool si = co_await estilo::confirmar(this, u"¿Eliminar producto?"_s, u"Esta acción no se puede deshacer."_s,
                                               u"Eliminar"_s);
    if (!self || !si) co_return;
    // Deleting here means saving the product as inactive through the same path as any other save,
    // which includes the other edits pending in the form.
    form_.toggleActivo(false);
    try {
        co_await form_.guardarProducto();
    } catch (...) {
    }
    if (!self) co_return;
    // The status decides whether the screen closes, not the mere return of the save.
    if (form_.state().status == ProductoFormStatus::saved) {
        if (!idNegocioPerfil_.isEmpty()) (void)catalogo_.cargarCatalogo(idNegocioPerfil_);
        terminar();
    }
}

// Switching on takes effect at once; switching off waits for the user's answer. The form is told
// after a yes, so an open question leaves the state as it was.
QCoro::Task<> ProductoFormScreen::cambiarActivo(bool activo) {
    QPointer<ProductoFormScreen> self(this);
    if (activo) {
        form_.toggleActivo(true);
        co_return;
    }
    // The click has already cleared the box, so it is ticked again until the answer comes.
    // setChecked() emits no clicked, so this does not start the question a second time.
    activo_->setChecked(true);
    const bool si = co_await estilo::confirmar(
        this, u"¿Desactivar producto?"_s,
        u"El producto dejará de estar disponible en el POS y no podrá ser vendido hasta que lo reactives."_s,
        u"Desactivar"_s);
    if (!self) co_return;
    if (si) form_.toggleActivo(false);
    else render();
}

QCoro::Task<> ProductoFormScreen::escanearSku(int indice) {
    QPointer<ProductoFormScreen> self(this);
    const std::optional<QString> codigo = co_await BarcodeScannerScreen::scan(this);
    // A cancelled scan or a blank code leaves the row's current code as it is.
    if (!self || !codigo || codigo->trimmed().isEmpty()) co_return;
    Haptics::light();
    form_.setCampoVariante(indice, Campo::sku, codigo->trimmed());
}

QCoro::Task<> ProductoFormScreen::elegirImagen() {
    QPointer<ProductoFormScreen> self(this);
    // popup() returns at once and the choice arrives later through the actions, so nothing is
    // waited for here. The menu deletes itself on closing, and the two actions, which belong to
    // it, go with it.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* galeria = menu->addAction(u"Elegir de la galería"_s);
    QAction* camara = menu->addAction(u"Tomar una foto"_s);
    connect(galeria, &QAction::triggered, this, [this] { (void)form_.pickImage(FuenteImagen::galeria); });
    connect(camara, &QAction::triggered, this, [this] { (void)form_.pickImage(FuenteImagen::camara); });
    menu->popup(imagen_->mapToGlobal(QPoint(0, imagen_->height())));
    co_return;
}
