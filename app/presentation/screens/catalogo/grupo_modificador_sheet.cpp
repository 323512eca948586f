/*
 * Edits a modifier group, with its name, label, selection limits and options, and leaves the
 * finished group in resultado_. The limits are held in min_ and max_ and the options as drafts in
 * opciones_, while the name, the label and the repetition flag stay in their widgets until
 * confirmar() reads them. The option rows are rebuilt from the drafts whenever a row is added,
 * removed or switched, and typing writes straight back into the drafts. confirmar() validates,
 * converts the drafts and returns true, upon which the dialog is accepted; it stores nothing
 * itself.
 */
#include "presentation/screens/catalogo/grupo_modificador_sheet.h"

#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_casilla.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/money.h"

#include <QtCore/QUuid>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

namespace {
QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Builds one minus/value/plus control and hands its three inner widgets back through the pointers,
// so the caller can connect the buttons and update the number. All three pointers must be valid.
// The object names are the given name plus a suffix: "min" gives minMenos, minValor and minMas.
QWidget* stepper(const QString& caption, QLabel** valor, QPushButton** menos, QPushButton** mas, const QString& nombre) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new UiTexto(caption, UiEstilo::Rol::label));
    const AppTheme& t = AppTheme::current();
    auto* caja = new UiSuperficie(t.surface, t.isDark() ? t.border : QColor::fromRgba(AppPalette::kSlate200), AppTokens::kRadiusM);
    auto* h = new QHBoxLayout(caja);
    h->setContentsMargins(4, 2, 4, 2);
    auto* botonMenos = new UiBoton(QString(), UiEstilo::Variante::text);
    botonMenos->setIcono(AppGlyphs::minus());
    botonMenos->setAccessibleName(u"Menos"_s);
    *menos = botonMenos;
    (*menos)->setObjectName(nombre + u"Menos"_s);
    auto* botonMas = new UiBoton(QString(), UiEstilo::Variante::text);
    botonMas->setIcono(AppGlyphs::plus());
    botonMas->setAccessibleName(u"Más"_s);
    *mas = botonMas;
    (*mas)->setObjectName(nombre + u"Mas"_s);
    *valor = new QLabel(u"0"_s);
    (*valor)->setObjectName(nombre + u"Valor"_s);
    (*valor)->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(*valor, AppTokens::kTextBody, QFont::Bold);
    for (QPushButton* b : {*menos, *mas}) {
        UiEstilo::compacto(b);
        b->setFixedSize(36, 32);
    }
    h->addWidget(*menos);
    h->addWidget(*valor, 1);
    h->addWidget(*mas);
    col->addWidget(caja);
    return w;
}
}  // namespace

// Reads a typed price, accepting a comma as the decimal sign: "12,50" becomes "12.50" and gives
// 12.5. Empty text, or text that is no number such as "1.2.3", gives 0. The validator on the field
// lets such text through, as it limits only the characters and not their order.
double GrupoModificadorSheet::leerPrecioOpcion(const QString& texto) {
    bool ok = false;
    // The argument is copied because replace() changes the string in place.
    const double v = QString(texto).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

GrupoModificadorSheet::GrupoModificadorSheet(std::optional<GrupoPersonalizacion> existente, QString idNegocio,
                                             QWidget* parent)
    : QDialog(parent), existente_(std::move(existente)), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"GrupoModificadorSheet"_s);
    setWindowTitle(existente_ ? u"Editar grupo"_s : u"Nuevo grupo"_s);
    UiEstilo::pagina(this);
    setMaximumWidth(560);
    resize(520, 640);

    auto* raiz = new QVBoxLayout(this);
    auto* asa = new QFrame;
    asa->setFixedSize(40, 4);
    UiEstilo::propiedad(asa, "sheetHandle", true);
    raiz->addWidget(asa, 0, Qt::AlignHCenter);
    auto* cab = new QHBoxLayout;
    auto* titulo = new QLabel(existente_ ? u"Editar grupo"_s : u"Nuevo grupo"_s);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    cab->addWidget(titulo, 1);
    auto* cerrar = new QToolButton;
    estilo::icono(cerrar, AppGlyphs::close());
    cerrar->setToolTip(u"Cerrar"_s);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    raiz->addLayout(cab);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* lienzo = new QWidget;
    auto* form = new QVBoxLayout(lienzo);
    form->addWidget(new UiTexto(u"Nombre del grupo *"_s, UiEstilo::Rol::label));
    nombre_ = new QLineEdit;
    nombre_->setObjectName(u"nombreGrupo"_s);
    nombre_->setPlaceholderText(u"Ej: Salsas, Extras, Tipo de pan…"_s);
    form->addWidget(nombre_);
    nombreError_ = new QLabel;
    nombreError_->setObjectName(u"nombreGrupoError"_s);
    UiEstilo::rol(nombreError_, UiEstilo::Rol::error);
    nombreError_->hide();
    form->addWidget(nombreError_);
    form->addWidget(new UiTexto(u"Etiqueta (opcional)"_s, UiEstilo::Rol::label));
    etiqueta_ = new QLineEdit;
    etiqueta_->setObjectName(u"etiqueta"_s);
    etiqueta_->setPlaceholderText(u"Ej: Elige 1 opción, Hasta 3…"_s);
    form->addWidget(etiqueta_);
    form->addWidget(estilo::seccion(u"Selección"_s));
    auto* steppers = new QHBoxLayout;
    steppers->addWidget(stepper(u"Mínimo"_s, &minValor_, &minMenos_, &minMas_, u"min"_s));
    steppers->addWidget(stepper(u"Máximo (0 = Sin límite)"_s, &maxValor_, &maxMenos_, &maxMas_, u"max"_s));
    form->addLayout(steppers);
    // The buttons ask for the neighbouring value and leave the range check to the setters.
    connect(minMenos_, &QPushButton::clicked, this, [this] { setMinimo(min_ - 1); });
    connect(minMas_, &QPushButton::clicked, this, [this] { setMinimo(min_ + 1); });
    connect(maxMenos_, &QPushButton::clicked, this, [this] { setMaximo(max_ - 1); });
    connect(maxMas_, &QPushButton::clicked, this, [this] { setMaximo(max_ + 1); });
    repeticion_ = new UiCasilla(u"Permitir repetición\nSe puede elegir la misma opción varias veces"_s);
    repeticion_->setObjectName(u"repeticion"_s);
    form->addWidget(repeticion_);
    auto* opc = new QHBoxLayout;
    opc->addWidget(estilo::seccion(u"Opciones"_s), 1);
    auto* agregar = new UiBoton(u"Agregar"_s, UiEstilo::Variante::text);
    agregar->setIcono(AppGlyphs::plus());
    agregar->setObjectName(u"agregarOpcion"_s);
    connect(agregar, &QPushButton::clicked, this, &GrupoModificadorSheet::agregarOpcion);
    opc->addWidget(agregar);
    form->addLayout(opc);
    filas_ = new QVBoxLayout;
    form->addLayout(filas_);
    form->addStretch();
    scroll->setWidget(lienzo);
    raiz->addWidget(scroll, 1);
    auto* guardar = new UiBoton(u"Guardar grupo"_s, UiEstilo::Variante::primary);
    guardar->setObjectName(u"guardarGrupo"_s);
    // The dialog closes only after resultado_ has been filled; a failed check leaves it open with
    // the input intact.
    connect(guardar, &QPushButton::clicked, this, [this] {
        if (confirmar()) accept();
    });
    raiz->addWidget(guardar);

    // Runs after the widgets exist and before the two render calls below, which then show the
    // loaded values.
    if (existente_) {
        nombre_->setText(existente_->nombre);
        etiqueta_->setText(existente_->etiquetaDistintiva.value_or(QString()));
        min_ = existente_->minSelecciones;
        max_ = existente_->maxSelecciones;
        repeticion_->setChecked(existente_->permitirRepeticion);
        // Each draft keeps the option's id, so that saving updates the option instead of creating
        // another. A price of 0 becomes empty text, which lets the placeholder show; 5 becomes
        // text with two decimals.
        for (const OpcionPersonalizacion& o : existente_->opciones)
            opciones_ << OpcionDraft{o.id, o.nombre,
                                     o.precioAdicional > 0 ? Money::fixed2(o.precioAdicional) : QString(),
                                     o.disponible};
    }
    // Needed for a new group too: it disables the minus buttons at 0 and shows the hint that there
    // are no options yet.
    renderLimites();
    renderOpciones();
}

// Keeps the minimum between 0 and the maximum. With a maximum of 3, asking for 4 gives 3; a
// maximum of 0 means no limit, so 99 is the cap.
void GrupoModificadorSheet::setMinimo(int v) {
    const int tope = max_ == 0 ? 99 : max_;
    min_ = std::clamp(v, 0, tope);
    renderLimites();
}

// Keeps the maximum between 0 and 99 and pulls the minimum down with it. With both at 4, lowering
// the maximum to 3 makes both 3. Going from 1 to 0 lifts the limit, and the minimum is then left
// alone.
void GrupoModificadorSheet::setMaximo(int v) {
    max_ = std::clamp(v, 0, 99);
    if (max_ > 0 && max_ < min_) min_ = max_;
    renderLimites();
}

// Shows both numbers and enables a button only where its step would change something. Both setters
// end here because each limit affects the other's buttons: raising the maximum can enable the
// minimum's plus.
void GrupoModificadorSheet::renderLimites() {
    minValor_->setText(QString::number(min_));
    maxValor_->setText(QString::number(max_));
    minMenos_->setEnabled(min_ > 0);
    minMas_->setEnabled(min_ < (max_ == 0 ? 99 : max_));
    maxMenos_->setEnabled(max_ > 0);
    maxMas_->setEnabled(max_ < 99);
}

// Adds an empty draft, whose missing id makes confirmar() create one. The rows already typed in
// survive the rebuild because their text is in opciones_.
void GrupoModificadorSheet::agregarOpcion() {
    opciones_ << OpcionDraft{};
    renderOpciones();
}

// Rebuilds all rows from opciones_. The slots of a row hold its index, so any insertion or removal
// must be followed by this call; otherwise the rows would edit the wrong draft or reach past the
// end of the list.
void GrupoModificadorSheet::renderOpciones() {
    while (QLayoutItem* it = filas_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->setObjectName(QString());
            w->hide();
            // Deferred, because the rebuild is often started by a button inside the row being
            // removed. Hiding the row at once keeps its outdated index from being clicked in the
            // meantime.
            w->deleteLater();
        }
        delete it;
    }
    if (opciones_.isEmpty()) {
        filas_->addWidget(new UiEstadoVacio(AppGlyphs::list(), u"Agrega al menos una opción"_s));
        return;
    }
    for (int i = 0; i < opciones_.size(); ++i) {
        const OpcionDraft& o = opciones_.at(i);
        auto* fila = new QWidget;
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        auto* estado = new UiBoton(o.activo ? u"Activo"_s : u"Agotado"_s,
                                   o.activo ? UiEstilo::Variante::secondary : UiEstilo::Variante::danger);
        if (o.activo) estado->setIcono(AppGlyphs::check());
        estado->setTamano(UiEstilo::Tamano::small);
        estado->setObjectName(u"estadoOpcion_"_s + QString::number(i));
        estado->setToolTip(o.activo ? u"Disponible (Toca para marcar agotado)"_s : u"Agotado (Toca para activar)"_s);
        // A rebuild is needed here because the button's text, colour and icon and the struck-out
        // name all depend on the flag.
        connect(estado, &QPushButton::clicked, this, [this, i] {
            opciones_[i].activo = !opciones_[i].activo;
            renderOpciones();
        });
        auto* nombre = new QLineEdit(o.nombre);
        nombre->setObjectName(u"opcionNombre_"_s + QString::number(i));
        nombre->setPlaceholderText(u"Opción — Ej: Extra queso"_s);
        if (!o.activo) {
            QFont tachado = nombre->font();
            tachado.setStrikeOut(true);
            nombre->setFont(tachado);
        }
        // Stores each keystroke without a rebuild, which would replace the field and lose the
        // focus and cursor. textEdited is emitted for the user's typing only, not for text set by
        // code.
        connect(nombre, &QLineEdit::textEdited, this, [this, i](const QString& t) { opciones_[i].nombre = t; });
        auto* precio = new QLineEdit(o.precio);
        precio->setObjectName(u"opcionPrecio_"_s + QString::number(i));
        precio->setPlaceholderText(u"+Precio 0.00"_s);
        precio->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), precio));
        connect(precio, &QLineEdit::textEdited, this, [this, i](const QString& t) { opciones_[i].precio = t; });
        auto* quitar = new QToolButton;
        estilo::icono(quitar, AppGlyphs::close(), 18);
        quitar->setToolTip(u"Quitar opción"_s);
        // Removing row 1 of 0, 1 and 2 moves the last draft to index 1; the rebuild then gives its
        // row the matching index.
        connect(quitar, &QToolButton::clicked, this, [this, i] {
            opciones_.removeAt(i);
            renderOpciones();
        });
        h->addWidget(estado);
        h->addWidget(nombre, 5);
        h->addWidget(precio, 3);
        h->addWidget(quitar);
        filas_->addWidget(fila);
    }
}

// Checks the input in order and stops at the first problem, so resultado_ is written only when
// everything passed. A missing name is marked beside its field, while the option problems use a
// message.
bool GrupoModificadorSheet::confirmar() {
    const QString nombre = nombre_->text().trimmed();
    nombreError_->setText(u"Ingresa un nombre"_s);
    nombreError_->setVisible(nombre.isEmpty());
    if (nombre.isEmpty()) return false;
    if (opciones_.isEmpty()) {
        estilo::mensajeError(this, u"Agrega al menos una opción"_s);
        return false;
    }
    // A row added and left blank blocks the save; it has to be named or removed.
    for (const OpcionDraft& o : opciones_) {
        if (o.nombre.trimmed().isEmpty()) {
            estilo::mensajeError(this, u"Completa el nombre de cada opción"_s);
            return false;
        }
    }
    GrupoPersonalizacion g;
    // The group's id is settled before the options are built, since each of them refers to it
    // through idGrupo.
    g.id = existente_ && !existente_->id.isEmpty() ? existente_->id : uuid();
    g.idNegocio = idNegocio_;
    g.nombre = nombre;
    const QString etiqueta = etiqueta_->text().trimmed();
    // An empty label stays unset instead of being stored as an empty string; the constructor shows
    // both the same way.
    if (!etiqueta.isEmpty()) g.etiquetaDistintiva = etiqueta;
    g.minSelecciones = min_;
    g.maxSelecciones = max_;
    g.permitirRepeticion = repeticion_->isChecked();
    g.activo = true;
    for (const OpcionDraft& o : opciones_) {
        OpcionPersonalizacion op;
        // Options loaded from the existing group keep their id, and rows added here receive a new
        // one. The list order is the order of the rows.
        op.id = o.idOpcion.isEmpty() ? uuid() : o.idOpcion;
        op.idGrupo = g.id;
        op.nombre = o.nombre.trimmed();
        op.precioAdicional = leerPrecioOpcion(o.precio);
        op.disponible = o.activo;
        g.opciones << op;
    }
    resultado_ = g;
    return true;
}
