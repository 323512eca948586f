#include "presentation/screens/cart/ajustes_ui.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/theme/app_theme.h"
#include "presentation/utils/money_text.h"

namespace AjustesUi {

QPushButton* chip(const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    setChipSeleccionado(b, false);
    return b;
}

void setChipSeleccionado(QPushButton* chip, bool seleccionado) {
    if (chip->property("seleccionado").isValid() && chip->property("seleccionado").toBool() == seleccionado) return;
    chip->setProperty("seleccionado", seleccionado);
    const QColor accent(AppTheme::kPrimaryBlue);
    chip->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: %3px solid %4; border-radius: 12px;"
                       " padding: 0 3px; font-size: 12px; font-weight: %5; }")
            .arg(AppTheme::css(seleccionado ? AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10) : QColor(Qt::white)),
                 AppTheme::css(seleccionado ? accent : QColor(AppTheme::kInk)), seleccionado ? QStringLiteral("1.6") : QStringLiteral("1"),
                 AppTheme::css(seleccionado ? accent : AppTheme::withAlpha(AppTheme::kMuted, 0.30)),
                 seleccionado ? QStringLiteral("700") : QStringLiteral("500")));
}

bool chipSeleccionado(const QPushButton* chip) { return chip->property("seleccionado").toBool(); }

QGridLayout* rejilla(const QList<QPushButton*>& chips, int columnas) {
    auto* g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(AppTheme::kSpaceS);
    g->setVerticalSpacing(AppTheme::kSpaceS);
    for (int i = 0; i < chips.size(); ++i) g->addWidget(chips[i], i / columnas, i % columnas);
    for (int c = 0; c < columnas; ++c) g->setColumnStretch(c, 1);
    return g;
}

QLabel* caption(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    l->setFont(AppTheme::current().font(13, QFont::DemiBold));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(QColor(AppTheme::kMuted))));
    return l;
}

QLabel* nota(QRgb color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    pintarNota(l, color);
    return l;
}

void pintarNota(QLabel* nota, QRgb color) {
    nota->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                       " padding: 10px 12px; font-size: 13px; }")
                            .arg(AppTheme::css(AppTheme::withAlpha(color, 0.08)), AppTheme::css(QColor(color)),
                                 AppTheme::css(AppTheme::withAlpha(color, 0.25))));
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
    if (!(valor > 0)) return {};
    QString t = MoneyText::number(valor, 2);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t;
}

}  // namespace AjustesUi
