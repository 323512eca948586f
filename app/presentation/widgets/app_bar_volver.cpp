#include "presentation/widgets/app_bar_volver.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

AppBarVolver::AppBarVolver(const QString& titulo, std::function<void()> alVolver, QWidget* parent) : QWidget(parent) {
    const AppTheme& t = AppTheme::current();
    setObjectName(u"appBar"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#appBar{background:%1;border-bottom:1px solid %2;}"_s.arg(AppTheme::css(t.surface), AppTheme::css(t.border)));
    columna_ = new QVBoxLayout(this);
    fila_ = new QHBoxLayout;
    atras_ = new QToolButton(this);
    atras_->setObjectName(u"atras"_s);
    atras_->setText(u"←"_s);
    atras_->setToolTip(u"Volver"_s);
    atras_->setAutoRaise(true);
    atras_->setFixedSize(44, 44);
    atras_->setStyleSheet(u"QToolButton{font-size:20px;border:none;}"_s);
    connect(atras_, &QToolButton::clicked, this, [alVolver = std::move(alVolver)] {
        if (alVolver) alVolver();
    });
    fila_->addWidget(atras_);
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(u"titulo"_s);
    titulo_->setProperty("role", u"title"_s);
    fila_->addWidget(titulo_, 1);
    columna_->addLayout(fila_);
}
