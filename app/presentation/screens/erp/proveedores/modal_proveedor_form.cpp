/*
 * Shows the form that creates or changes a supplier and hands the saved one back to the caller.
 * Whether original_ holds a value decides between editing and creating, in the texts as well as in
 * the saving. The chosen colour and icon live in color_ and icono_, and pintarEleccion redraws the
 * preview and the buttons from them. guardar checks the name, awaits the provider, stores
 * resultado_ and finishes with code 1; show awaits that code and then reads the result. Closing
 * with another code gives the caller nothing.
 */
#include "presentation/screens/erp/proveedores/modal_proveedor_form.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "domain/entities/proveedor_paleta.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/floating_messages.h"

#include <QtWidgets/QScrollBar>

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_muestra_color.h"

using namespace Qt::StringLiterals;

namespace {

// Adding the field to the layout makes the new wrapper its parent, so the parent it was created
// with is only temporary. The wrapper is returned so that the caller can place it in the grid or
// append to its layout, as the name column does with its error label.
QWidget* conEtiqueta(const QString& etiqueta, QWidget* campo, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* e = new QLabel(etiqueta, w);
    UiEstilo::rol(e, UiEstilo::Rol::label);
    l->addWidget(e);
    l->addWidget(campo);
    return w;
}

// An absent value opens as empty text, which lets the placeholder show.
QLineEdit* campo(const QString& nombre, const QString& pista, const std::optional<QString>& valor, QWidget* parent) {
    auto* c = new QLineEdit(valor.value_or(QString()), parent);
    c->setObjectName(nombre);
    c->setPlaceholderText(pista);
    return c;
}

// Turns blank input into no value, so an optional field is stored either with real text or not at
// all: "   " gives none and " 55 " gives "55".
std::optional<QString> opcional(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

// The pattern is compiled once and must cover the whole trimmed text, so "1.5", "12 días" and "+5"
// all give 0. A number too large for an int passes the pattern, but toInt then returns 0 as well.
int ModalProveedorForm::diasDeTexto(const QString& texto) {
    static const QRegularExpression entero(u"^-?\\d+$"_s);
    const QString t = texto.trimmed();
    return entero.match(t).hasMatch() ? t.toInt() : 0;
}

// The parameter is moved into original_, so the body must read original_ from here on.
ModalProveedorForm::ModalProveedorForm(ProveedoresProvider& proveedores, ProfileProvider& perfil,
                                       std::optional<Proveedor> proveedor, QWidget* parent)
    : AdaptiveContent(parent), proveedores_(proveedores), perfil_(perfil), original_(std::move(proveedor)) {
    setObjectName(u"ModalProveedorForm"_s);
    // Editing starts from the supplier's own colour and icon, even if the palette does not offer
    // them; then no button is marked and the stored value is kept until another is picked.
    color_ = original_ ? original_->color : ProveedorPaleta::colorInicial();
    icono_ = original_ ? original_->icono : u"truck"_s;
    // The same 650 as in sizeHint: the form stops growing there and the fields scroll, while the
    // title and the save button stay outside the scroll area.
    setMaximumHeight(650);
    UiEstilo::pagina(this);
    UiEstilo::temaOscuro(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 16);
    raiz->setSpacing(12);

    auto* cabeza = new QHBoxLayout;
    auto* icono = new QLabel(this);
    icono->setPixmap(ErpIconHelper::pixmap({ErpIconHelper::kProveedores}, QColor(AppPalette::kCyan400), 22,
                                           devicePixelRatioF()));
    cabeza->addWidget(icono);
    auto* titulo = new QLabel(original_ ? u"Editar Proveedor"_s : u"Nuevo Proveedor"_s, this);
    titulo->setObjectName(u"titulo"_s);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    cabeza->addWidget(titulo, 1);
    auto* cerrar = new QToolButton(this);
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 18));
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAccessibleName(u"Cerrar"_s);
    // Any code other than 1 makes show return no supplier, so closing discards what was typed.
    connect(cerrar, &QToolButton::clicked, this, [this] { finish(0); });
    cabeza->addWidget(cerrar);
    raiz->addLayout(cabeza);

    auto* scroll = new QScrollArea(this);
    // The body follows the width of the scroll area, which matters because the horizontal bar is
    // switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setObjectName(u"cuerpo"_s);
    auto* rejilla = new QGridLayout(cuerpo);
    rejilla->setContentsMargins(0, 0, 4, 0);
    rejilla->setHorizontalSpacing(10);
    rejilla->setVerticalSpacing(10);
    const std::optional<Proveedor>& p = original_;
    // The name is a plain string, unlike the optional fields after it, so it is wrapped to fit
    // campo.
    nombre_ = campo(u"nombre"_s, u"Ej. Carnes Selectas, Distribuidora del Valle"_s, p ? std::optional(p->nombre) : std::nullopt, cuerpo);
    auto* nombreCol = conEtiqueta(u"Nombre Comercial / Razón Social *"_s, nombre_, cuerpo);
    errorNombre_ = new QLabel(u"Ingresa el nombre del proveedor"_s, nombreCol);
    errorNombre_->setObjectName(u"errorNombre"_s);
    UiEstilo::rol(errorNombre_, UiEstilo::Rol::error);
    errorNombre_->hide();
    nombreCol->layout()->addWidget(errorNombre_);
    // The error goes away with the first change to the text; guardar tests the name again on the
    // next attempt.
    connect(nombre_, &QLineEdit::textChanged, errorNombre_, &QLabel::hide);
    rejilla->addWidget(nombreCol, 0, 0, 1, 3);
    contacto_ = campo(u"contacto"_s, u"Nombre de persona"_s, p ? p->contactoNombre : std::nullopt, cuerpo);
    telefono_ = campo(u"telefono"_s, u"Ej. 5512345678"_s, p ? p->telefono : std::nullopt, cuerpo);
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    rejilla->addWidget(conEtiqueta(u"Contacto Directo"_s, contacto_, cuerpo), 1, 0);
    rejilla->addWidget(conEtiqueta(u"Teléfono / WhatsApp"_s, telefono_, cuerpo), 1, 1, 1, 2);
    // The at sign joined apart: in this file an at sign inside a text reads as a palette name.
    email_ = campo(u"email"_s, u"ventas"_s + QChar(0x40) + u"proveedor.com"_s, p ? p->email : std::nullopt, cuerpo);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    rfc_ = campo(u"rfc"_s, u"RFC Facturación"_s, p ? p->rfc : std::nullopt, cuerpo);
    rfc_->setInputMethodHints(Qt::ImhUppercaseOnly);
    rejilla->addWidget(conEtiqueta(u"Correo Electrónico"_s, email_, cuerpo), 2, 0);
    rejilla->addWidget(conEtiqueta(u"RFC / Datos Fiscales"_s, rfc_, cuerpo), 2, 1, 1, 2);
    direccion_ = campo(u"direccion"_s, u"Calle, número, colonia..."_s, p ? p->direccion : std::nullopt, cuerpo);
    // A new supplier starts at "0" days, as does one paid on the spot.
    dias_ = campo(u"diasCredito"_s, u"0"_s, QString::number(p ? p->diasCredito : 0), cuerpo);
    // Input hints only steer an on-screen keyboard and reject nothing, so letters can still arrive
    // here and diasDeTexto has to cope with them.
    dias_->setInputMethodHints(Qt::ImhDigitsOnly);
    rejilla->addWidget(conEtiqueta(u"Dirección / Bodega"_s, direccion_, cuerpo), 3, 0, 1, 2);
    rejilla->addWidget(conEtiqueta(u"Días Crédito"_s, dias_, cuerpo), 3, 2);
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    rejilla->setColumnStretch(2, 1);
    notas_ = new QPlainTextEdit(p ? p->notas.value_or(QString()) : QString(), cuerpo);
    notas_->setObjectName(u"notas"_s);
    notas_->setPlaceholderText(u"Días de visita, monto mínimo de pedido, etc."_s);
    notas_->setFixedHeight(64);
    rejilla->addWidget(conEtiqueta(u"Notas / Condiciones Comerciales"_s, notas_, cuerpo), 4, 0, 1, 3);

    rejilla->addWidget(UiEstilo::divisor(cuerpo), 5, 0, 1, 3);

    auto* fila = new QHBoxLayout;
    // Created without a symbol; pintarEleccion gives it symbol, colour and disc at the end of the
    // constructor.
    vista_ = new UiIcono(QString(), 24, cuerpo);
    vista_->setObjectName(u"vista"_s);
    fila->addWidget(vista_);
    auto* textos = new QVBoxLayout;
    auto* t1 = new QLabel(u"Categoría ERP Automática"_s, cuerpo);
    UiEstilo::rol(t1, UiEstilo::Rol::subtitle);
    auto* t2 = new QLabel(u"Color e ícono representativo en Home y Gastos"_s, cuerpo);
    t2->setWordWrap(true);
    UiEstilo::rol(t2, UiEstilo::Rol::caption);
    textos->addWidget(t1);
    textos->addWidget(t2);
    fila->addLayout(textos, 1);
    rejilla->addLayout(fila, 6, 0, 1, 3);

    auto* etiquetaColor = new QLabel(u"Color de Categoría"_s, cuerpo);
    UiEstilo::rol(etiquetaColor, UiEstilo::Rol::label);
    rejilla->addWidget(etiquetaColor, 7, 0, 1, 3);
    auto* caja = new QWidget(cuerpo);
    auto* flujo = new FlowLayout(caja, 8, 8);
    // Each swatch carries its palette text in the "valor" property, which pintarEleccion compares
    // with color_. The object name drops the first character, so "#AABBCC" would become
    // "color_AABBCC". The click handler keeps its own copy of c.
    for (const QString& c : ProveedorPaleta::colores()) {
        auto* b = new UiMuestraColor(ErpIconHelper::parseColor(c), 34, caja);
        b->setObjectName(u"color_"_s + c.mid(1));
        b->setProperty("valor", c);
        connect(b, &QPushButton::clicked, this, [this, c] { elegirColor(c); });
        flujo->addWidget(b);
        // Only UiMuestraColor objects go into this list of plain buttons; pintarEleccion relies on
        // that when it casts them back.
        colores_ << b;
    }
    rejilla->addWidget(caja, 8, 0, 1, 3);
    auto* etiquetaIcono = new QLabel(u"Ícono de Proveedor"_s, cuerpo);
    UiEstilo::rol(etiquetaIcono, UiEstilo::Rol::label);
    rejilla->addWidget(etiquetaIcono, 9, 0, 1, 3);
    auto* cajaIconos = new QWidget(cuerpo);
    auto* flujoIconos = new FlowLayout(cajaIconos, 8, 8);
    // Works like the colours, with the icon key in "valor". The buttons get no icon here, because
    // its colour depends on the choice and is set in pintarEleccion.
    for (const QString& clave : ProveedorPaleta::iconos()) {
        auto* b = new QPushButton(cajaIconos);
        b->setObjectName(u"icono_"_s + clave);
        b->setFixedSize(42, 42);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("valor", clave);
        b->setIconSize(QSize(20, 20));
        UiEstilo::compacto(b);
        connect(b, &QPushButton::clicked, this, [this, clave] { elegirIcono(clave); });
        flujoIconos->addWidget(b);
        iconos_ << b;
    }
    rejilla->addWidget(cajaIconos, 10, 0, 1, 3);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll, 1);

    guardar_ = new UiBoton(original_ ? u"Actualizar Proveedor"_s : u"Guardar Proveedor"_s, UiEstilo::Variante::primary, this);
    guardar_->setObjectName(u"guardar"_s);
    guardar_->setMinimumHeight(46);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    raiz->addWidget(guardar_);
    // Has to come last, as it touches the preview and both button lists, which must exist and be
    // filled by now.
    pintarEleccion();
}

QSize ModalProveedorForm::sizeHint() const { return {520, 650}; }

// Changes just the form's own state; the supplier is not touched until guardar runs.
void ModalProveedorForm::elegirColor(const QString& color) {
    color_ = color;
    pintarEleccion();
}

void ModalProveedorForm::elegirIcono(const QString& icono) {
    icono_ = icono;
    pintarEleccion();
}

// Redraws everything that depends on color_ and icono_, so it must follow each change to either.
// It can be repeated freely, because it derives the whole look from those two values.
void ModalProveedorForm::pintarEleccion() {
    const QColor color = ErpIconHelper::parseColor(color_);
    QColor tinte = color;
    // The disc behind the icon uses the same colour at a quarter of full opacity, so the icon
    // stands out on it.
    tinte.setAlphaF(0.25);
    vista_->setSimbolo(ErpIconHelper::getIcon(icono_).texto());
    vista_->setColor(color);
    vista_->setDisco(tinte, 48);
    for (QPushButton* b : colores_) {
        const QString valor = b->property("valor").toString();
        // Letter case is ignored so that a stored "#aabbcc" still marks the swatch "#AABBCC". Icon
        // keys below are compared exactly.
        const bool elegido = valor.compare(color_, Qt::CaseInsensitive) == 0;
        static_cast<UiMuestraColor*>(b)->setElegida(elegido);
        b->setProperty("elegido", elegido);
    }
    for (QPushButton* b : iconos_) {
        const QString clave = b->property("valor").toString();
        const bool elegido = clave == icono_;
        // The icon is drawn anew because its colour is part of the picture: white on the chosen
        // button, grey on the others.
        b->setIcon(ErpIconHelper::icon(ErpIconHelper::getIcon(clave),
                                       QColor(elegido ? AppPalette::kWhite : AppPalette::kSlate300), 20));
        UiEstilo::variante(b, elegido ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    }
}

// A coroutine that returns to the event loop while the provider works, so the form stays live and
// may be clicked again or closed in between. guardando_ turns away a second save during that wait.
QCoro::Task<> ModalProveedorForm::guardar() {
    if (guardando_) co_return;
    // The name is the one required field. This exit comes before guardando_ is set, so nothing has
    // to be undone.
    if (nombre_->text().trimmed().isEmpty()) {
        errorNombre_->show();
        co_return;
    }
    errorNombre_->hide();
    // Taken before the wait, to tell afterwards whether the form still exists.
    QPointer<ModalProveedorForm> self(this);
    guardando_ = true;
    static_cast<UiBoton*>(guardar_)->setOcupado(true);
    const std::optional<UserProfile>& perfil = perfil_.profile();
    // Without a profile or a business the id is an empty string; it is used only when creating.
    const QString idNegocio = perfil ? perfil->idNegocio.value_or(QString()) : QString();
    std::optional<Proveedor> resultado;
    if (!original_) {
        ProveedoresRepository::NuevoProveedor n;
        n.idNegocio = idNegocio;
        n.nombre = nombre_->text().trimmed();
        n.telefono = opcional(telefono_->text());
        n.contactoNombre = opcional(contacto_->text());
        n.email = opcional(email_->text());
        n.direccion = opcional(direccion_->text());
        n.rfc = opcional(rfc_->text());
        n.diasCredito = diasDeTexto(dias_->text());
        n.notas = opcional(notas_->toPlainText());
        n.color = color_;
        n.icono = icono_;
        // n is not needed after this call, so it is moved. An empty result means that the save
        // failed.
        resultado = co_await proveedores_.crear(std::move(n));
    } else {
        // An emptied field is cleared (sent as null), not kept.
        Proveedor p = *original_;
        // Working on a copy keeps the id and whatever else the form does not show, and leaves
        // original_ as it was if the save fails.
        p.nombre = nombre_->text().trimmed();
        p.contactoNombre = opcional(contacto_->text());
        p.telefono = opcional(telefono_->text());
        p.email = opcional(email_->text());
        p.direccion = opcional(direccion_->text());
        p.rfc = opcional(rfc_->text());
        p.diasCredito = diasDeTexto(dias_->text());
        p.notas = opcional(notas_->toPlainText());
        p.color = color_;
        p.icono = icono_;
        // p is passed without a move because it becomes the result once the provider reports
        // success; on false resultado stays empty.
        if (co_await proveedores_.actualizar(p)) resultado = p;
    }
    // The form may have been destroyed during the wait. This test has to precede any use of a
    // member, since even proveedores_ is reached through the form.
    if (!self) co_return;
    // Reset on success and failure alike, so after an error the button works again and the fields
    // still hold their text.
    guardando_ = false;
    static_cast<UiBoton*>(guardar_)->setOcupado(false);
    if (!resultado) {
        FloatingMessages::error(u"Error: "_s + proveedores_.errorMessage().value_or(u"No se pudo guardar"_s));
        co_return;
    }
    FloatingMessages::success(original_ ? u"Proveedor actualizado."_s : u"Proveedor creado correctamente."_s);
    // Must be set before finish(1), because show reads it once the form has finished.
    resultado_ = resultado;
    finish(1);
}

// The form keeps references to both providers, so they have to outlive the wait. The form itself
// is created without a parent and handed to presentAdaptive.
QCoro::Task<std::optional<Proveedor>> ModalProveedorForm::show(QWidget* context, ProveedoresProvider& proveedores,
                                                               ProfileProvider& perfil,
                                                               std::optional<Proveedor> proveedor) {
    auto* form = new ModalProveedorForm(proveedores, perfil, std::move(proveedor));
    // The form can be gone by the time the wait ends, so its result is read only through this
    // guard.
    QPointer<ModalProveedorForm> guard(form);
    AdaptiveOptions opciones;
    // Equal to the width in sizeHint.
    opciones.dialogMaxWidth = 520;
    opciones.sheetMaxFactor = 1.0;
    const int codigo = co_await presentAdaptive(context, form, opciones);
    // Both conditions are needed: code 1 says that a supplier was saved, the guard that the form
    // is still there to be read. The caller gets a copy.
    if (codigo != 1 || !guard) co_return std::nullopt;
    co_return guard->resultado();
}
