/*
 * Builds a column whose first row holds the back button and the title, and passes a click on the
 * button to the callback given at construction; nothing here navigates by itself.
 */
#include "presentation/widgets/app_bar_volver.h"
#include "core/theme/app_glyphs.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

AppBarVolver::AppBarVolver(const QString& titulo, std::function<void()> alVolver, QWidget* parent) : QWidget(parent) {
    setObjectName(u"appBar"_s);
    // A plain QWidget subclass does not paint a styled background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("appBar", true);
    columna_ = new QVBoxLayout(this);
    fila_ = new QHBoxLayout;
    atras_ = new QToolButton(this);
    atras_->setObjectName(u"atras"_s);
    atras_->setIcon(AppIcons::icon(AppGlyphs::back(), AppTheme::current().text, 22));
    atras_->setIconSize(QSize(22, 22));
    atras_->setToolTip(u"Volver"_s);
    atras_->setAccessibleName(u"Volver"_s);
    atras_->setAutoRaise(true);
    atras_->setFixedSize(44, 44);
    // The callback moves into the connection, which ends with the bar; an empty one leaves the
    // click without effect.
    connect(atras_, &QToolButton::clicked, this, [alVolver = std::move(alVolver)] {
        if (alVolver) alVolver();
    });
    fila_->addWidget(atras_);
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(u"titulo"_s);
    titulo_->setProperty("role", u"title"_s);
    // Stretch 1 takes the spare width, so widgets added to the row later sit at its right end.
    fila_->addWidget(titulo_, 1);
    columna_->addLayout(fila_);
}
