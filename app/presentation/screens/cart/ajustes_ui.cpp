/*
 * Builds and styles small widgets for the ticket adjustment tabs through free functions that keep
 * no state. Whether a chip is chosen lives in a dynamic property of the button itself, written by
 * setChipSeleccionado and read by chipSeleccionado. The grid comes back without a parent, for the
 * caller to install.
 */
#include "presentation/screens/cart/ajustes_ui.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/cart/nota_tintada.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/utils/money_text.h"

namespace AjustesUi {

QPushButton* chip(const QString& texto, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, parent);
    UiEstilo::tamano(b, UiEstilo::Tamano::small);
    UiEstilo::compacto(b);
    b->setMinimumHeight(38);
    // The text's width is ignored, so a long label doesn't widen its column and the equal
    // stretches in rejilla decide the widths.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    setChipSeleccionado(b, false);
    return b;
}

void setChipSeleccionado(QPushButton* chip, bool seleccionado) {
    // An unset property also reads as false, so isValid lets the first call through to apply the
    // style. Later calls with the same state skip the restyling.
    if (chip->property("seleccionado").isValid() && chip->property("seleccionado").toBool() == seleccionado) return;
    chip->setProperty("seleccionado", seleccionado);
    // The chosen one in the accent: a faint fill, its border and its text.
    UiEstilo::colorContorno(chip, seleccionado ? QColor(AppTheme::kPrimaryBlue) : QColor());
}

bool chipSeleccionado(const QPushButton* chip) { return chip->property("seleccionado").toBool(); }

QGridLayout* rejilla(const QList<QPushButton*>& chips, int columnas) {
    auto* g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(AppTheme::kSpaceS);
    g->setVerticalSpacing(AppTheme::kSpaceS);
    // With three columns, chip 4 lands in row 1, column 1. columnas must be above 0, as it is the
    // divisor.
    for (int i = 0; i < chips.size(); ++i) g->addWidget(chips[i], i / columnas, i % columnas);
    for (int c = 0; c < columnas; ++c) g->setColumnStretch(c, 1);
    return g;
}

QLabel* caption(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    UiEstilo::fuente(l, AppTokens::kTextLabel, QFont::DemiBold);
    UiEstilo::colorTexto(l, QColor(AppTheme::kMuted));
    return l;
}

QLabel* nota(QRgb color, QWidget* parent) { return new NotaTintada(color, parent); }

void pintarNota(QLabel* nota, QRgb color) {
    // Null and labels of another class are left alone.
    if (auto* n = qobject_cast<NotaTintada*>(nota)) n->setColor(color);
}

QLineEdit* campo(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(objectName);
    f->setPlaceholderText(hint);
    f->setMinimumHeight(44);
    f->setFont(AppTheme::current().font(16, QFont::DemiBold));
    return f;
}

QString textoValor(double valor) {
    // Written as a negation so that NaN also gives an empty text.
    if (!(valor > 0)) return {};
    QString t = MoneyText::number(valor, 2);
    // Without a decimal point the zeros belong to the number: "100" must stay whole, while "13.00"
    // loses its zeros and then the point.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t;
}

}  // namespace AjustesUi
