/*
 * Builds the two-panel desktop configurator: product, variants, note, quantity and confirm button
 * at the left, a card for each modifier group at the right. The constructor creates the widgets
 * once, and render() afterwards copies state_ into them, so what is shown follows the state and
 * not the other way round. Cards pass the option callbacks from accionesDe() to their tiles and
 * get counts, errors and marks back through actualizar(). Cards and render() recognise groups by
 * address, so the product's group list must stay in place while the dialog lives.
 */
#include "presentation/screens/pos/modificadores_dialog_desktop.h"

#include <QtCore/QSet>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/pos/grupo_interactivo.h"
#include "presentation/screens/pos/mini_step_btn.h"
#include "presentation/screens/pos/modificador_opcion_tile.h"
#include "presentation/screens/pos/seccion_label.h"
#include "presentation/screens/pos/variante_chip.h"
#include "presentation/utils/money_text.h"
#include "presentation/utils/product_palette.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

namespace {

const QColor kAzulDialogo = QColor::fromRgba(AppTheme::kPrimaryBlue);
constexpr int kMaxNotaDialogo = 120;

UiPildora* pastilla(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new UiPildora(text, color, parent);
    l->setTamanoTexto(AppTokens::kTextCaption);
    l->setOpacidadFondo(0.14);
    // Maximum keeps the pill no wider than its text when the layout has room to spare.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return l;
}

// A group of the dialog: a framed card, red and thicker while marked; its
// options in two columns above 520 of inner width with more than 2 options.
class GrupoCard : public UiSuperficie {
public:
    GrupoCard(const GrupoPersonalizacion& g, GrupoInteractivo::Acciones acciones, QWidget* parent)
        : UiSuperficie(Qt::white, QColor::fromRgba(AppPalette::kSlate200), AppTokens::kRadius, parent), grupo_(g) {
        setObjectName(u"grupo_"_s + g.id);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(16, 14, 16, 14);
        col->setSpacing(10);
        auto* cabeza = new QHBoxLayout;
        cabeza->setSpacing(8);
        nombre_ = new QLabel(g.nombre.toUpper(), this);
        cabeza->addWidget(nombre_);
        auto* sub = new QLabel(ModificadoresDialogDesktop::subtituloGrupo(g), this);
        UiEstilo::letra(sub, 12, QFont::Normal, QColor::fromRgba(AppTheme::kMuted));
        cabeza->addWidget(sub);
        cabeza->addStretch(1);
        badge_ = new UiPildora(QString(), QColor::fromRgba(AppPalette::kEmerald500), this);
        badge_->setTamanoTexto(AppTokens::kTextCaption);
        badge_->setOpacidadFondo(0.16);
        // Decided once, since the minimum belongs to the group: optional groups never show a
        // badge.
        badge_->setVisible(g.minSelecciones > 0);
        cabeza->addWidget(badge_);
        col->addLayout(cabeza);
        grid_ = new QGridLayout;
        grid_->setHorizontalSpacing(10);
        grid_->setVerticalSpacing(6);
        col->addLayout(grid_);
        for (const OpcionPersonalizacion& o : g.opciones) {
            ModificadorOpcionTile::Acciones a;
            // o is itself a reference, so the capture refers to the option inside the group and
            // not to the loop variable. The group's option list must therefore outlive the tiles.
            a.toggle = [f = acciones.toggle, &o] { f(o); };
            a.incrementar = [f = acciones.incrementar, &o] { f(o); };
            a.decrementar = [f = acciones.decrementar, &o] { f(o); };
            tiles_.append(new ModificadorOpcionTile(o, std::move(a), this));
        }
        // columnas_ starts at 0, so this call passes the guard in colocar() and puts the tiles in
        // the grid for the first time.
        colocar(1);
        pintar(false, false);
    }

    const GrupoPersonalizacion& grupo() const { return grupo_; }
    bool marcada() const { return marcada_; }
    int columnas() const { return columnas_; }
    // isVisible() is also false while a parent is hidden, so a hidden card, or a dialog not yet
    // shown, gives an empty text.
    QString badgeText() const { return badge_->isVisible() ? badge_->texto() : QString(); }

    void actualizar(const ConfiguradorState& s, bool enError, bool marcada) {
        const bool unica = ConfiguradorState::esUnicaObligatoria(grupo_);
        // The limit is asked for the whole group, so its tiles all gain or lose the plus button
        // together.
        const bool puede = s.puedeAgregar(grupo_);
        for (ModificadorOpcionTile* t : tiles_) {
            ModificadorOpcionTile::Estado e;
            e.count = s.countOf(grupo_.id, t->opcion().id);
            e.repite = grupo_.permitirRepeticion;
            e.unicaObligatoria = unica;
            e.puedeAgregar = puede;
            t->setEstado(e);
        }
        pintar(enError, marcada);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        UiSuperficie::resizeEvent(event);
        // The 32 is the left and right margin of 16 each. A card 553 wide has 521 inside and uses
        // two columns when it has three or more options; at 552 it stays with one.
        const int interior = width() - 32;
        colocar(interior > 520 && tiles_.size() > 2 ? 2 : 1);
    }

private:
    void colocar(int columnas) {
        // Resizes arrive in long runs while a window is dragged; the tiles are only moved when the
        // column count really changes.
        if (columnas == columnas_) return;
        columnas_ = columnas;
        for (ModificadorOpcionTile* t : tiles_) grid_->removeWidget(t);
        // Fills row by row: with two columns, option 3 (counting from 0) goes to row 1, column 1,
        // and option 4 starts row 2.
        for (int i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], i / columnas, i % columnas);
        // Goes over both columns even when one is used, otherwise the second would keep its
        // stretch and take half the width while empty.
        for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columnas ? 1 : 0);
    }

    void pintar(bool enError, bool marcada) {
        // Skips restyling when nothing changed, as render() calls this for each visible card.
        // pintado_ lets the first call through, whose values equal the initial ones.
        if (pintado_ && enError == enError_ && (enError && marcada) == marcada_) return;
        pintado_ = true;
        enError_ = enError;
        // The thick red frame needs both flags. With enError alone the name turns red and the
        // badge says "obligatorio", but the frame stays thin and grey, so missing choices are
        // hinted at before a confirm attempt and framed after it.
        marcada_ = enError && marcada;
        setColores(Qt::white, QColor::fromRgba(marcada_ ? AppPalette::kRed500 : AppPalette::kSlate200));
        setAnchoBorde(marcada_ ? 2 : 1);
        UiEstilo::fuente(nombre_, AppTokens::kTextLabel, QFont::ExtraBold, 0.5);
        UiEstilo::colorTexto(nombre_, QColor::fromRgba(enError ? AppPalette::kRed500 : AppTheme::kInk));
        if (grupo_.minSelecciones > 0) {
            badge_->setTexto(enError ? AppIcons::warning() + u" obligatorio"_s : AppIcons::check() + u" listo"_s);
            badge_->setColor(QColor::fromRgba(enError ? AppPalette::kRed500 : AppPalette::kEmerald500));
        }
    }

    // A reference on purpose: render() looks up &grupo() in sets of pointers coming from state_,
    // and the address of a copy would not be found there.
    const GrupoPersonalizacion& grupo_;
    QLabel* nombre_;
    UiPildora* badge_;
    QGridLayout* grid_;
    QList<ModificadorOpcionTile*> tiles_;
    int columnas_ = 0;
    bool marcada_ = false;
    bool enError_ = false;
    bool pintado_ = false;
};

}  // namespace

QString ModificadoresDialogDesktop::subtituloGrupo(const GrupoPersonalizacion& g) {
    return u"· "_s + GrupoInteractivo::subtitulo(g);
}

ModificadoresDialogDesktop::ModificadoresDialogDesktop(ConfiguradorState::Entrada entrada, CartProvider* cart,
                                                       QSize ventana, QWidget* parent)
    : ModificadoresView(std::move(entrada), cart, ModificadoresLayout::dialog, parent), ventana_(ventana) {
    setObjectName(u"modificadoresDialog"_s);
    // A white card: its panels and scroll areas show white too.
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    blanco.setColor(QPalette::Base, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);
    const Producto& p = state_.producto();
    const bool servicio = p.esServicio();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Top bar.
    auto* barra = new QWidget(this);
    barra->setObjectName(u"barraConfigurador"_s);
    auto* bl = new QHBoxLayout(barra);
    bl->setContentsMargins(20, 12, 12, 12);
    bl->setSpacing(10);
    // The wording for services and products is chosen here once; the product does not change while
    // the dialog is open.
    bl->addWidget(pastilla(servicio ? u"PERSONALIZAR SERVICIO"_s : u"PERSONALIZAR PRODUCTO"_s, kAzulDialogo, barra));
    auto* hint = new QWidget(barra);
    hint->setObjectName(u"hintEnter"_s);
    auto* hl = new QHBoxLayout(hint);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(AppTokens::kSpaceXs);
    auto* tecla = new UiPildora(u"↵ Enter"_s, QColor::fromRgba(AppTheme::kInk), hint);
    tecla->setTamanoTexto(AppTokens::kTextCaption);
    tecla->setOpacidadFondo(0.08);
    hl->addWidget(tecla);
    auto* paraAgregar = new QLabel(u"para agregar"_s, hint);
    UiEstilo::letra(paraAgregar, AppTokens::kTextLabel, QFont::Normal, QColor::fromRgba(AppTheme::kMuted));
    hl->addWidget(paraAgregar);
    bl->addWidget(hint);
    bl->addStretch(1);
    auto* cerrar = new QToolButton(barra);
    cerrar->setObjectName(u"cerrarConfigurador"_s);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kMuted), 16));
    cerrar->setIconSize(QSize(16, 16));
    cerrar->setToolTip(u"Cerrar (Esc)"_s);
    cerrar->setAutoRaise(true);
    cerrar->setFocusPolicy(Qt::NoFocus);
    connect(cerrar, &QToolButton::clicked, this, &ModificadoresDialogDesktop::cerrar);
    bl->addWidget(cerrar);
    col->addWidget(barra);
    col->addWidget(UiEstilo::divisor(this));

    auto* columnas = new QHBoxLayout;
    columnas->setContentsMargins(0, 0, 0, 0);
    columnas->setSpacing(0);
    col->addLayout(columnas, 1);

    // Left panel.
    auto* izq = new QWidget(this);
    izq->setObjectName(u"panelIzquierdo"_s);
    // The left panel keeps its width and the right one takes the rest. A dialog 1040 wide leaves
    // 699 after the separator, 663 for a card after the list margins and 631 inside it, enough for
    // two columns; at 600 wide the cards have one.
    izq->setFixedWidth(340);
    auto* il = new QVBoxLayout(izq);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(0);
    auto* scrollIzq = new QScrollArea(izq);
    scrollIzq->setWidgetResizable(true);
    scrollIzq->setFrameShape(QFrame::NoFrame);
    scrollIzq->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* arriba = new QWidget(scrollIzq);
    arriba->setObjectName(u"arribaIzquierda"_s);
    auto* al = new QVBoxLayout(arriba);
    al->setContentsMargins(18, 16, 18, 12);
    al->setSpacing(12);

    auto* prod = new QHBoxLayout;
    prod->setSpacing(12);
    GradientThumb::Options to;
    to.name = p.nombre;
    to.size = 76;
    to.radius = 16;
    to.gradient = ProductPalette::linearGradientFor(p.id);
    to.imageUrl = p.imagenUrl.value_or(QString());
    prod->addWidget(new GradientThumb(to, arriba), 0, Qt::AlignTop);
    auto* pt = new QVBoxLayout;
    pt->setSpacing(4);
    auto* nombre = new QLabel(arriba);
    nombre->setWordWrap(true);
    nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 14);
    nombre->setText(p.nombre);
    UiEstilo::letra(nombre, AppTokens::kTextSubtitle, QFont::ExtraBold, QColor::fromRgba(AppTheme::kInk));
    pt->addWidget(nombre);
    auto* base = new QLabel(MoneyText::pesos(p.precioBase, 2), arriba);
    base->setObjectName(u"precioBase"_s);
    UiEstilo::letra(base, AppTokens::kTextBody, QFont::Bold, kAzulDialogo);
    pt->addWidget(base);
    if (servicio) pt->addWidget(pastilla(u"SERVICIO"_s, QColor::fromRgba(AppTheme::kViolet), arriba), 0, Qt::AlignLeft);
    pt->addStretch(1);
    prod->addLayout(pt, 1);
    al->addLayout(prod);

    const QString desc = p.descripcion.value_or(QString()).trimmed();
    // A missing description and one made of blanks are treated alike: no box is added.
    if (!desc.isEmpty()) {
        auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), QColor::fromRgba(AppPalette::kSlate200), 10, arriba);
        auto* cl = new QVBoxLayout(caja);
        cl->setContentsMargins(AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS);
        auto* d = new QLabel(desc, caja);
        d->setWordWrap(true);
        UiEstilo::letra(d, 12, QFont::Normal, QColor::fromRgba(AppTheme::kMuted));
        cl->addWidget(d);
        al->addWidget(caja);
    }
    al->addWidget(UiEstilo::divisor(arriba));

    agregarVariantes(al, arriba, false);

    al->addWidget(new SeccionLabel(servicio ? u"INDICACIONES / NOTAS"_s : u"NOTAS DE COCINA"_s, false, arriba));
    nota_ = new QPlainTextEdit(arriba);
    nota_->setObjectName(u"notaConfigurador"_s);
    nota_->setPlaceholderText(servicio ? u"Ej. Preferencias o detalles del servicio…"_s : u"Ej. Sin cebolla, doradito…"_s);
    // Set before the signal is connected, so loading the saved note does not count as an edit.
    nota_->setPlainText(state_.nota());
    nota_->setTabChangesFocus(true);
    // Not the dialog's first focus: it takes the focus only when clicked.
    nota_->setFocusPolicy(Qt::ClickFocus);
    nota_->setFixedHeight(nota_->fontMetrics().lineSpacing() * 2 + 18);
    connect(nota_, &QPlainTextEdit::textChanged, this, [this] {
        QString t = nota_->toPlainText();
        if (t.size() > kMaxNotaDialogo) {
            // setPlainText() would emit textChanged again and run this handler inside itself, so
            // the signal is held back during the cut.
            QSignalBlocker b(nota_);
            nota_->setPlainText(t.left(kMaxNotaDialogo));
            // Replacing the text puts the cursor at the start; moving it to the end lets typing go
            // on. The cut keeps the first 120 characters, so pasting 130 into an empty note drops
            // the last 10.
            nota_->moveCursor(QTextCursor::End);
            t = nota_->toPlainText();
        }
        // Runs after the cut, so the state receives the shortened text.
        setNota(t);
    });
    al->addWidget(nota_);
    al->addStretch(1);
    scrollIzq->setWidget(arriba);
    il->addWidget(scrollIzq, 1);
    il->addWidget(UiEstilo::divisor(izq));

    // Always in view under the scrolling part.
    auto* abajo = new QWidget(izq);
    abajo->setObjectName(u"pieConfigurador"_s);
    auto* bl2 = new QVBoxLayout(abajo);
    bl2->setContentsMargins(18, 10, 18, 16);
    bl2->setSpacing(10);
    qtyRow_ = new QWidget(abajo);
    auto* qr = new QHBoxLayout(qtyRow_);
    qr->setContentsMargins(0, 0, 0, 0);
    auto* qt = new QVBoxLayout;
    qt->setSpacing(0);
    auto* cant = new QLabel(u"Cantidad"_s, qtyRow_);
    UiEstilo::letra(cant, AppTokens::kTextBody, QFont::Bold, QColor::fromRgba(AppTheme::kInk));
    qt->addWidget(cant);
    qtyStock_ = new QLabel(qtyRow_);
    // The same condition guards the text in render(); without stock control the label stays hidden
    // and empty.
    qtyStock_->setVisible(p.controlarStock);
    qt->addWidget(qtyStock_);
    qr->addLayout(qt, 1);
    menos_ = new MiniStepBtn(u"-"_s, kAzulDialogo, qtyRow_);
    menos_->setFixedSize(34, 34);
    qty_ = new QLabel(qtyRow_);
    qty_->setObjectName(u"cantidadConfigurador"_s);
    qty_->setMinimumWidth(36);
    qty_->setAlignment(Qt::AlignCenter);
    UiEstilo::letra(qty_, AppTokens::kTextTitle, QFont::ExtraBold, QColor::fromRgba(AppTheme::kInk));
    mas_ = new MiniStepBtn(u"+"_s, kAzulDialogo, qtyRow_);
    mas_->setFixedSize(34, 34);
    qr->addWidget(menos_);
    qr->addWidget(qty_);
    qr->addWidget(mas_);
    // The row is hidden, not left out, because render() writes to its widgets in every mode.
    qtyRow_->setVisible(!state_.esEdicion() && !servicio);
    bl2->addWidget(qtyRow_);

    errorRow_ = new QWidget(abajo);
    auto* er = new QHBoxLayout(errorRow_);
    er->setContentsMargins(0, 0, 0, 0);
    er->setSpacing(6);
    auto* alerta = new UiIcono(AppGlyphs::alertCircle(), 14, errorRow_);
    alerta->setColor(QColor::fromRgba(AppPalette::kRed500));
    er->addWidget(alerta, 0, Qt::AlignTop);
    error_ = new QLabel(errorRow_);
    error_->setObjectName(u"errorConfigurador"_s);
    error_->setWordWrap(true);
    UiEstilo::letra(error_, 12, QFont::DemiBold, QColor::fromRgba(AppPalette::kRed500));
    er->addWidget(error_, 1);
    bl2->addWidget(errorRow_);

    confirmar_ = new UiBoton(QString(), UiEstilo::Variante::primary, abajo);
    confirmar_->setObjectName(u"confirmarConfigurador"_s);
    confirmar_->setFixedHeight(52);
    // A click leaves the keyboard focus where it was.
    confirmar_->setFocusPolicy(Qt::NoFocus);
    confirmar_->setCursor(Qt::PointingHandCursor);
    connect(confirmar_, &QPushButton::clicked, this, &ModificadoresDialogDesktop::intentarConfirmar);
    bl2->addWidget(confirmar_);
    il->addWidget(abajo);
    columnas->addWidget(izq);
    auto* separador = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate200), {}, 0, this);
    separador->setFixedWidth(1);
    columnas->addWidget(separador);

    // Right part: the group cards.
    auto* derecha = new QWidget(this);
    derecha->setObjectName(u"panelDerecho"_s);
    QPalette gris = derecha->palette();
    gris.setColor(QPalette::Window, QColor::fromRgba(AppPalette::kSlate50));
    derecha->setPalette(gris);
    derecha->setAutoFillBackground(true);
    auto* dl = new QVBoxLayout(derecha);
    dl->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(derecha);
    scrollGrupos_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_ = new QWidget(scroll);
    lista_->setObjectName(u"listaGrupos"_s);
    auto* ll = new QVBoxLayout(lista_);
    ll->setContentsMargins(18, 16, 18, 16);
    ll->setSpacing(12);
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
        auto* c = new GrupoCard(g, accionesDe(g), lista_);
        // Each group gets its card now, in the product's order, and stays hidden until render()
        // finds it among the visible groups. Showing or hiding a group later needs no new widgets.
        c->setVisible(false);
        ll->addWidget(c);
        cards_.append(c);
    }
    // Takes the spare height, so a few cards stay at the top instead of spreading out.
    ll->addStretch(1);
    scroll->setWidget(lista_);
    dl->addWidget(scroll, 1);
    vacio_ = new QLabel(u"Este producto no tiene modificadores adicionales."_s, derecha);
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setWordWrap(true);
    UiEstilo::letra(vacio_, AppTokens::kTextBody, QFont::Normal, QColor::fromRgba(AppTheme::kMuted));
    // Shares the panel with the scroll area; render() shows one of the two. The message also
    // appears when the product has groups but none is visible at the moment.
    dl->addWidget(vacio_, 1);
    columnas->addWidget(derecha, 1);
    // Must come last: render() uses the quantity, error, confirm and card widgets without checking
    // for null.
    render();
}

QSize ModificadoresDialogDesktop::sizeHint() const {
    // Leaves 48 free in each direction, between a floor of 600 by 420 and a ceiling of 1040 by
    // 720. A window of 800 by 600 gives 752 by 552; one of 1366 by 768 gives the ceiling.
    return {std::min(1040, std::max(600, ventana_.width() - 48)), std::min(720, std::max(420, ventana_.height() - 48))};
}

QString ModificadoresDialogDesktop::confirmLabel() const {
    // An edit shows the price of one unit, matching the hidden quantity row. At 45 a unit with
    // quantity 3, adding shows 135 and editing shows 45.
    const int q = state_.esEdicion() ? 1 : state_.cantidad();
    return (state_.esEdicion() ? u"Actualizar · "_s : u"Agregar · "_s) + MoneyText::pesos(state_.precioUnitario() * q, 2);
}

// Reports what is on screen, so it is empty until the dialog itself is visible, even if an error
// text is already set.
QString ModificadoresDialogDesktop::errorShown() const { return errorRow_->isVisible() ? error_->text() : QString(); }

QString ModificadoresDialogDesktop::stockLine() const { return qtyStock_->isVisible() ? qtyStock_->text() : QString(); }

QWidget* ModificadoresDialogDesktop::card(const QString& idGrupo) const {
    // The casts here and below hold because the constructor puts nothing but GrupoCard objects in
    // cards_. Cards of hidden groups are found too.
    for (QWidget* c : cards_)
        if (static_cast<GrupoCard*>(c)->grupo().id == idGrupo) return c;
    return nullptr;
}

bool ModificadoresDialogDesktop::cardMarked(const QString& idGrupo) const {
    QWidget* c = card(idGrupo);
    return c && static_cast<GrupoCard*>(c)->marcada();
}

QString ModificadoresDialogDesktop::cardBadge(const QString& idGrupo) const {
    QWidget* c = card(idGrupo);
    return c ? static_cast<GrupoCard*>(c)->badgeText() : QString();
}

int ModificadoresDialogDesktop::cardColumns(const QString& idGrupo) const {
    QWidget* c = card(idGrupo);
    // 0 means there is no such card; an existing one has 1 or 2 columns.
    return c ? static_cast<GrupoCard*>(c)->columnas() : 0;
}

// Can run any number of times: it reads state_ and rewrites the widgets, keeping no result between
// calls except the button's "valido" property.
void ModificadoresDialogDesktop::render() {
    const Producto& p = state_.producto();
    // Compares ids after checking that a variant is chosen; with none chosen every chip is
    // unmarked.
    for (VarianteChip* c : chips_)
        c->setElegida(state_.variante() && state_.variante()->idVariante == c->variante().idVariante);

    // Sets make the lookups per card cheap, and the pointers are compared as addresses, not by
    // group content.
    QSet<const GrupoPersonalizacion*> invalidos;
    for (const GrupoPersonalizacion* g : state_.gruposInvalidos()) invalidos.insert(g);
    const QList<const GrupoPersonalizacion*> visiblesLista = state_.gruposVisibles();
    const QSet<const GrupoPersonalizacion*> visibles(visiblesLista.begin(), visiblesLista.end());
    for (QWidget* w : cards_) {
        auto* c = static_cast<GrupoCard*>(w);
        const bool visible = visibles.contains(&c->grupo());
        // Updated before being shown, so a card that comes back does not appear with old counts.
        // Hidden cards keep their last look until then.
        if (visible) c->actualizar(state_, invalidos.contains(&c->grupo()), state_.confirmAttempted());
        c->setVisible(visible);
    }
    scrollGrupos_->setVisible(!visiblesLista.isEmpty());
    vacio_->setVisible(visiblesLista.isEmpty());

    const int cap = state_.maxStockPermitido();
    qty_->setText(QString::number(state_.cantidad()));
    // The button's look and its action follow the same condition: at quantity 1 it is off and has
    // no action, so the count cannot go below 1 from here.
    menos_->setEstado(state_.cantidad() > 1, state_.cantidad() > 1 ? [this] { decQty(); } : std::function<void()>());
    // At the cap the plus button loses its action too: with a cap of 4, quantity 3 can still rise
    // and 4 cannot.
    const bool sube = state_.cantidad() < cap;
    mas_->setEstado(sube, sube ? [this] { incQty(); } : std::function<void()>());
    if (p.controlarStock) {
        qtyStock_->setText(QString::number(cap) + u" disp."_s);
        // A cap of 5 or less is shown in red, 6 or more in grey.
        UiEstilo::letra(qtyStock_, 12, QFont::Normal, QColor::fromRgba(cap > 5 ? AppTheme::kMuted : AppPalette::kRed500));
    }

    const std::optional<QString> error = state_.errorText(ModificadoresLayout::dialog);
    error_->setText(error.value_or(QString()));
    // The whole row goes, icon included, so no gap stays above the button when there is no error.
    errorRow_->setVisible(error.has_value());

    const bool valido = state_.esValido();
    confirmar_->setText(confirmLabel() + u"    ↵ Enter"_s);
    // The restyling below depends on validity alone and is skipped while that is unchanged. On the
    // first run the property does not exist yet, so the button is always styled once. Anything
    // that must be refreshed on each render belongs above this return.
    if (confirmar_->property("valido").isValid() && confirmar_->property("valido").toBool() == valido) return;
    confirmar_->setProperty("valido", valido);
    // Not valid it stays clickable (the click marks what is missing), light grey and flat.
    auto* boton = static_cast<UiBoton*>(confirmar_);
    boton->setVariante(valido ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    UiEstilo::colorRelleno(boton, valido ? QColor() : QColor::fromRgba(AppPalette::kSlate100));
    UiEstilo::elevar(boton, valido ? 1 : 0);
}

void ModificadoresDialogDesktop::confirmacionInvalida() {
    // The attempt is recorded first because render() reads confirmAttempted() and hands it to the
    // cards as their mark.
    state_.marcarIntentoInvalido();
    render();
}
