/*
 * Builds the shared parts of the linking sheets with one look and one input rule. Each function
 * creates a widget or layout under the given parent, which owns it, and leaves signals and state
 * to the calling sheet.
 */
#include "presentation/screens/vinculaciones/vinculo_widgets.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;

namespace VinculoWidgets {

// Call it once per sheet, before any other layout is set, since it installs the sheet's top-level
// layout. The handle goes in first, so whatever the caller adds lands below it.
QVBoxLayout* columna(BottomSheet* sheet) {
    sheet->setMaximumWidth(560);
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceM, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);
    auto* asa = new QFrame(sheet);
    UiEstilo::propiedad(asa, "sheetHandle", true);
    col->addWidget(asa, 0, Qt::AlignHCenter);
    return col;
}

UiAviso* caja(UiEstilo::Tono tono, QWidget* parent) { return new UiAviso(tono, parent); }

QLineEdit* campoCodigo(QWidget* parent) {
    auto* codigo = new QLineEdit(parent);
    codigo->setPlaceholderText(u"------"_s);
    codigo->setAlignment(Qt::AlignCenter);
    codigo->setMaxLength(6);
    // Zero to six digits are acceptable, so Enter also fires on "123"; the caller has to check for
    // the full length. The field owns the validator.
    codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), codigo));
    codigo->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont f = AppTheme::current().font(26, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    codigo->setFont(f);
    return codigo;
}

QPushButton* botonEscanear(QWidget* parent) {
    auto* b = new UiBoton(u"Escanear Código QR"_s, UiEstilo::Variante::secondary, parent);
    b->setIcono(AppGlyphs::qr());
    b->setObjectName(u"botonEscanearQr"_s);
    return b;
}

QLabel* separador(QWidget* parent) {
    auto* sep = new QLabel(u"o ingresa el código"_s, parent);
    sep->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(sep, UiEstilo::Rol::muted);
    return sep;
}

}  // namespace VinculoWidgets
