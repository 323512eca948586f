/*
 * Builds the parts that the credit dialogs have in common and keeps no state between calls. A
 * dialog first calls armar, which installs the layout on the panel, and then adds its own rows to
 * the returned column. The amount field and leerMonto belong together: one limits and decorates
 * what is typed, the other turns the text into a number. The widgets are created with a parent, so
 * Qt deletes them along with it.
 */
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_credito_marco.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/utils/input_filters.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace ModalCreditoMarco {

// The panel must not have a layout yet, because a QWidget accepts just one. The column returned
// belongs to the panel and already holds the header as its first item.
QVBoxLayout* armar(QWidget* panel, int anchoMaximo, const QString& titulo, const QString& subtitulo,
                   const QString& icono, const std::function<void()>& cerrar) {
    panel->setMaximumWidth(anchoMaximo);
    UiEstilo::propiedad(panel, "kitDialog", true);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(22, 22, 22, 22);
    col->setSpacing(12);
    auto* cab = new QHBoxLayout;
    // The blue tile: a glyph of the icon font, or a short text ("$").
    auto* tile = new UiSuperficie(QColor::fromRgba(AppPalette::kBlue100), {}, AppTokens::kRadiusM, panel);
    tile->setFixedSize(44, 44);
    auto* enTile = new QHBoxLayout(tile);
    enTile->setContentsMargins(0, 0, 0, 0);
    const QColor azul = QColor::fromRgba(AppPalette::kBlue700);
    // U+E000 to U+F8FF is Unicode's private use area, where icon fonts place their glyphs. "$" is
    // U+0024, so it goes to the text branch, as does a string of more than one character.
    if (icono.size() == 1 && icono.at(0).unicode() >= 0xE000 && icono.at(0).unicode() <= 0xF8FF) {
        auto* glifo = new UiIcono(icono, 20, tile);
        glifo->setColor(azul);
        enTile->addWidget(glifo, 0, Qt::AlignCenter);
    } else {
        auto* letra = CuentasComun::cifra(icono, 18, tile, azul);
        letra->setAlignment(Qt::AlignCenter);
        enTile->addWidget(letra);
    }
    cab->addWidget(tile);
    auto* textos = new QVBoxLayout;
    auto* t = CuentasComun::cifra(titulo, 17, panel);
    t->setObjectName(u"modalTitulo"_s);
    textos->addWidget(t);
    auto* sub = CuentasComun::texto(subtitulo, UiEstilo::Rol::caption, panel);
    sub->setObjectName(u"modalSubtitulo"_s);
    // A long subtitle, such as a customer's full name, must not widen the dialog, so its own width
    // is left out of the layout.
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(sub);
    cab->addLayout(textos, 1);
    auto* x = new IconBtn(AppGlyphs::close(), u"Cerrar"_s, 36, panel);
    x->setObjectName(u"modalCerrar"_s);
    // `cerrar` is copied into the handler and replaces the default entirely, so it has to do the
    // closing itself. The panel as context ends the connection when the panel is destroyed.
    QObject::connect(x, &IconBtn::clicked, panel, [panel, cerrar] {
        if (cerrar)
            cerrar();
        else
            panel->window()->close();
    });
    cab->addWidget(x, 0, Qt::AlignTop);
    col->addLayout(cab);
    return col;
}

QLineEdit* campoMonto(QWidget* parent, const QString& objectName) {
    auto* campo = new QLineEdit(parent);
    campo->setObjectName(objectName);
    campo->setPlaceholderText(u"0.00"_s);
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Leaves room on the left for the sign, a child label laid over the field. The sign is never
    // part of text(), so leerMonto does not have to strip it.
    campo->setTextMargins(22, 0, 0, 0);
    campo->setMinimumHeight(AppTokens::kTouchMin + 4);
    UiEstilo::fuente(campo, 20, QFont::ExtraBold);
    auto* signo = new QLabel(u"$ "_s, campo);
    UiEstilo::rol(signo, UiEstilo::Rol::muted);
    UiEstilo::fuente(signo, 18, QFont::Bold);
    signo->adjustSize();
    // The field has not been laid out yet, so centring uses its minimum height. adjustSize() has
    // to run first, or the label's height would not yet match its font.
    signo->move(12, (campo->minimumHeight() - signo->height()) / 2);
    InputFilters::install(campo, InputFilters::Kind::money);
    return campo;
}

UiBoton* boton(const QString& texto, bool principal, QWidget* parent) {
    return new UiBoton(texto, principal ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary, parent);
}

double leerMonto(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace ModalCreditoMarco
