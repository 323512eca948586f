/*
 * Offers three delivery rates as tiles, with a cost field for the special one and a note
 * explaining the other two. A tap only reports the rate through the callback; the owner answers
 * with `setInputs`, which repaints the tiles and chooses between field and note. Icons, names and
 * second lines sit in parallel arrays, indexed like the tile table. The cost field comes from the
 * owner, and the price chips write into it.
 */
#include "presentation/screens/cart/tab_envio_llevar.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_boton_superficie.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/utils/money_text.h"

namespace {

// What sets one tile apart. The icon is a function, called when the tile is built rather than when
// the table is initialised.
struct Tile {
    TipoTarifaEnvio tipo;
    QString (*icono)();
    const char* nombre;
};
// The order matters twice: `setInputs` pairs its second lines with these rows by index, and `tile`
// uses the numeric value of the rate as the index. A new or moved rate must keep all three in
// step.
const Tile kTiles[3] = {{TipoTarifaEnvio::estandar, &AppGlyphs::home, "Estándar"},
                        {TipoTarifaEnvio::gratis, &AppGlyphs::star, "Gratis"},
                        {TipoTarifaEnvio::especial, &AppGlyphs::edit, "Especial"}};

}  // namespace

TabEnvioLlevar::TabEnvioLlevar(QLineEdit* costoEspecialCtrl, std::function<void(TipoTarifaEnvio)> onTipoTarifaChanged,
                               QWidget* parent)
    : QWidget(parent), costoEspecialCtrl_(costoEspecialCtrl), onTipoTarifaChanged_(std::move(onTipoTarifaChanged)) {
    setObjectName(QStringLiteral("TabEnvioLlevar"));
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    col->addWidget(AjustesUi::caption(QStringLiteral("Tarifa para pedidos Para Llevar / Domicilio"), this));

    auto* row = new QHBoxLayout;
    row->setSpacing(AppTheme::kSpaceS);
    for (int i = 0; i < 3; ++i) {
        auto* b = new UiBotonSuperficie(Qt::white, AppTheme::withAlpha(AppTheme::kMuted, 0.30), 14, this);
        b->setObjectName(QStringLiteral("tarifaTile_") + TipoTarifaEnvio(kTiles[i].tipo).name());
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(84);
        // Ignoring the width hint, together with equal stretch in the row, gives the tiles the
        // same width whatever the length of their texts.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* in = new QVBoxLayout(b);
        in->setContentsMargins(6, 8, 6, 8);
        in->setSpacing(2);
        auto* icono = new UiIcono(kTiles[i].icono(), 18, b);
        icono->setObjectName(QStringLiteral("icono"));
        iconos_[i] = icono;
        auto* nombre = new QLabel(QString::fromUtf8(kTiles[i].nombre), b);
        nombre->setObjectName(QStringLiteral("nombre"));
        nombre->setFont(t.font(13, QFont::Bold));
        lineas_[i] = new QLabel(b);
        lineas_[i]->setFont(t.font(12));
        nombres_[i] = nombre;
        // The cast lets the icon share a list with the plain labels.
        for (QLabel* l : {static_cast<QLabel*>(icono), nombre, lineas_[i]}) {
            l->setAlignment(Qt::AlignCenter);
            // The labels cover the button, so they must let the mouse through for a click anywhere
            // on the tile to reach it.
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            in->addWidget(l);
        }
        const TipoTarifaEnvio tipo = kTiles[i].tipo;
        // Unlike the kind chips of the discounts tab, a tap on the tile already chosen is reported
        // again.
        connect(b, &QPushButton::clicked, this, [this, tipo] {
            Haptics::selection();
            if (onTipoTarifaChanged_) onTipoTarifaChanged_(tipo);
        });
        tiles_[i] = b;
        row->addWidget(b, 1);
    }
    col->addLayout(row);

    // Groups the caption, field and price chips so that `setInputs` can show or hide them with one
    // call.
    especial_ = new QWidget(this);
    auto* ec = new QVBoxLayout(especial_);
    ec->setContentsMargins(0, 0, 0, 0);
    ec->setSpacing(AppTheme::kSpaceS);
    ec->addWidget(AjustesUi::caption(QStringLiteral("Ingresa el costo especial de envío:"), especial_));
    costoEspecialCtrl_->setParent(especial_);
    ec->addWidget(costoEspecialCtrl_);
    QList<QPushButton*> chips;
    for (int v : {20, 30, 40, 50, 60, 80}) {
        QPushButton* c = AjustesUi::chip(QStringLiteral("$%1").arg(v), especial_);
        connect(c, &QPushButton::clicked, this, [this, v] {
            Haptics::selection();
            // Replaces whatever was typed: the "$40" chip leaves "40" in the field.
            costoEspecialCtrl_->setText(QString::number(v));
        });
        chips << c;
    }
    ec->addLayout(AjustesUi::rejilla(chips, 3));
    col->addWidget(especial_);

    nota_ = AjustesUi::nota(AppTheme::kInfo, this);
    nota_->setObjectName(QStringLiteral("tarifaNota"));
    col->addWidget(nota_);
    col->addStretch(1);
}

// Relies on the rates being numbered 0 to 2 in table order; there is no range check.
QPushButton* TabEnvioLlevar::tile(TipoTarifaEnvio tipo) const { return tiles_[int(TipoTarifaEnvio::Value(tipo))]; }

void TabEnvioLlevar::setInputs(const Inputs& in) {
    // Formatted once and used twice, so the standard tile and the note below show the same price.
    const QString estandar = MoneyText::pesos(in.tarifaEstandar, 0);
    const QString segundas[3] = {estandar, QStringLiteral("$0.00"), QStringLiteral("Manual")};
    const QColor accent(AppTheme::kPrimaryBlue);
    for (int i = 0; i < 3; ++i) {
        const bool sel = kTiles[i].tipo == in.tipoTarifa;
        lineas_[i]->setText(segundas[i]);
        // Records the choice as a dynamic property on the button, readable from outside without
        // comparing colours.
        tiles_[i]->setProperty("seleccionado", sel);
        // The chosen tile in the accent: a faint fill, its border and its texts.
        auto* tile = static_cast<UiBotonSuperficie*>(tiles_[i]);
        // The cast above holds because the constructor fills `tiles_` with this type only. Both
        // branches set every colour, so a tile that loses the selection returns to white with a
        // grey border.
        tile->setColores(sel ? AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08) : QColor(Qt::white),
                         sel ? accent : AppTheme::withAlpha(AppTheme::kMuted, 0.30));
        tile->setAnchoBorde(sel ? 1.6 : 1);
        const QColor tinta = sel ? accent : QColor(AppTheme::kInk);
        iconos_[i]->setColor(tinta);
        for (QLabel* l : {nombres_[i], lineas_[i]}) UiEstilo::colorTexto(l, tinta);
    }
    especial_->setVisible(in.tipoTarifa == TipoTarifaEnvio::especial);
    // The note is shown again explicitly, since an earlier special rate may have hidden it.
    if (in.tipoTarifa == TipoTarifaEnvio::estandar) {
        AjustesUi::pintarNota(nota_, AppTheme::kInfo);
        nota_->setText(QStringLiteral("Se aplicará la tarifa estándar de ") + estandar +
                       QStringLiteral(" configurada en Ajustes del POS."));
        nota_->show();
    } else if (in.tipoTarifa == TipoTarifaEnvio::gratis) {
        AjustesUi::pintarNota(nota_, AppTheme::kSuccess);
        nota_->setText(QStringLiteral("Envío sin costo adicional ($0.00). Ideal para promociones de envío gratis."));
        nota_->show();
    } else {
        // The special rate has no note, as its field takes that place.
        nota_->hide();
    }
}
