/*
 * Builds a form over copies of a product's variants and modifier groups and hands the result to
 * the provider as one new product. Row fields write each keystroke into the copies, while name,
 * description and base price are read from their widgets only on saving. Adding or removing a row
 * changes a copy first and then rebuilds that whole section from it, because the row handlers hold
 * list indexes. Each rebuild ends by fitting the scrolling body to its new content.
 */
#include "presentation/screens/auth/dialogo_editar_producto_menu.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/auth/menu_onboarding_provider.h"
#include "presentation/screens/auth/auth_widgets.h"

namespace {

// The body's narrowest width: the dialog then fits a phone's window.
constexpr int kAnchoMinimoCuerpo = 280;

// Empties a section before it is rebuilt. The call may come from the click of a button inside the
// box, so the widgets are deleted later, once that click has been handled; hiding them now keeps
// them from showing beside the new rows.
void vaciar(QWidget* box) {
    for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->deleteLater();
    }
    // Deleting a layout item frees only the wrapper around a widget, not the widget itself, which
    // was dealt with above. The layout stays installed for the next rebuild.
    if (QLayout* l = box->layout()) {
        while (QLayoutItem* item = l->takeAt(0)) delete item;
    }
}

QToolButton* botonQuitar(QWidget* parent, const QString& nombre) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setIcon(AppIcons::icon(AppIcons::close(), QColor::fromRgba(AppTheme::kDanger), 16));
    b->setToolTip(QStringLiteral("Quitar"));
    b->setAutoRaise(true);
    return b;
}

QToolButton* botonAgregar(QWidget* parent, const QString& nombre) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setText(QStringLiteral("+"));
    b->setToolTip(QStringLiteral("Agregar"));
    b->setFont(AppTheme::current().font(18, QFont::Bold));
    b->setAutoRaise(true);
    return b;
}

QLabel* seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(15, QFont::DemiBold));
    l->setWordWrap(true);
    return l;
}

// The input hint only suggests a keyboard and does not restrict the text, so whatever is typed has
// to go through leerNumero().
QLineEdit* campoNumero(const QString& texto, int ancho, const QString& pista, QWidget* parent) {
    auto* e = new QLineEdit(texto, parent);
    e->setFixedWidth(ancho);
    e->setPlaceholderText(pista);
    e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return e;
}

}  // namespace

// On a phone the dialog keeps within the window, leaving a margin on each side.
QSize DialogoEditarProductoMenu::sizeHint() const {
    QSize s = QDialog::sizeHint();
    // With a parent window 400 wide the dialog asks for at most 400 less two margins, but never
    // for less than its own minimum. Without a parent the plain hint stands.
    if (const QWidget* w = parentWidget() ? parentWidget()->window() : nullptr; w && w->width() > 0)
        s.setWidth(qMin(s.width(), qMax(minimumSizeHint().width(), w->width() - 2 * AppTokens::kSpaceL)));
    return s;
}

std::optional<double> DialogoEditarProductoMenu::leerNumero(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = texto.trimmed();
    if (!numero.match(t).hasMatch()) return std::nullopt;
    return t.toDouble();
}

// Whole values below 1e15 in size get one decimal. Others use up to 15 significant digits, which
// hides binary rounding: 0.1 + 0.2 shows as "0.3".
QString DialogoEditarProductoMenu::mostrarNumero(double valor) {
    if (valor == std::floor(valor) && std::abs(valor) < 1e15) return QString::number(valor, 'f', 1);
    return QString::number(valor, 'g', 15);
}

// The working lists are copied from original_, not from the parameter, which has been moved from
// by then. This relies on original_ being declared before them in the class, since members are
// initialised in declaration order.
DialogoEditarProductoMenu::DialogoEditarProductoMenu(MenuOnboardingProvider& menu, int categoria, int producto,
                                                     ProductoExtraido original, QWidget* parent)
    : QDialog(parent),
      menu_(menu),
      categoria_(categoria),
      producto_(producto),
      original_(std::move(original)),
      variantes_(original_.variantes),
      grupos_(original_.modificadores) {
    setObjectName(QStringLiteral("dialogoEditarProductoMenu"));
    setWindowTitle(QStringLiteral("Editar: ") + original_.nombre);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 14);
    v->setSpacing(12);
    auto* titulo = new QLabel(QStringLiteral("Editar: ") + original_.nombre, this);
    titulo->setProperty("role", QStringLiteral("title"));
    titulo->setWordWrap(true);
    v->addWidget(titulo);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumSize(540, 500);
    scroll->setMinimumWidth(kAnchoMinimoCuerpo);
    // The body is resized to the width of the viewport, so long texts wrap and no sideways
    // scrolling is offered.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    cuerpo_ = cuerpo;
    scroll_ = scroll;
    auto* c = new QVBoxLayout(cuerpo);
    c->setContentsMargins(0, 0, 8, 0);
    c->setSpacing(8);
    const auto etiqueta = [&](const QString& t) {
        auto* l = new QLabel(t, cuerpo);
        l->setProperty("role", QStringLiteral("muted"));
        c->addWidget(l);
    };
    etiqueta(QStringLiteral("Nombre del Producto"));
    nombre_ = new QLineEdit(original_.nombre, cuerpo);
    nombre_->setObjectName(QStringLiteral("campoNombreProducto"));
    c->addWidget(nombre_);
    etiqueta(QStringLiteral("Descripción"));
    descripcion_ = new QPlainTextEdit(original_.descripcion.value_or(QString()), cuerpo);
    descripcion_->setObjectName(QStringLiteral("campoDescripcionProducto"));
    // Room for two lines of text plus 18 pixels: a line spacing of 17 gives 52.
    descripcion_->setFixedHeight(QFontMetrics(descripcion_->font()).lineSpacing() * 2 + 18);
    c->addWidget(descripcion_);
    etiqueta(QStringLiteral("Precio Base"));
    precio_ = new QLineEdit(mostrarNumero(original_.precioBase), cuerpo);
    precio_->setObjectName(QStringLiteral("campoPrecioBase"));
    precio_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    c->addWidget(precio_);

    auto* filaVar = new QHBoxLayout;
    filaVar->addWidget(seccion(QStringLiteral("Variantes / Tamaños"), cuerpo), 1);
    auto* addVar = botonAgregar(cuerpo, QStringLiteral("agregarVariante"));
    filaVar->addWidget(addVar);
    c->addSpacing(6);
    c->addLayout(filaVar);
    variantesBox_ = new QWidget(cuerpo);
    auto* vl = new QVBoxLayout(variantesBox_);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(6);
    c->addWidget(variantesBox_);

    auto* filaGr = new QHBoxLayout;
    filaGr->addWidget(seccion(QStringLiteral("Grupos de Modificadores"), cuerpo), 1);
    auto* addGr = botonAgregar(cuerpo, QStringLiteral("agregarGrupo"));
    filaGr->addWidget(addGr);
    c->addSpacing(6);
    c->addLayout(filaGr);
    gruposBox_ = new QWidget(cuerpo);
    auto* gl = new QVBoxLayout(gruposBox_);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(8);
    c->addWidget(gruposBox_);
    c->addStretch(1);
    scroll->setWidget(cuerpo);
    v->addWidget(scroll, 1);

    auto* guardarBtn = AuthWidgets::filaCancelarGuardar(this, v);

    connect(addVar, &QToolButton::clicked, this, &DialogoEditarProductoMenu::agregarVariante);
    connect(addGr, &QToolButton::clicked, this, &DialogoEditarProductoMenu::agregarGrupo);
    connect(guardarBtn, &QPushButton::clicked, this, &DialogoEditarProductoMenu::guardar);
    // The sections are drawn last because both calls end in ajustarAlto(), which needs cuerpo_,
    // scroll_ and the finished layout.
    renderVariantes();
    renderGrupos();
}

// The body never shrinks below its content: the scroll area scrolls it instead,
// and shows up to 500 pixels of it.
void DialogoEditarProductoMenu::ajustarAlto() {
    // Wrapped labels make the height depend on the width, so the layout is asked for its height at
    // the current width, taken as at least 280. It answers -1 when nothing in it depends on width,
    // and the size hint is used instead. Content 320 high gives a scroll area at least 320 high;
    // content 900 high gives 500 and the rest scrolls.
    const int alto = cuerpo_->layout()->heightForWidth(std::max(kAnchoMinimoCuerpo, scroll_->viewport()->width()));
    const int h = alto > 0 ? alto : cuerpo_->layout()->sizeHint().height();
    cuerpo_->setMinimumHeight(h);
    scroll_->setMinimumHeight(std::min(500, h));
}

// Redraws all variant rows from variantes_. The cast holds because the constructor gave the box a
// QVBoxLayout.
void DialogoEditarProductoMenu::renderVariantes() {
    vaciar(variantesBox_);
    auto* l = static_cast<QVBoxLayout*>(variantesBox_->layout());
    if (variantes_.isEmpty()) {
        auto* vacio = new QLabel(QStringLiteral("Este producto no tiene variantes (se cobra precio base)."), variantesBox_);
        vacio->setProperty("role", QStringLiteral("muted"));
        vacio->setWordWrap(true);
        l->addWidget(vacio);
        ajustarAlto();
        return;
    }
    for (int i = 0; i < variantes_.size(); ++i) {
        auto* fila = new QWidget(variantesBox_);
        fila->setObjectName(QStringLiteral("variante_%1").arg(i));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        auto* nombre = new QLineEdit(variantes_[i].nombre, fila);
        nombre->setPlaceholderText(QStringLiteral("Nombre"));
        nombre->setObjectName(QStringLiteral("nombreVariante"));
        auto* precio = campoNumero(mostrarNumero(variantes_[i].precio), 80, QStringLiteral("Precio"), fila);
        precio->setObjectName(QStringLiteral("precioVariante"));
        auto* quitar = botonQuitar(fila, QStringLiteral("quitarVariante"));
        h->addWidget(nombre, 1);
        h->addWidget(precio);
        h->addWidget(quitar);
        l->addWidget(fila);
        // textEdited fires only for the user's own edits. The list is updated without a rebuild,
        // so the field keeps its focus and cursor while typing.
        connect(nombre, &QLineEdit::textEdited, this, [this, i](const QString& t) { variantes_[i].nombre = t; });
        // Text that is not a number counts as 0.0 here, unlike the base price, which falls back to
        // the original one on saving.
        connect(precio, &QLineEdit::textEdited, this,
                [this, i](const QString& t) { variantes_[i].precio = leerNumero(t).value_or(0.0); });
        // Removing row 1 of 3 turns row 2 into row 1, so the index held by its handlers would be
        // stale. The rebuild gives every remaining row fresh handlers.
        connect(quitar, &QToolButton::clicked, this, [this, i] {
            variantes_.removeAt(i);
            renderVariantes();
        });
    }
    ajustarAlto();
}

// Redraws one card per group with its option rows. The fields of an option are children of the
// card rather than of a row widget, so they disappear along with the card when the section is
// emptied.
void DialogoEditarProductoMenu::renderGrupos() {
    vaciar(gruposBox_);
    auto* l = static_cast<QVBoxLayout*>(gruposBox_->layout());
    if (grupos_.isEmpty()) {
        auto* vacio = new QLabel(QStringLiteral("Este producto no tiene modificadores."), gruposBox_);
        vacio->setProperty("role", QStringLiteral("muted"));
        l->addWidget(vacio);
        ajustarAlto();
        return;
    }
    for (int g = 0; g < grupos_.size(); ++g) {
        auto* caja = new QFrame(gruposBox_);
        caja->setObjectName(QStringLiteral("grupo_%1").arg(g));
        caja->setProperty("card", true);
        auto* v = new QVBoxLayout(caja);
        v->setContentsMargins(10, 8, 10, 8);
        v->setSpacing(6);
        auto* cabeza = new QHBoxLayout;
        auto* nombre = new QLineEdit(grupos_[g].nombreGrupo, caja);
        nombre->setPlaceholderText(QStringLiteral("Nombre de Grupo"));
        nombre->setObjectName(QStringLiteral("nombreGrupo"));
        auto* quitar = botonQuitar(caja, QStringLiteral("quitarGrupo"));
        cabeza->addWidget(nombre, 1);
        cabeza->addWidget(quitar);
        v->addLayout(cabeza);
        auto* filaOpc = new QHBoxLayout;
        auto* opc = new QLabel(QStringLiteral("Opciones"), caja);
        opc->setProperty("role", QStringLiteral("muted"));
        auto* addOpc = AuthWidgets::botonTexto(QStringLiteral("Opción"), caja);
        addOpc->setObjectName(QStringLiteral("agregarOpcion"));
        filaOpc->addWidget(opc, 1);
        filaOpc->addWidget(addOpc);
        v->addLayout(filaOpc);
        for (int o = 0; o < grupos_[g].opciones.size(); ++o) {
            auto* h = new QHBoxLayout;
            auto* nom = new QLineEdit(grupos_[g].opciones[o].nombre, caja);
            nom->setPlaceholderText(QStringLiteral("Opción"));
            nom->setObjectName(QStringLiteral("nombreOpcion"));
            auto* precio = campoNumero(mostrarNumero(grupos_[g].opciones[o].precioExtra), 60, QStringLiteral("+$"), caja);
            precio->setObjectName(QStringLiteral("precioOpcion"));
            auto* q = botonQuitar(caja, QStringLiteral("quitarOpcion"));
            h->addWidget(nom, 1);
            h->addWidget(precio);
            h->addWidget(q);
            v->addLayout(h);
            // Both indexes stay valid until the next change to the number of groups or options,
            // and each such change rebuilds the section.
            connect(nom, &QLineEdit::textEdited, this, [this, g, o](const QString& t) { grupos_[g].opciones[o].nombre = t; });
            connect(precio, &QLineEdit::textEdited, this,
                    [this, g, o](const QString& t) { grupos_[g].opciones[o].precioExtra = leerNumero(t).value_or(0.0); });
            connect(q, &QToolButton::clicked, this, [this, g, o] {
                grupos_[g].opciones.removeAt(o);
                renderGrupos();
            });
        }
        l->addWidget(caja);
        connect(nombre, &QLineEdit::textEdited, this, [this, g](const QString& t) { grupos_[g].nombreGrupo = t; });
        connect(quitar, &QToolButton::clicked, this, [this, g] {
            grupos_.removeAt(g);
            renderGrupos();
        });
        connect(addOpc, &QPushButton::clicked, this, [this, g] { agregarOpcion(g); });
    }
    ajustarAlto();
}

void DialogoEditarProductoMenu::agregarVariante() {
    // The new row starts from the base price the dialog was opened with, not from what is now
    // typed in the price field.
    variantes_.append(VarianteExtraida{QStringLiteral("Nueva Variante"), original_.precioBase});
    renderVariantes();
}

void DialogoEditarProductoMenu::agregarGrupo() {
    // Only the group's name and options have fields in this dialog, so the 0, 1 and false set here
    // are saved unchanged.
    grupos_.append(GrupoModificadoresExtraido{QStringLiteral("Nuevo Grupo"), 0, 1, false, {}});
    renderGrupos();
}

// The index is not checked: it has to be that of an existing group, as it is when it comes from a
// card's own button.
void DialogoEditarProductoMenu::agregarOpcion(int grupo) {
    grupos_[grupo].opciones.append(OpcionModificadorExtraida{QStringLiteral("Nueva opción"), 0.0});
    renderGrupos();
}

// Builds the new product from the three widgets and the two working lists, which are already
// current because each row edit was written through. A blank description becomes no description
// rather than an empty text.
void DialogoEditarProductoMenu::guardar() {
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) return;
    const QString descripcion = descripcion_->toPlainText().trimmed();
    ProductoExtraido nuevo;
    nuevo.nombre = nombre;
    nuevo.descripcion = descripcion.isEmpty() ? std::nullopt : std::optional(descripcion);
    // With an original price of 120, "95.5" saves 95.5, while an empty or unreadable field saves
    // 120 again.
    nuevo.precioBase = leerNumero(precio_->text()).value_or(original_.precioBase);
    nuevo.variantes = variantes_;
    nuevo.modificadores = grupos_;
    menu_.actualizarProducto(categoria_, producto_, nuevo);
    accept();
}
