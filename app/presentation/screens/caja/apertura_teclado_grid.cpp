/*
 * Lays out the keypad with the open button below it and turns presses into signals. onTap carries
 * the key's text and no amount is kept here, so the owner builds the number and calls setEstado
 * whenever the button's state should change.
 */
#include "presentation/screens/caja/apertura_teclado_grid.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"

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
        // "back" is an identifier, not a caption: that key gets an icon in place of text, yet its
        // object name and its onTap value still say "back".
        auto* b = new UiBoton(tecla == u"back"_s ? QString() : tecla, UiEstilo::Variante::secondary, this);
        if (tecla == u"back"_s) {
            b->setIcono(AppGlyphs::backspace());
            b->setToolTip(u"Borrar"_s);
        }
        b->setTamano(UiEstilo::Tamano::large);
        b->setObjectName(u"tecla_"_s + tecla);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(54);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, tecla] {
            Haptics::light();
            emit onTap(tecla);
        });
        // Three keys to a row: ".", at index 9, lands on row 3, column 0, and "back", at index 11,
        // on row 3, column 2.
        grid->addWidget(b, i / 3, i % 3);
    }
    col->addLayout(grid);
    abrir_ = new UiBoton(QString::fromUtf8(kTextoAbrir), UiEstilo::Variante::success, this);
    abrir_->setObjectName(u"abrirCaja"_s);
    abrir_->setFocusPolicy(Qt::NoFocus);
    abrir_->setMinimumHeight(54);
    abrir_->setMaximumWidth(400);
    connect(abrir_, &QPushButton::clicked, this, &AperturaTecladoGrid::onAbrir);
    col->addWidget(abrir_, 0, Qt::AlignHCenter);
    abrir_->setMinimumWidth(260);
}

void AperturaTecladoGrid::setEstado(bool isLoading, bool puedeAbrir) {
    // While the session opens a spinner stands in for the label.
    if (isLoading) {
        abrir_->setOcupado(true);
        return;
    }
    // The busy state ends before the button is enabled or disabled, so puedeAbrir has the last
    // word. During loading puedeAbrir is ignored, and the owner must call again once loading ends.
    abrir_->setOcupado(false);
    abrir_->setEnabled(puedeAbrir);
}
