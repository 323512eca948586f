#include "presentation/screens/caja/apertura_teclado_grid.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace {
constexpr const char* kTextoAbrir = "ABRIR CAJA Y EMPEZAR";
}

AperturaTecladoGrid::AperturaTecladoGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(u"AperturaTecladoGrid"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    const QStringList teclas{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                             u"7"_s, u"8"_s, u"9"_s, u"."_s, u"0"_s, u"back"_s};
    for (int i = 0; i < teclas.size(); ++i) {
        const QString tecla = teclas.at(i);
        auto* b = new QPushButton(tecla == u"back"_s ? u"\u232B"_s : tecla, this);
        b->setObjectName(u"tecla_"_s + tecla);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(54);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(
            AppPalette::hoja(u"QPushButton { background: @white; color: %1; border: 1px solid %2; border-radius: 14px; "
                             u"font-size: 22px; font-weight: 700; } QPushButton:pressed { background: %3; }"_s)
                .arg(QColor::fromRgba(AppTheme::kInk).name(),
                     QColor::fromRgba(AppTheme::kHairline).name(QColor::HexArgb),
                     AppTheme::withAlpha(AppTheme::kBrightBlue, 0.12).name(QColor::HexArgb)));
        connect(b, &QPushButton::clicked, this, [this, tecla] {
            Haptics::light();
            emit onTap(tecla);
        });
        grid->addWidget(b, i / 3, i % 3);
    }
    col->addLayout(grid);
    abrir_ = new QPushButton(QString::fromUtf8(kTextoAbrir), this);
    abrir_->setObjectName(u"abrirCaja"_s);
    abrir_->setFocusPolicy(Qt::NoFocus);
    abrir_->setMinimumHeight(54);
    abrir_->setMaximumWidth(400);
    abrir_->setProperty("variant", u"success"_s);
    auto* dentro = new QHBoxLayout(abrir_);
    spinner_ = new QProgressBar(abrir_);
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(48, 6);
    spinner_->hide();
    dentro->addWidget(spinner_, 0, Qt::AlignCenter);
    connect(abrir_, &QPushButton::clicked, this, &AperturaTecladoGrid::onAbrir);
    col->addWidget(abrir_, 0, Qt::AlignHCenter);
    abrir_->setMinimumWidth(260);
}

void AperturaTecladoGrid::setEstado(bool isLoading, bool puedeAbrir) {
    abrir_->setEnabled(puedeAbrir && !isLoading);
    abrir_->setText(isLoading ? QString() : QString::fromUtf8(kTextoAbrir));
    spinner_->setVisible(isLoading);
}
