/*
 * Gives the finance module screens a common dark frame, colours and number texts. A screen calls
 * marco once to get its theme, root layout and menu bar, then fills the returned pieces, usually
 * with helpers from here that build icons, chips and bar buttons from the same few base colours.
 * columnaCentrada limits the width of the content, and anclarAbajoDerecha places a floating button
 * that no layout manages.
 */
#include "presentation/screens/erp/erp_modulos_estilo.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace erp_modulos_estilo {

// fromRgba keeps the alpha stored in the constant, whereas QColor's constructor from a QRgb
// ignores it.
QColor fondo() { return QColor::fromRgba(AppTheme::kPanel); }
QColor tarjeta() { return QColor::fromRgba(AppTheme::kPanelRaised); }
QColor texto() { return QColor::fromRgba(AppPalette::kWhite); }
QColor suave() { return QColor::fromRgba(AppPalette::kSlate400); }
QColor borde() { return QColor::fromRgba(AppPalette::kSlate700); }

// There is no default case, so a compiler can warn when a new reason lacks a colour. Until it gets
// one, it shares the translucent white of otro.
QColor acento(ErpMotivoMerma motivo) {
    switch (motivo) {
    case ErpMotivoMerma::caducidad: return QColor::fromRgba(AppPalette::kAmber500);
    case ErpMotivoMerma::rotura: return QColor::fromRgba(AppPalette::kRed500);
    case ErpMotivoMerma::derrame: return QColor::fromRgba(AppPalette::kCyan500);
    case ErpMotivoMerma::descomposicion: return QColor::fromRgba(AppPalette::kLime500);
    case ErpMotivoMerma::consumoInterno: return QColor::fromRgba(AppTheme::kBrightBlue);
    case ErpMotivoMerma::otro: break;
    }
    return AppTheme::withAlpha(AppPalette::kWhite, 0.54);
}

// The result is a code point to wrap in ErpIcono. Its cases mirror those of acento, so a new
// reason needs an entry in both to be told apart in the interface.
char32_t icono(ErpMotivoMerma motivo) {
    switch (motivo) {
    case ErpMotivoMerma::caducidad: return 0xE2BE;       // calendar-x
    case ErpMotivoMerma::rotura: return 0xE0EC;          // hammer
    case ErpMotivoMerma::derrame: return 0xE0B5;         // droplets
    case ErpMotivoMerma::descomposicion: return 0xE20C;  // bug
    case ErpMotivoMerma::consumoInterno: return 0xE19F;  // user
    case ErpMotivoMerma::otro: break;
    }
    return 0xE082;  // circle-help
}

QLabel* icono(char32_t codigo, const QColor& color, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Drawn once for the label's pixel ratio at creation, which keeps it sharp on dense screens; a
    // later change of colour needs a new pixmap.
    l->setPixmap(ErpIconHelper::pixmap(ErpIcono{codigo}, color, size, l->devicePixelRatioF()));
    l->setFixedSize(size, size);
    return l;
}

// Everything scales from size by integer division: 42 gives a glyph of 21 and a last mosaic value
// of 10. The background is the glyph's own colour at 0.16 opacity.
QLabel* mosaico(char32_t codigo, const QColor& color, int size, QWidget* parent) {
    auto* l = new UiIcono(ErpIcono{codigo}.texto(), size / 2, parent);
    l->setColor(color);
    l->setMosaico(AppTheme::withAlpha(color.rgba(), 0.16), size, size / 4);
    return l;
}

UiChipColores* chip(const QString& texto, const QColor& color, QWidget* parent) {
    auto* b = new UiChipColores(texto, parent);
    b->setCheckable(true);
    b->colores(tarjeta(), borde(), suave(), color);
    // Following toggled rather than clicked means that a setChecked from code updates the look
    // too.
    QObject::connect(b, &QPushButton::toggled, b, &UiChipColores::setSeleccionado);
    return b;
}

void iconoChip(UiChipColores* chip, char32_t codigo, const QColor& color) { chip->setIcono(ErpIcono{codigo}.texto(), color); }

QString dinero(double monto) { return Formato::dinero(monto); }

// Values within 1e-9 of an integer count as whole, which absorbs floating point residue:
// 3.0000000001 is formatted as 3 without decimals, while 2.5 is formatted with two.
QString cantidad(double valor) {
    const bool entero = std::abs(valor - std::round(valor)) < 1e-9;
    return Formato::numero(entero ? std::round(valor) : valor, entero ? 0 : 2);
}

// Takes a comma or a point as decimal mark, so "0,75" gives 0.75. Blank text fails to parse, and
// "inf" parses but is turned away by the finite check; both yield none, which keeps them distinct
// from a typed 0.
std::optional<double> leerNumero(const QString& texto) {
    bool ok = false;
    const double v = QString(texto).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Reparents cuerpo into the returned frame. In a frame 1000 wide the body stops at 720 and the
// spacers take 140 on each side; below 720 it fills the width.
QWidget* columnaCentrada(QWidget* cuerpo, QWidget* parent) {
    auto* marco = new QWidget(parent);
    marco->setObjectName(u"erpModuloCuerpo"_s);
    auto* h = new QHBoxLayout(marco);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(0);
    h->addWidget(cuerpo, 1);
    h->addStretch(0);
    cuerpo->setMaximumWidth(720);
    return marco;
}

// The screen must not have a layout yet, since Qt refuses to install a second one. The caller adds
// its content to raiz, below the bar, and further buttons to fila, after the menu. The container
// is captured by address for the menu click, so it must outlive the screen.
Marco marco(QWidget* pantalla, AppContainer& c) {
    pantalla->setProperty("erpModulo", true);
    UiEstilo::pagina(pantalla);
    UiEstilo::temaOscuro(pantalla);
    Marco m;
    m.raiz = new QVBoxLayout(pantalla);
    m.raiz->setContentsMargins(0, 0, 0, 0);
    m.raiz->setSpacing(0);
    m.barra = new QWidget(pantalla);
    m.barra->setObjectName(QStringLiteral("erpModuloCuerpo"));
    m.fila = new QHBoxLayout(m.barra);
    m.fila->setContentsMargins(16, 10, 12, 10);
    QPushButton* menu = botonBarra(m.barra, QStringLiteral("menuErp"), QStringLiteral("Menú ERP"), 0xE115);  // menu
    menu->setIcon(ErpIconHelper::icon(ErpIcono{0xE115}, texto(), 22));
    AppContainer* contenedor = &c;
    QObject::connect(menu, &QPushButton::clicked, pantalla, [contenedor, pantalla] { ErpDrawer::abrir(*contenedor, pantalla); });
    m.fila->addWidget(menu);
    m.raiz->addWidget(m.barra);
    return m;
}

// The size is settled first because the position is computed from it: a 56 by 56 button on a 400
// by 800 screen lands at 324, 724. Call it again whenever the screen is resized. The button must
// be a direct child of pantalla, as move works in the parent's coordinates.
void anclarAbajoDerecha(QWidget* boton, const QWidget* pantalla) {
    boton->adjustSize();
    boton->move(pantalla->width() - boton->width() - 20, pantalla->height() - boton->height() - 20);
    boton->raise();
}

QPushButton* botonBarra(QWidget* barra, const QString& nombre, const QString& tooltip, char32_t codigo) {
    auto* b = new QPushButton(barra);
    b->setObjectName(nombre);
    b->setProperty("round", true);
    b->setFixedSize(40, 40);
    b->setToolTip(tooltip);
    // The button shows only an icon, so the tooltip text also serves as its name for screen
    // readers.
    b->setAccessibleName(tooltip);
    b->setIcon(ErpIconHelper::icon(ErpIcono{codigo}, texto(), 20));
    return b;
}

}  // namespace erp_modulos_estilo
