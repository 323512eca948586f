/*
 * Carries a widget's look in two ways: as dynamic properties that the application style sheet
 * selects on, and as settings put straight on the widget (palette, font, its own sheet, a shadow
 * effect). Roles, tones, variants and sizes go through propiedad, which skips an unchanged value
 * and restyles a widget that was already polished. Fill, outline and tightness are instead stored
 * as "kit…" properties, and aplicarPropias rebuilds the widget's one sheet from them after each
 * change. Those three setters can therefore be called in any order, but a sheet set by hand on the
 * same widget is overwritten by them.
 */
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_tokens.h"

#include <QtGui/QPalette>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "core/theme/app_theme.h"

// These strings are the values written into the "role" property, so changing one means changing
// the selectors that match it. With no default case a compiler can warn about an enumerator left
// out; the final return covers a value outside the enum.
QString UiEstilo::nombre(Rol r) {
    switch (r) {
    case Rol::display: return QStringLiteral("display");
    case Rol::headline: return QStringLiteral("headline");
    case Rol::title: return QStringLiteral("title");
    case Rol::subtitle: return QStringLiteral("subtitle");
    case Rol::body: return QStringLiteral("body");
    case Rol::label: return QStringLiteral("label");
    case Rol::caption: return QStringLiteral("caption");
    case Rol::overline: return QStringLiteral("overline");
    case Rol::muted: return QStringLiteral("muted");
    case Rol::error: return QStringLiteral("error");
    case Rol::money: return QStringLiteral("money");
    }
    return {};
}

QString UiEstilo::nombre(Variante v) {
    switch (v) {
    case Variante::primary: return QStringLiteral("primary");
    case Variante::secondary: return QStringLiteral("secondary");
    case Variante::tonal: return QStringLiteral("tonal");
    case Variante::text: return QStringLiteral("text");
    case Variante::danger: return QStringLiteral("danger");
    case Variante::success: return QStringLiteral("success");
    }
    return {};
}

// Tono::none gives an empty string, so a selector on a named tone stops matching and the text
// falls back to its untoned look.
QString UiEstilo::nombre(Tono t) {
    switch (t) {
    case Tono::none: return {};
    case Tono::neutral: return QStringLiteral("neutral");
    case Tono::primary: return QStringLiteral("primary");
    case Tono::info: return QStringLiteral("info");
    case Tono::success: return QStringLiteral("success");
    case Tono::warning: return QStringLiteral("warning");
    case Tono::danger: return QStringLiteral("danger");
    case Tono::muted: return QStringLiteral("muted");
    }
    return {};
}

// A style sheet resolves property selectors when a widget is polished, so a changed property shows
// only after unpolish and polish. Descendants are redone too, because a rule may select them
// through this widget's property. findChildren is recursive, so the cost grows with the whole
// subtree.
void UiEstilo::repulir(QWidget* w) {
    if (!w) return;
    w->style()->unpolish(w);
    w->style()->polish(w);
    for (QWidget* hijo : w->findChildren<QWidget*>()) {
        hijo->style()->unpolish(hijo);
        hijo->style()->polish(hijo);
    }
    w->update();
}

// Setting the same value again returns early and saves the restyling of the subtree. An invalid
// QVariant removes the dynamic property, which is how callers switch a flag off so that a selector
// testing for its mere presence no longer matches.
void UiEstilo::propiedad(QWidget* w, const char* nombre, const QVariant& valor) {
    if (!w || w->property(nombre) == valor) return;
    w->setProperty(nombre, valor);
    // Not yet polished: the style reads the property when the widget is first shown.
    if (w->testAttribute(Qt::WA_WState_Polished)) repulir(w);
}

void UiEstilo::rol(QLabel* label, Rol r) { propiedad(label, "role", nombre(r)); }

void UiEstilo::tono(QWidget* w, Tono t) { propiedad(w, "tone", nombre(t)); }

// The primary variant is stored as an empty string, so it takes the look of a button with no
// variant; a selector on variant="primary" would not match a button set here.
void UiEstilo::variante(QWidget* boton, Variante v) {
    propiedad(boton, "variant", v == Variante::primary ? QString() : nombre(v));
}

void UiEstilo::tamano(QWidget* boton, Tamano t) {
    // Not "size": that is QWidget's own geometry property, which no selector can read.
    propiedad(boton, "tamano", t == Tamano::small ? QStringLiteral("small") : t == Tamano::large ? QStringLiteral("large") : QString());
}

// A plain QWidget subclass paints no style sheet background without WA_StyledBackground. The
// widget must not be null: the attribute is set before propiedad makes its null check.
void UiEstilo::pagina(QWidget* w) {
    w->setAttribute(Qt::WA_StyledBackground);
    propiedad(w, "page", true);
}

QWidget* UiEstilo::divisor(QWidget* parent) {
    auto* linea = new QFrame(parent);
    // Set directly, without propiedad: the line has just been created and is not polished yet, so
    // its first polish picks the property up.
    linea->setProperty("divider", true);
    linea->setFixedHeight(1);
    return linea;
}

void UiEstilo::temaOscuro(QWidget* w, bool oscuro) {
    w->setAttribute(Qt::WA_StyledBackground);
    const bool appOscura = AppTheme::current().isDark();
    // The scope is written only where the wanted theme differs from the application's at the time
    // of the call. With a light application, oscuro = true writes "dark"; with a dark one it
    // removes the property, and oscuro = false writes "light".
    w->setProperty("theme", oscuro == appOscura ? QVariant() : QVariant(oscuro ? QStringLiteral("dark") : QStringLiteral("light")));
    // Children measured before (a button's size hint polishes it) take the scope now.
    repulir(w);
}

void UiEstilo::paginaOscura(QWidget* w) {
    pagina(w);
    temaOscuro(w);
}

// Three palette roles are set because widgets take their text colour from different ones: labels
// from WindowText, entry fields from Text, buttons from ButtonText. No colour group is named, so
// the disabled state gets the same colour too.
void UiEstilo::colorTexto(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    w->setPalette(pal);
}

void UiEstilo::fuente(QWidget* w, int pixelSize, int weight, double letterSpacing) {
    QFont f = AppTheme::current().font(pixelSize, weight);
    // AbsoluteSpacing counts pixels added between letters, not a percentage; zero leaves the
    // spacing of the theme's font as it came.
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    w->setFont(f);
}

void UiEstilo::letra(QWidget* w, int pixelSize, int weight, const QColor& color, double letterSpacing) {
    fuente(w, pixelSize, weight, letterSpacing);
    colorTexto(w, color);
}

namespace {
// The fill, outline and tightness set on one widget, written as its one sheet so that they add up.
void aplicarPropias(QWidget* w) {
    // A property that was never set, or was removed, converts to an invalid QColor, so "no fill"
    // needs no flag of its own.
    const QColor relleno = w->property("kitRelleno").value<QColor>();
    if (qobject_cast<QProgressBar*>(w)) {
        // A progress bar takes only the fill, on its chunk; an empty sheet gives the look back to
        // the theme.
        w->setStyleSheet(relleno.isValid() ? QStringLiteral("QProgressBar::chunk { background: %1; }").arg(AppTheme::css(relleno)) : QString());
        return;
    }
    if (!qobject_cast<QPushButton*>(w)) return;
    QString reglas;
    const QColor contorno = w->property("kitContorno").value<QColor>();
    // The sheet of one widget outranks the theme's disabled look: a disabled button fades its own colour.
    QString apagado;
    // An outline wins over a fill, since both would set the background. The fill stays stored and
    // returns once the outline is removed.
    if (contorno.isValid()) {
        const QVariant fondo = w->property("kitContornoFondo");
        const QVariant borde = w->property("kitContornoBorde");
        const double aFondo = fondo.isValid() ? fondo.toDouble() : 0.10;
        const double aBorde = borde.isValid() ? borde.toDouble() : 1.0;
        reglas += QStringLiteral(" background: %1; color: %2; border: 2px solid %3;")
                      .arg(AppTheme::css(AppTheme::withAlpha(contorno.rgba(), aFondo)), AppTheme::css(contorno),
                           AppTheme::css(AppTheme::withAlpha(contorno.rgba(), aBorde)));
        // The disabled border fades in proportion to the enabled one: opacity 1.0 becomes 0.45,
        // and 0.6 becomes 0.27. The text goes to a fixed 0.40.
        apagado = QStringLiteral(" color: %1; border-color: %2;")
                      .arg(AppTheme::css(AppTheme::withAlpha(contorno.rgba(), 0.40)),
                           AppTheme::css(AppTheme::withAlpha(contorno.rgba(), aBorde * 0.45)));
    } else if (relleno.isValid()) {
        reglas += QStringLiteral(" background: %1;").arg(AppTheme::css(relleno));
        apagado = QStringLiteral(" background: %1;").arg(AppTheme::css(AppTheme::withAlpha(relleno.rgba(), 0.38)));
    }
    if (w->property("kitCompacto").toBool()) reglas += QStringLiteral(" padding: 4px 2px;");
    // Tightness alone gives "QPushButton { padding: 4px 2px; }" with no disabled rule. With
    // nothing set the sheet is empty, which clears what an earlier call wrote.
    QString hoja = reglas.isEmpty() ? QString() : QStringLiteral("QPushButton {%1 }").arg(reglas);
    if (!apagado.isEmpty()) hoja += QStringLiteral(" QPushButton:disabled {%1 }").arg(apagado);
    w->setStyleSheet(hoja);
}
}  // namespace

void UiEstilo::colorRelleno(QWidget* w, const QColor& color) {
    w->setProperty("kitRelleno", color.isValid() ? QVariant(color) : QVariant());
    aplicarPropias(w);
}

// The opacities are stored even when the colour is invalid; they have no effect until a valid
// outline colour is set, and each call replaces them.
void UiEstilo::colorContorno(QWidget* boton, const QColor& color, double opacidadFondo, double opacidadBorde) {
    boton->setProperty("kitContorno", color.isValid() ? QVariant(color) : QVariant());
    boton->setProperty("kitContornoFondo", opacidadFondo);
    boton->setProperty("kitContornoBorde", opacidadBorde);
    aplicarPropias(boton);
}

void UiEstilo::compacto(QWidget* boton, bool compacto) {
    boton->setProperty("kitCompacto", compacto);
    aplicarPropias(boton);
}

void UiEstilo::elevar(QWidget* w, int nivel) {
    // A blur of 0 is taken as "no shadow", whatever the level's other values are.
    const AppTokens::Elevation e = AppTokens::elevation(nivel);
    if (e.blur == 0) {
        w->setGraphicsEffect(nullptr);
        return;
    }
    auto* sombra = new QGraphicsDropShadowEffect(w);
    sombra->setOffset(0, e.offsetY);
    sombra->setBlurRadius(e.blur);
    sombra->setColor(AppTheme::withAlpha(AppTheme::kPanel, e.opacity));
    // The widget takes ownership of the effect and deletes the one it had, so repeated calls don't
    // pile up. A widget holds a single graphics effect, so this also replaces one set for another
    // purpose.
    w->setGraphicsEffect(sombra);
}
