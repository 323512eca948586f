#include "presentation/screens/vinculaciones/vinculo_widgets.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/widgets/bottom_sheet.h"

using namespace Qt::StringLiterals;

namespace VinculoWidgets {

QVBoxLayout* columna(BottomSheet* sheet) {
    const AppTheme& t = AppTheme::current();
    sheet->setMaximumWidth(560);
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceM, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);
    auto* asa = new QFrame(sheet);
    asa->setFixedSize(40, 4);
    asa->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(AppTheme::css(t.border)));
    col->addWidget(asa, 0, Qt::AlignHCenter);
    return col;
}

QLabel* caja(QRgb color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setStyleSheet(u"color: %1; background: %2; border-radius: 8px; padding: 8px;"_s.arg(
        AppTheme::css(QColor(color)), AppTheme::css(AppTheme::withAlpha(color, 0.08))));
    return l;
}

QLineEdit* campoCodigo(QWidget* parent) {
    auto* codigo = new QLineEdit(parent);
    codigo->setPlaceholderText(u"------"_s);
    codigo->setAlignment(Qt::AlignCenter);
    codigo->setMaxLength(6);
    codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), codigo));
    codigo->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont f = AppTheme::current().font(26, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    codigo->setFont(f);
    return codigo;
}

QPushButton* botonEscanear(QWidget* parent) {
    auto* b = new QPushButton(u"Escanear Código QR"_s, parent);
    b->setObjectName(u"botonEscanearQr"_s);
    return b;
}

QLabel* separador(QWidget* parent) {
    auto* sep = new QLabel(u"o ingresa el código"_s, parent);
    sep->setAlignment(Qt::AlignCenter);
    sep->setProperty("role", u"muted"_s);
    return sep;
}

}  // namespace VinculoWidgets
