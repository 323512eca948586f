/*
 * Lays out an icon beside a wrapping text and colours both by tone. setTono() is the centre: it
 * sets the frame's style, the text colour and, unless the caller chose a glyph, the icon, then
 * pintarIcono() applies the result. Visibility follows the text only after
 * setOcultoSinTexto(true).
 */
#include "presentation/widgets/ui/ui_aviso.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_icono.h"

namespace {
// Neutral and muted fall to the default and get no glyph, which makes pintarIcono() hide the icon.
QString simboloDe(UiEstilo::Tono tono) {
    switch (tono) {
    case UiEstilo::Tono::danger: return AppGlyphs::alertCircle();
    case UiEstilo::Tono::warning: return AppGlyphs::warning();
    case UiEstilo::Tono::success: return AppGlyphs::checkCircle();
    case UiEstilo::Tono::info:
    case UiEstilo::Tono::primary: return AppGlyphs::info();
    default: return {};
    }
}

// Picks a 300 shade on a dark theme and a 600 to 800 one otherwise; the theme is read at each
// call.
QColor colorDe(UiEstilo::Tono tono) {
    const bool oscuro = AppTheme::current().isDark();
    switch (tono) {
    case UiEstilo::Tono::danger: return QColor::fromRgba(oscuro ? AppPalette::kRed300 : AppPalette::kRed700);
    case UiEstilo::Tono::warning: return QColor::fromRgba(oscuro ? AppPalette::kAmber300 : AppPalette::kAmber800);
    case UiEstilo::Tono::success: return QColor::fromRgba(oscuro ? AppPalette::kGreen300 : AppPalette::kGreen700);
    case UiEstilo::Tono::info: return QColor::fromRgba(oscuro ? AppPalette::kBlue300 : AppPalette::kSky600);
    case UiEstilo::Tono::primary: return QColor::fromRgba(oscuro ? AppPalette::kBlue300 : AppPalette::kBlue700);
    default: return AppTheme::current().mutedText;
    }
}
}  // namespace

UiAviso::UiAviso(UiEstilo::Tono tono, QWidget* parent) : QFrame(parent), tono_(tono) {
    // The tinted card of the style sheet (card + tone).
    setProperty("card", true);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceM - 2, AppTokens::kSpaceM, AppTokens::kSpaceM - 2);
    fila->setSpacing(AppTokens::kSpaceS);
    icono_ = new UiIcono(QString(), 18, this);
    fila->addWidget(icono_, 0, Qt::AlignTop);
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("avisoTexto"));
    texto_->setWordWrap(true);
    texto_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fila->addWidget(texto_, 1);
    // Last, because it writes to texto_ and icono_.
    setTono(tono);
}

void UiAviso::setTono(UiEstilo::Tono tono) {
    tono_ = tono;
    // The frame takes neutral's style for muted, while tono_ keeps muted for tono().
    UiEstilo::tono(this, tono == UiEstilo::Tono::muted ? UiEstilo::Tono::neutral : tono);
    UiEstilo::colorTexto(texto_, colorDe(tono));
    if (!simboloPropio_) simbolo_ = simboloDe(tono);
    pintarIcono();
}

void UiAviso::setText(const QString& texto) {
    texto_->setText(texto);
    if (ocultoSinTexto_) setVisible(!texto.isEmpty());
}

QString UiAviso::text() const { return texto_->text(); }

void UiAviso::setIcono(const QString& simbolo) {
    // Set even for an empty glyph, so a later setTono() does not bring the tone's icon back.
    simboloPropio_ = true;
    simbolo_ = simbolo;
    pintarIcono();
}

void UiAviso::setOcultoSinTexto(bool oculto) {
    ocultoSinTexto_ = oculto;
    // Turning it off leaves the visibility as it is: a notice hidden for lack of text stays
    // hidden.
    if (oculto) setVisible(!texto_->text().isEmpty());
}

void UiAviso::pintarIcono() {
    icono_->setSimbolo(simbolo_);
    icono_->setColor(colorDe(tono_));
    icono_->setVisible(!simbolo_.isEmpty());
}
