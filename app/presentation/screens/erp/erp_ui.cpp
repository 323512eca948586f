/*
 * Builds the styled labels, buttons, bars and pickers that the finance console's pages and modals
 * are put together from, and converts amounts to and from text. The builders parent their widgets
 * to the `parent` they are given, so Qt's ownership frees them along with it. Some functions
 * depend on each other: limitarAncho adjusts the row that columna lays out, chip starts from the
 * unchosen state of marcarChip, and vaciar passes each widget it finds to descartar. No state is
 * kept here between calls; a chosen mark lives as a property on the widget itself.
 */
#include "presentation/screens/erp/erp_ui.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_muestra_color.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace ErpUi {

void aplicar(QWidget* w) {
    w->setProperty("consola", true);
    UiEstilo::pagina(w);
    UiEstilo::temaOscuro(w);
}

QLabel* texto(const QString& t, int px, int peso, const QColor& color, QWidget* parent) {
    QLabel* l = color.isValid() ? new UiTextoColor(t, color, parent) : new QLabel(t, parent);
    UiEstilo::fuente(l, px, peso);
    return l;
}

QLabel* titulo(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    UiEstilo::rol(l, UiEstilo::Rol::title);
    return l;
}

QLabel* rotulo(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    UiEstilo::rol(l, UiEstilo::Rol::label);
    return l;
}

QLabel* suave(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    UiEstilo::rol(l, UiEstilo::Rol::muted);
    return l;
}

QPushButton* boton(const QString& t, bool primario, QWidget* parent) {
    auto* b = new UiBoton(t, primario ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary, parent);
    b->setMinimumHeight(46);
    return b;
}

// The button shows no text, so the hint also becomes its accessible name, which gives a screen
// reader something to announce.
QPushButton* botonIcono(ErpIcono icono, const QString& pista, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setProperty("round", true);
    b->setIcon(ErpIconHelper::icon(icono, AppTheme::dark().text, 20));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(40, 40);
    b->setToolTip(pista);
    b->setAccessibleName(pista);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Starts out unchosen through marcarChip, so the "elegido" property exists from the beginning; the
// accent passed for that call has no effect until a later call marks the chip.
QPushButton* chip(const QString& t, QWidget* parent) {
    auto* b = new QPushButton(t, parent);
    b->setProperty("chip", true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    b->setMinimumWidth(40);  // a narrow window clips the text rather than overflowing
    UiEstilo::compacto(b);   // room for the text of a chip a third of a phone wide
    marcarChip(b, false, QColor::fromRgba(AppTheme::kBrightBlue));
    return b;
}

// An unchosen chip gets an invalid QColor as its outline, so `acento` matters only when `elegido`
// is true. The property lets other code read the state back from the button.
void marcarChip(QPushButton* chip, bool elegido, const QColor& acento) {
    UiEstilo::colorContorno(chip, elegido ? acento : QColor());
    chip->setProperty("elegido", elegido);
}

// The icon is sized at half the disc by integer division: a diameter of 40 or 41 gives 20. The
// disc takes only red, green and blue from `color`; its opacity is `alphaRelleno`, whatever alpha
// the colour had.
QLabel* circuloIcono(ErpIcono icono, const QColor& color, int diametro, int alphaRelleno, QWidget* parent) {
    auto* l = new UiIcono(icono.texto(), diametro / 2, parent);
    l->setColor(color);
    l->setDisco(QColor(color.red(), color.green(), color.blue(), alphaRelleno), diametro);
    return l;
}

// The returned row has no parent layout yet, so the caller must add it to one; the widgets in it
// already belong to `parent`. `cerrar` is called without a check and must hold a function. With
// `parent` as the connection's context, the callback cannot run after the modal is destroyed.
QHBoxLayout* encabezado(ErpIcono icono, const QString& t, std::function<void()> cerrar, QWidget* parent) {
    auto* fila = new QHBoxLayout;
    auto* ic = new UiIcono(icono.texto(), 22, parent);
    ic->setColor(QColor::fromRgba(AppTheme::kBrightBlue));
    fila->addWidget(ic);
    auto* tt = titulo(t, parent);
    tt->setWordWrap(true);
    fila->addWidget(tt, 1);
    auto* x = new QPushButton(QString(), parent);
    x->setProperty("round", true);
    x->setIcon(AppIcons::icon(AppGlyphs::close(), AppTheme::dark().mutedText, 14));
    x->setObjectName(u"cerrarModal"_s);
    x->setFixedSize(38, 38);
    x->setToolTip(u"Cerrar"_s);
    x->setAccessibleName(u"Cerrar"_s);
    QObject::connect(x, &QPushButton::clicked, parent, [cerrar = std::move(cerrar)] { cerrar(); });
    fila->addWidget(x);
    return fila;
}

// `izquierda` may be null, and the title then starts at the left edge. The caller fills `acciones`
// afterwards; it stays at the right because the title takes the free width.
Barra barra(QPushButton* izquierda, const QString& titulo, QWidget* parent) {
    Barra b;
    b.widget = new QWidget(parent);
    b.widget->setObjectName(QStringLiteral("erpBarra"));
    b.widget->setAttribute(Qt::WA_StyledBackground, true);
    b.widget->setProperty("appBar", true);
    auto* fila = new QHBoxLayout(b.widget);
    fila->setContentsMargins(12, 10, 12, 10);
    fila->setSpacing(10);
    if (izquierda) fila->addWidget(izquierda);
    // The parameter `titulo` hides the function of the same name, hence the qualified call.
    b.titulo = ErpUi::titulo(titulo, b.widget);
    b.titulo->setObjectName(QStringLiteral("erpTitulo"));
    // Ignored keeps a long title from dictating the bar's minimum width: it is cut off instead of
    // pushing the actions out of a narrow window.
    b.titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(b.titulo, 1);
    b.acciones = new QHBoxLayout;
    b.acciones->setSpacing(8);
    fila->addLayout(b.acciones);
    return b;
}

QPushButton* botonMenuOVolver(const std::function<void()>& abrirMenu, QWidget* parent) {
    QPushButton* b = nullptr;
    if (abrirMenu) {
        b = botonIcono({ErpIconHelper::kMenu}, u"Menú ERP"_s, parent);
        // The lambda holds its own copy, since `abrirMenu` is a reference that may be gone by the
        // time of the click.
        QObject::connect(b, &QPushButton::clicked, parent, [abrirMenu] { abrirMenu(); });
    } else {
        b = botonIcono({ErpIconHelper::kAtras}, u"Volver"_s, parent);
        QObject::connect(b, &QPushButton::clicked, parent, [] { Navigator::navigatorKey()->pop(); });
    }
    return b;
}

// The row inside the scroll area is stretch, content, stretch. With the side stretches at 0 the
// content takes the full width; limitarAncho later changes them by their positions 0 and 2, so
// nothing may be inserted before them.
Columna columna(QWidget* parent) {
    Columna c;
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* marco = new QWidget(scroll);
    auto* h = new QHBoxLayout(marco);
    h->setContentsMargins(0, 0, 0, 0);
    c.contenido = new QWidget(marco);
    c.col = new QVBoxLayout(c.contenido);
    c.col->setContentsMargins(16, 16, 16, 24);
    c.col->setSpacing(12);
    h->addStretch(0);
    h->addWidget(c.contenido, 1);
    h->addStretch(0);
    scroll->setWidget(marco);
    c.scroll = scroll;
    return c;
}

// Needs a Columna made by columna(), because the cast and the indexes rely on its row. From 750 px
// up the content is capped and equal side stretches centre it; at 749 px the cap is lifted and the
// sides go back to 0, so the function can be called again on every resize.
void limitarAncho(Columna& c, int ancho, int anchoMaximo) {
    const bool wide = ancho >= 750;
    c.contenido->setMaximumWidth(wide ? anchoMaximo : QWIDGETSIZE_MAX);
    auto* h = static_cast<QHBoxLayout*>(c.contenido->parentWidget()->layout());
    h->setStretch(0, wide ? 1 : 0);
    h->setStretch(2, wide ? 1 : 0);
}

// Detaching also ends the parent's ownership, so the deleteLater after it is what frees the
// widget. `w` must not be null.
void descartar(QWidget* w) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// takeAt hands each item over to this loop, which must delete it. For a nested layout the item and
// the layout are the same object, so it has to be emptied before the delete. The outer layout
// itself survives, ready to be filled again.
void vaciar(QLayout* layout) {
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) descartar(w);
        if (QLayout* l = it->layout()) vaciar(l);
        delete it;
    }
}

// A profile whose idNegocio is absent or empty counts as having none, and the console's business
// is used.
QString negocioDeTrabajo(AppContainer& c) {
    const std::optional<UserProfile>& perfil = c.get<ProfileProvider>().profile();
    if (perfil && perfil->idNegocio && !perfil->idNegocio->isEmpty()) return *perfil->idNegocio;
    return c.get<ErpProvider>().idNegocio();
}

QString dinero(double monto) { return Formato::dinero(monto); }

QString montoEditable(double monto) { return Formato::importeEditable(monto, true); }

double leerMonto(const QString& texto) {
    const QString t = texto.trimmed();
    for (const QChar ch : t)
        if (!(ch.isDigit() || ch == u'.' || ch == u'-' || ch == u'+')) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// The texts have the form "#RRGGBB" in upper case, without alpha, and their order is the order of
// the swatches in selectorColores.
QStringList paletaColores() {
    QStringList out;
    for (QRgb c : {AppPalette::kSky500, AppTheme::kBrightBlue, AppPalette::kIndigo500, AppPalette::kViolet500,
                   AppPalette::kPink500, AppPalette::kRed500, AppPalette::kOrange500, AppPalette::kAmber500,
                   AppPalette::kEmerald500, AppPalette::kTeal500, AppPalette::kCyan500, AppPalette::kSlate500})
        out << QColor::fromRgba(c).name(QColor::HexRgb).toUpper();
    return out;
}

// A colour outside the palette leaves every swatch unmarked. The mark is set here once from
// `elegido`; a click only reports the colour through `elegir`, which must hold a function.
QWidget* selectorColores(const QString& elegido, std::function<void(QString)> elegir, QWidget* parent) {
    auto* caja = new QWidget(parent);
    auto* grid = new QGridLayout(caja);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const QStringList colores = paletaColores();
    for (int i = 0; i < colores.size(); ++i) {
        const QString c = colores[i];
        const bool sel = c.compare(elegido, Qt::CaseInsensitive) == 0;
        auto* b = new UiMuestraColor(QColor(c), 36, caja);
        // mid(1) drops the "#", so "#AABBCC" becomes "color_AABBCC".
        b->setObjectName(u"color_"_s + c.mid(1));
        b->setProperty("elegido", sel);
        b->setElegida(sel);
        QObject::connect(b, &QPushButton::clicked, caja, [elegir, c] { elegir(c); });
        // Six to a row: index 7 lands in row 1, column 1, and the twelve colours fill two rows.
        grid->addWidget(b, i / 6, i % 6);
    }
    return caja;
}

// Keys are compared exactly, unlike the colours above, so a key in another case marks no tile.
QWidget* selectorIconos(const QStringList& claves, const QString& elegido, std::function<void(QString)> elegir,
                        QWidget* parent) {
    auto* caja = new QWidget(parent);
    // The tiles flow: as many to a row as the width holds.
    auto* flujo = new FlowLayout(caja, 8, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < claves.size(); ++i) {
        const QString k = claves[i];
        const bool sel = k == elegido;
        auto* b = new QPushButton(caja);
        b->setObjectName(u"icono_"_s + k);
        b->setProperty("elegido", sel);
        b->setToolTip(k);
        b->setFixedSize(44, 44);
        const AppTheme oscuro = AppTheme::dark();
        b->setIcon(ErpIconHelper::icon(ErpIconHelper::getIcon(k), sel ? QColor(Qt::white) : oscuro.mutedText, 22));
        b->setIconSize(QSize(22, 22));
        // The chosen tile keeps the button's default look, which together with its white icon sets
        // it apart from the secondary ones.
        if (!sel) UiEstilo::variante(b, UiEstilo::Variante::secondary);
        UiEstilo::compacto(b);
        QObject::connect(b, &QPushButton::clicked, caja, [elegir, k] { elegir(k); });
        flujo->addWidget(b);
    }
    return caja;
}

}  // namespace ErpUi
