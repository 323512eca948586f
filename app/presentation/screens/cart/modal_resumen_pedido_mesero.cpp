/*
 * Shows the cart's lines, destination and total in a panel and asks whether to go ahead with the
 * order. show() presents the panel and turns its closing code into a yes or no; sending the order
 * is left to the caller. The constructor reads the cart once to fill the widgets and connects to
 * none of its signals, so later cart changes don't appear in an open panel. The buttons all answer
 * through finish(), with either kConfirmar or kRegresar.
 */
#include "presentation/screens/cart/modal_resumen_pedido_mesero.h"

#include <QtGui/QPainter>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/cart/item_resumen_tile.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/icon_btn.h"

namespace {

constexpr int kAnchoMax = 540;
// Applied by the panel to itself in the constructor, whereas the width limit travels in the
// presentation options.
constexpr int kAltoMax = 680;

}  // namespace

// Only kConfirmar gives true; any other closing code counts as going back. The cart is read while
// the panel is built, before the coroutine suspends, and not again afterwards.
QCoro::Task<bool> ModalResumenPedidoMesero::show(QWidget* context, const CartProvider& cart) {
    auto* panel = new ModalResumenPedidoMesero(cart);
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = kAnchoMax;
    opciones.sheetHeightFactor = 0.85;
    const int code = co_await presentAdaptive(context, panel, opciones);
    co_return code == kConfirmar;
}

// The first match wins: table name, then table id, then order modality, then a general text. Empty
// strings count as absent, so an empty name with id "7" gives "Mesa 7". Once a table is found the
// modality is not looked at.
QString ModalResumenPedidoMesero::destino(const CartProvider& cart) {
    const CartState& s = cart.state();
    if (s.mesa && !s.mesa->isEmpty()) return *s.mesa;
    if (s.mesaId && !s.mesaId->isEmpty()) return QStringLiteral("Mesa ") + *s.mesaId;
    if (!s.modality) return QStringLiteral("Comedor / Local");
    switch (*s.modality) {
    case OrderModality::local: return QStringLiteral("Local");
    case OrderModality::llevar: return QStringLiteral("Para llevar");
    case OrderModality::domicilio: return QStringLiteral("Domicilio");
    case OrderModality::agendar: return QStringLiteral("Reservar");
    }
    // Needed for a value outside the four cases. Leaving out a default branch lets the compiler
    // warn when a new modality is not handled above.
    return QStringLiteral("Comedor / Local");
}

// The panel fills its own rounded background, taking the surface colour from the current theme at
// each paint instead of storing it.
void ModalResumenPedidoMesero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().surface);
    p.drawRoundedRect(QRectF(rect()), AppTokens::kRadiusL, AppTokens::kRadiusL);
}

QString ModalResumenPedidoMesero::subtitulo(const CartProvider& cart) {
    // Counts cart lines and not units: two lines count as 2, whatever quantity each one holds.
    const int lineas = int(cart.values().size());
    return QStringLiteral("Destino: ") + destino(cart) + QStringLiteral(" · ") + Formato::conteo(lineas, QStringLiteral("producto"));
}

ModalResumenPedidoMesero::ModalResumenPedidoMesero(const CartProvider& cart, QWidget* parent) : AdaptiveContent(parent) {
    setObjectName(QStringLiteral("ModalResumenPedidoMesero"));
    setDismissible(false);  // a tap outside does not answer
    setMaximumHeight(kAltoMax);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl - 4, AppTheme::kSpaceL + 2, AppTheme::kSpaceXl - 4, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);

    // Header.
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(AppTheme::kSpaceM);
    auto* icono = new UiIcono(AppGlyphs::receipt(), 20, this);
    icono->setColor(QColor(AppTheme::kPrimaryBlue));
    icono->setDisco(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10), 40);
    cabecera->addWidget(icono, 0, Qt::AlignTop);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    auto* titulo = new QLabel(QStringLiteral("Resumen de comanda"), this);
    titulo->setObjectName(QStringLiteral("resumenTitulo"));
    titulo->setFont(t.font(19, QFont::ExtraBold));
    titulos->addWidget(titulo);
    subtitulo_ = new QLabel(subtitulo(cart), this);
    subtitulo_->setObjectName(QStringLiteral("resumenSubtitulo"));
    subtitulo_->setWordWrap(true);
    subtitulo_->setFont(t.font(13, QFont::DemiBold));
    UiEstilo::colorTexto(subtitulo_, QColor(AppTheme::kMuted));
    titulos->addWidget(subtitulo_);
    cabecera->addLayout(titulos, 1);
    cerrar_ = new IconBtn(AppIcons::close(), QStringLiteral("Regresar"), 40, this);
    cerrar_->setObjectName(QStringLiteral("resumenCerrar"));
    cabecera->addWidget(cerrar_, 0, Qt::AlignTop);
    col->addLayout(cabecera);

    // Lines.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("resumenLineas"));
    // Makes the list follow the width of the viewport; with the horizontal bar switched off, there
    // is no bar to reach content that is wider.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lista = new QWidget(scroll);
    lista->setObjectName(QStringLiteral("resumenLista"));
    auto* filas = new QVBoxLayout(lista);
    filas->setContentsMargins(0, 0, AppTheme::kSpaceXs, 0);
    filas->setSpacing(0);
    // A const reference works whether values() returns a reference or a temporary, since a
    // temporary would live as long as this name.
    const QList<CartItem>& items = cart.values();
    // Dividers go between tiles only: four lines get three. An empty cart leaves just the stretch
    // below.
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) {
            auto* linea = new QFrame(lista);
            linea->setProperty("divider", true);
            linea->setFixedHeight(1);
            filas->addWidget(linea);
        }
        filas->addWidget(new ItemResumenTile(items[i], lista));
    }
    filas->addStretch(1);
    scroll->setWidget(lista);
    // Only the list stretches, so a long order scrolls while the total and the buttons stay
    // visible within the maximum height.
    col->addWidget(scroll, 1);

    // Footer.
    auto* sep = new QFrame(this);
    sep->setProperty("divider", true);
    sep->setFixedHeight(1);
    col->addWidget(sep);
    auto* total = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Total del pedido"), this);
    etiqueta->setFont(t.font(15, QFont::DemiBold));
    UiEstilo::colorTexto(etiqueta, QColor(AppTheme::kMuted));
    total->addWidget(etiqueta, 1);
    // Taken from the cart and not added up from the tiles, so the panel has no sum of its own to
    // keep in step with the cart's rules.
    auto* monto = new QLabel(MoneyText::pesos(cart.total(), 2), this);
    monto->setObjectName(QStringLiteral("resumenTotal"));
    monto->setFont(t.font(22, QFont::ExtraBold));
    total->addWidget(monto);
    col->addLayout(total);
    auto* botones = new QHBoxLayout;
    botones->setSpacing(AppTheme::kSpaceM);
    regresar_ = new UiBoton(QStringLiteral("Regresar"), UiEstilo::Variante::secondary, this);
    regresar_->setObjectName(QStringLiteral("resumenRegresar"));
    regresar_->setMinimumHeight(50);
    confirmar_ = new UiBoton(QStringLiteral("Confirmar y enviar"), UiEstilo::Variante::primary, this);
    confirmar_->setObjectName(QStringLiteral("resumenConfirmar"));
    confirmar_->setMinimumHeight(50);
    confirmar_->setCursor(Qt::PointingHandCursor);
    // The member's declared type doesn't offer setIcono() directly, hence the cast; it is valid
    // because a UiBoton was assigned just above.
    static_cast<UiBoton*>(confirmar_)->setIcono(AppGlyphs::send());
    // The stretch factors share the row 2 to 3: with 500 px to divide, about 200 go to going back
    // and 300 to confirming.
    botones->addWidget(regresar_, 2);
    botones->addWidget(confirmar_, 3);
    col->addLayout(botones);

    // The corner button gives the same answer as Regresar, so the caller can't tell the two apart.
    connect(cerrar_, &QAbstractButton::clicked, this, [this] { finish(kRegresar); });
    connect(regresar_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        finish(kRegresar);
    });
    // The one place in this panel that answers kConfirmar, and so the only button that makes
    // show() return true.
    connect(confirmar_, &QAbstractButton::clicked, this, [this] {
        Haptics::medium();
        finish(kConfirmar);
    });
}

// Reads the label back, so it returns the text set at construction and not a fresh count of the
// cart.
QString ModalResumenPedidoMesero::subtituloTexto() const { return subtitulo_->text(); }
