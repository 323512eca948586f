#include "presentation/screens/cart/modal_resumen_pedido_mesero.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/cart/item_resumen_tile.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/icon_btn.h"

namespace {

constexpr int kAnchoMax = 540;
constexpr int kAltoMax = 680;

}  // namespace

QCoro::Task<bool> ModalResumenPedidoMesero::show(QWidget* context, const CartProvider& cart) {
    auto* panel = new ModalResumenPedidoMesero(cart);
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = kAnchoMax;
    opciones.sheetHeightFactor = 0.85;
    const int code = co_await presentAdaptive(context, panel, opciones);
    co_return code == kConfirmar;
}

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
    return QStringLiteral("Comedor / Local");
}

QString ModalResumenPedidoMesero::subtitulo(const CartProvider& cart) {
    const int lineas = int(cart.values().size());
    return QStringLiteral("Destino: ") + destino(cart) + QStringLiteral(" · ") + QString::number(lineas) +
           (lineas == 1 ? QStringLiteral(" producto") : QStringLiteral(" productos"));
}

ModalResumenPedidoMesero::ModalResumenPedidoMesero(const CartProvider& cart, QWidget* parent) : AdaptiveContent(parent) {
    setObjectName(QStringLiteral("ModalResumenPedidoMesero"));
    setDismissible(false);  // a tap outside does not answer
    setMaximumHeight(kAltoMax);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ModalResumenPedidoMesero { background: white; border-radius: 20px; }"));
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl - 4, AppTheme::kSpaceL + 2, AppTheme::kSpaceXl - 4, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);

    // Header.
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(AppTheme::kSpaceM);
    auto* icono = new QLabel(this);
    icono->setFixedSize(40, 40);
    icono->setAlignment(Qt::AlignCenter);
    icono->setPixmap(AppIcons::pixmap(QStringLiteral("\u2630"), QColor(AppTheme::kPrimaryBlue), 20, devicePixelRatioF()));
    icono->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                             .arg(AppTheme::css(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10))));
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
    subtitulo_->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(QColor(AppTheme::kMuted))));
    titulos->addWidget(subtitulo_);
    cabecera->addLayout(titulos, 1);
    cerrar_ = new IconBtn(AppIcons::close(), QStringLiteral("Regresar"), 40, this);
    cerrar_->setObjectName(QStringLiteral("resumenCerrar"));
    cabecera->addWidget(cerrar_, 0, Qt::AlignTop);
    col->addLayout(cabecera);

    // Lines.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("resumenLineas"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lista = new QWidget(scroll);
    lista->setObjectName(QStringLiteral("resumenLista"));
    lista->setStyleSheet(QStringLiteral("#resumenLista { background: white; }"));
    auto* filas = new QVBoxLayout(lista);
    filas->setContentsMargins(0, 0, AppTheme::kSpaceXs, 0);
    filas->setSpacing(0);
    const QList<CartItem>& items = cart.values();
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
    col->addWidget(scroll, 1);

    // Footer.
    auto* sep = new QFrame(this);
    sep->setProperty("divider", true);
    sep->setFixedHeight(1);
    col->addWidget(sep);
    auto* total = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Total del pedido"), this);
    etiqueta->setFont(t.font(15, QFont::DemiBold));
    etiqueta->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(QColor(AppTheme::kMuted))));
    total->addWidget(etiqueta, 1);
    auto* monto = new QLabel(MoneyText::pesos(cart.total(), 2), this);
    monto->setObjectName(QStringLiteral("resumenTotal"));
    monto->setFont(t.font(22, QFont::ExtraBold));
    total->addWidget(monto);
    col->addLayout(total);
    auto* botones = new QHBoxLayout;
    botones->setSpacing(AppTheme::kSpaceM);
    regresar_ = new QPushButton(QStringLiteral("Regresar"), this);
    regresar_->setObjectName(QStringLiteral("resumenRegresar"));
    regresar_->setMinimumHeight(50);
    regresar_->setCursor(Qt::PointingHandCursor);
    regresar_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1.5px solid %2;"
                                            " border-radius: 14px; font-size: 15px; font-weight: 700; }")
                                 .arg(AppTheme::css(QColor(AppTheme::kInk)),
                                      AppTheme::css(AppTheme::withAlpha(AppTheme::kMuted, 0.4))));
    confirmar_ = new QPushButton(QStringLiteral("Confirmar y enviar"), this);
    confirmar_->setObjectName(QStringLiteral("resumenConfirmar"));
    confirmar_->setMinimumHeight(50);
    confirmar_->setCursor(Qt::PointingHandCursor);
    confirmar_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 14px; font-size: 15px; font-weight: 700; }")
                                  .arg(AppTheme::css(QColor(AppTheme::kPrimaryBlue))));
    botones->addWidget(regresar_, 2);
    botones->addWidget(confirmar_, 3);
    col->addLayout(botones);

    connect(cerrar_, &QAbstractButton::clicked, this, [this] { finish(kRegresar); });
    connect(regresar_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        finish(kRegresar);
    });
    connect(confirmar_, &QAbstractButton::clicked, this, [this] {
        Haptics::medium();
        finish(kConfirmar);
    });
}

QString ModalResumenPedidoMesero::subtituloTexto() const { return subtitulo_->text(); }
