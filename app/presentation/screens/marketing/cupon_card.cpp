/*
 * Builds the card that shows one coupon and offers its actions in a popup menu. The constructor
 * keeps its own copy of the coupon, works out the state text once from the current time, and
 * derives the border, the pill and the figures from them. Nothing is refreshed from later data, so
 * a changed coupon needs a new card, which is how MarketingScreen::render() uses it. Menu choices
 * leave through the three callbacks; the card itself changes no data.
 */
#include "presentation/screens/marketing/cupon_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"

#include <QtGui/QFontDatabase>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a caption above a bold value for the row of figures. A color of 0 stands for the theme's
// text colour, which works because 0 is a fully transparent QRgb that no visible text would use.
// nombre becomes the object name of the value label, not of the returned widget.
QWidget* columna(const QString& titulo, const QString& valor, const QString& nombre, QRgb color, QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* c = new QLabel(titulo.toUpper(), w);
    UiEstilo::colorTexto(c, t.mutedText);
    UiEstilo::fuente(c, 10, QFont::Bold);
    auto* v = new QLabel(valor, w);
    v->setObjectName(nombre);
    UiEstilo::colorTexto(v, color ? QColor::fromRgba(color) : t.text);
    UiEstilo::fuente(v, 15, QFont::Bold);
    col->addWidget(c);
    col->addWidget(v);
    return w;
}

}  // namespace

CuponCard::CuponCard(Cupon cupon, std::function<void()> onEditar, std::function<void()> onToggle,
                     std::function<void()> onEliminar, QWidget* parent)
    : UiSuperficie({}, {}, AppTheme::kRadius, parent), cupon_(std::move(cupon)) {
    // From here on the body has to read cupon_: the cupon parameter was moved from in the
    // initialiser list.
    setObjectName(u"cuponCard_"_s + cupon_.codigo);
    const AppTheme& t = AppTheme::current();
    // Evaluated once, so a coupon that expires while its card is on screen keeps its old pill and
    // border until the card is built again.
    const QString est = estado(cupon_, Clock::now());
    const bool vigente = est == u"ACTIVO"_s;
    // A coupon no longer valid keeps a reddish border.
    setColores(t.surface, vigente ? t.border : AppTheme::withAlpha(AppTheme::kDanger, 0.35));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 12, 12);
    col->setSpacing(10);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(8);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(4);
    auto* nombre = new QLabel(this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setFont(t.font(16, QFont::Bold));
    // With the Ignored policy a long name cannot force the card wider. The font is set before this
    // because the elision below measures with it, cutting the name at 260 pixels; the tooltip
    // keeps the full name.
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nombre->setText(nombre->fontMetrics().elidedText(cupon_.nombre, Qt::ElideRight, 260));
    nombre->setToolTip(cupon_.nombre);
    textos->addWidget(nombre);
    // The code in fixed-width letters on a faint grey tag.
    auto* etiquetaCodigo = new UiSuperficie(AppTheme::withAlpha(AppTheme::kMuted, 0.12), {}, 5, this);
    auto* enCodigo = new QHBoxLayout(etiquetaCodigo);
    enCodigo->setContentsMargins(6, 2, 6, 2);
    auto* codigo = new QLabel(cupon_.codigo, etiquetaCodigo);
    codigo->setObjectName(u"codigo"_s);
    QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fija.setPixelSize(11);
    codigo->setFont(fija);
    UiEstilo::colorTexto(codigo, t.text);
    enCodigo->addWidget(codigo);
    textos->addWidget(etiquetaCodigo, 0, Qt::AlignLeft);
    cab->addLayout(textos, 1);
    const QRgb colorEstado = vigente ? AppTheme::kSuccess : AppTheme::kDanger;
    auto* pastilla = new UiSuperficie(AppTheme::withAlpha(colorEstado, 0.12), {}, 9, this);
    auto* enPastilla = new QHBoxLayout(pastilla);
    enPastilla->setContentsMargins(9, 3, 9, 3);
    auto* pill = new QLabel(est, pastilla);
    pill->setObjectName(u"estado"_s);
    UiEstilo::colorTexto(pill, QColor::fromRgba(colorEstado));
    UiEstilo::fuente(pill, 10, QFont::Bold);
    enPastilla->addWidget(pill);
    cab->addWidget(pastilla, 0, Qt::AlignTop);
    auto* acciones = new QToolButton(this);
    acciones->setObjectName(u"acciones"_s);
    acciones->setIcon(AppIcons::icon(AppGlyphs::moreVertical(), t.text, 20));
    acciones->setIconSize(QSize(20, 20));
    acciones->setToolTip(u"Acciones"_s);
    acciones->setAccessibleName(u"Acciones"_s);
    acciones->setAutoRaise(true);
    acciones->setFixedSize(32, 32);
    cab->addWidget(acciones, 0, Qt::AlignTop);
    col->addLayout(cab);

    menu_ = new QMenu(this);
    menu_->setObjectName(u"menuCupon"_s);
    QAction* editar = menu_->addAction(u"Editar"_s);
    editar->setData(u"editar"_s);
    QAction* toggle = menu_->addAction(cupon_.activo ? u"Desactivar"_s : u"Activar"_s);
    toggle->setData(u"toggle"_s);
    QAction* eliminar = menu_->addAction(u"Eliminar"_s);
    eliminar->setData(u"eliminar"_s);
    // Deleting is offered just for an unused coupon: with stockUsado at 1 the entry is greyed out,
    // while the toggle above stays available.
    eliminar->setEnabled(cupon_.stockUsado == 0);
    connect(editar, &QAction::triggered, this, [onEditar = std::move(onEditar)] {
        Haptics::light();
        if (onEditar) onEditar();
    });
    connect(toggle, &QAction::triggered, this, [onToggle = std::move(onToggle)] {
        Haptics::light();
        if (onToggle) onToggle();
    });
    connect(eliminar, &QAction::triggered, this, [onEliminar = std::move(onEliminar)] {
        Haptics::medium();
        if (onEliminar) onEliminar();
    });
    // Not exec(): the menu opens without a nested loop.
    connect(acciones, &QToolButton::clicked, this, [this, acciones] {
        // popup() expects screen coordinates; the point (0, height) is the button's bottom left
        // corner, so the menu opens right under it.
        menu_->popup(acciones->mapToGlobal(QPoint(0, acciones->height())));
    });

    col->addWidget(UiEstilo::divisor(this));

    auto* cifras = new QHBoxLayout;
    cifras->setSpacing(8);
    cifras->addWidget(columna(u"Descuento"_s, textoDescuento(cupon_), u"descuento"_s, AppTheme::kInfo, this), 1);
    cifras->addWidget(columna(u"Uso"_s, QString::number(cupon_.stockUsado) + u" / "_s + QString::number(cupon_.stockMaximo),
                              u"uso"_s, 0, this),
                      1);
    cifras->addWidget(columna(u"Mín. Compra"_s, cupon_.compraMinima > 0 ? Money::format(cupon_.compraMinima) : u"Ninguno"_s,
                              u"minimo"_s, 0, this),
                      1);
    col->addLayout(cifras);

    auto* pie = new QHBoxLayout;
    pie->setSpacing(6);
    auto* iconoCanal = new UiIcono(cupon_.publicadoB2c ? AppGlyphs::smartphone() : AppGlyphs::store(), 14, this);
    auto* canal = new UiTexto(cupon_.publicadoB2c ? u"Publicado en Vecindo B2C"_s : u"Solo local (POS)"_s, UiEstilo::Rol::caption, this);
    canal->setWordWrap(false);
    canal->setObjectName(u"canal"_s);
    auto* iconoLimite = new UiIcono(AppGlyphs::clock(), 14, this);
    // Shows the day alone, although estado() compares the full date and time: with a limit of
    // today at 18:00, a card built at 19:00 reads VENCIDO beside today's date.
    auto* limite = new UiTexto(cupon_.fechaLimite ? Formato::fecha(cupon_.fechaLimite->date()) : u"Sin vencimiento"_s,
                               UiEstilo::Rol::caption, this);
    limite->setWordWrap(false);
    limite->setObjectName(u"limite"_s);
    pie->addWidget(iconoCanal);
    pie->addWidget(canal);
    pie->addStretch(1);
    pie->addWidget(iconoLimite);
    pie->addWidget(limite);
    col->addLayout(pie);
}

// Expired beats exhausted, and both beat merely inactive. An inactive coupon with 10 of 10 uses
// and a limit of yesterday gives VENCIDO; without the limit it gives AGOTADO. The date test is
// strict, so a limit equal to ahora has not passed yet, and a coupon without a limit cannot
// expire. Uses are compared with >=, so a maximum of 0 is exhausted from the start.
QString CuponCard::estado(const Cupon& cupon, const QDateTime& ahora) {
    const bool vencido = cupon.fechaLimite && *cupon.fechaLimite < ahora;
    const bool agotado = cupon.stockUsado >= cupon.stockMaximo;
    if (cupon.activo && !vencido && !agotado) return u"ACTIVO"_s;
    if (vencido) return u"VENCIDO"_s;
    if (agotado) return u"AGOTADO"_s;
    return u"INACTIVO"_s;
}

// A tipoDescuento other than "monto" is treated as a percentage, so a value of 15 becomes 15%.
QString CuponCard::textoDescuento(const Cupon& cupon) {
    if (cupon.tipoDescuento == u"monto"_s) return Money::format(cupon.valor);
    return QString::number(cupon.valor, 'f', 0) + u"%"_s;
}
