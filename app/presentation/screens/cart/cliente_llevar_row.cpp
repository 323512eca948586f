/*
 * Lets the user choose delivery or pick-up for a take-away ticket and shows the choice as a card.
 * The cart holds the state: clicks write to it or open a dialog, and its `changed` signal runs
 * `refresh`, which decides from `subTipoEntrega` whether the two buttons or the card are visible.
 * No click handler sets the labels itself.
 */
#include "presentation/screens/cart/cliente_llevar_row.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/boton_submodalidad.h"
#include "presentation/screens/cart/cart_row_parts.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/screens/cart/mostrar_dialogo_retiro.h"

using namespace CartRowParts;

namespace {
// The phone rows' 36-pixel icon button.
QAbstractButton* iconBtn(const QString& name, const QString& symbol, const QString& tooltip, QWidget* parent) {
    auto* b = new IconBtn(symbol, tooltip, 36, parent);
    b->setObjectName(name);
    return b;
}
}  // namespace

ClienteLlevarRow::ClienteLlevarRow(CartRowsContext ctx, QWidget* parent) : ClienteLlevarRow(std::move(ctx), false, parent) {}

ClienteLlevarRow::ClienteLlevarRow(CartRowsContext ctx, bool wide, QWidget* parent)
    : QWidget(parent), ctx_(std::move(ctx)), wide_(wide) {
    setObjectName(QStringLiteral("ClienteLlevarRow"));
    // The widgets must exist before the signal is connected and `refresh` runs, since `refresh`
    // uses them without null checks.
    build();
    if (ctx_.cart.cart) connect(ctx_.cart.cart, &CartProvider::changed, this, &ClienteLlevarRow::refresh);
    // The signal reports later changes only, so the state the cart already has is painted here.
    refresh();
}

void ClienteLlevarRow::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    opciones_ = new QWidget(this);
    auto* two = new QHBoxLayout(opciones_);
    two->setContentsMargins(0, 0, 0, 0);
    two->setSpacing(AppTheme::kSpaceS);
    envio_ = new BotonSubmodalidad(OrderModality::domicilio, QStringLiteral("Envío"), QStringLiteral("A domicilio"), kVioleta, opciones_);
    envio_->setObjectName(QStringLiteral("botonEnvio"));
    retiro_ = new BotonSubmodalidad(OrderModality::llevar, QStringLiteral("Retiro"), QStringLiteral("Pasa a recoger"), kNaranja, opciones_);
    retiro_->setObjectName(QStringLiteral("botonRetiro"));
    two->addWidget(envio_);
    two->addWidget(retiro_);
    connect(envio_, &QAbstractButton::clicked, this, [this] { onEnvio(); });
    connect(retiro_, &QAbstractButton::clicked, this, &ClienteLlevarRow::onRetiro);
    col->addWidget(opciones_);

    card_ = new UiSuperficie({}, {}, 16, this);
    card_->setObjectName(QStringLiteral("llevarCard"));
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(AppTheme::kSpaceS, wide_ ? 6 : AppTheme::kSpaceS, AppTheme::kSpaceS, wide_ ? 6 : AppTheme::kSpaceS);
    row->setSpacing(AppTheme::kSpaceM);
    cambiar_ = new QToolButton(card_);
    cambiar_->setObjectName(QStringLiteral("cambiarEnvioRetiro"));
    cambiar_->setToolTip(QStringLiteral("Cambiar entre envío y retiro"));
    // The icon takes half the circle: 18 pixels in the wide form's 36, 20 in the phone form's 40.
    const int circle = wide_ ? 36 : 40;
    cambiar_->setFixedSize(circle, circle);
    cambiar_->setIconSize(QSize(circle / 2, circle / 2));
    cambiar_->setCursor(Qt::PointingHandCursor);
    UiEstilo::propiedad(cambiar_, "round", true);
    connect(cambiar_, &QToolButton::clicked, this, [this] {
        Haptics::light();
        // An empty subtype is what `refresh` reads as "not chosen yet", so this brings the two
        // buttons back.
        if (ctx_.cart.cart) ctx_.cart.cart->setSubModalityLlevar(std::nullopt);
    });
    row->addWidget(cambiar_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    titulo_ = linea(QStringLiteral("llevarTitulo"), wide_ ? 13 : 15, QFont::Bold, kTinta, card_);
    subtitulo_ = linea(QStringLiteral("llevarSubtitulo"), wide_ ? 11 : 12, QFont::Normal, kGris, card_);
    texts->addWidget(titulo_);
    texts->addWidget(subtitulo_);
    row->addLayout(texts, 1);
    // The two forms use different button classes; both are kept as QAbstractButton so that one
    // connection below serves either.
    quitar_ = wide_ ? icono(QStringLiteral("quitarCliente"), AppIcons::close(), kGris, 14, card_)
                    : iconBtn(QStringLiteral("quitarCliente"), AppIcons::close(), QStringLiteral("Quitar cliente"), card_);
    connect(quitar_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        if (ctx_.cart.cart) ctx_.cart.cart->clearCliente();
    });
    row->addWidget(quitar_);
    editar_ = wide_ ? icono(QStringLiteral("editarCliente"), AppIcons::edit(), kGris, 14, card_)
                    : iconBtn(QStringLiteral("editarCliente"), AppIcons::edit(), QStringLiteral("Editar"), card_);
    connect(editar_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        // Editing follows what the card shows: a pick-up opens the pick-up dialog, a delivery goes
        // on to the customer picker.
        if (!esEnvio()) {
            mostrarDialogoRetiro(this, ctx_.dialogos);
            return;
        }
        ctx_.aplicarTarifaEnvioLlevar();
        // The picker is not awaited, so this handler does nothing after it closes; unlike
        // `onEnvio`, it leaves the subtype as it was.
        if (ctx_.dialogos.selectorCliente) ctx_.dialogos.selectorCliente(this);
    });
    row->addWidget(editar_);
    col->addWidget(card_);
}

// Needs a cart, which `onRetiro` checks before calling. Either an id or a non-empty name counts as
// a customer; a phone number alone does not.
bool ClienteLlevarRow::clienteAsignado() const {
    const CartState& s = ctx_.cart.cart->state();
    return s.clienteId.has_value() || !s.clienteNombre.value_or(QString()).isEmpty();
}

bool ClienteLlevarRow::eligiendo() const { return ctx_.cart.cart && !ctx_.cart.cart->state().subTipoEntrega; }

// An address id is enough to count as a delivery, whatever the subtype says. Without a cart the
// answer is false.
bool ClienteLlevarRow::esEnvio() const {
    if (!ctx_.cart.cart) return false;
    const CartState& s = ctx_.cart.cart->state();
    return s.subTipoEntrega == QStringLiteral("domicilio") || s.direccionId.has_value();
}

QAbstractButton* ClienteLlevarRow::cambiar() const { return cambiar_; }

void ClienteLlevarRow::refresh() {
    if (!ctx_.cart.cart) return;
    const CartState& s = ctx_.cart.cart->state();
    const bool choose = !s.subTipoEntrega;
    opciones_->setVisible(choose);
    card_->setVisible(!choose);
    // The hidden card keeps its last texts; they are written again as soon as a subtype is set.
    if (choose) return;
    const bool envio = esEnvio();
    const QRgb color = envio ? kVioleta : kNaranja;
    // The tint and icon are redone only when the kind changes. `envioPintado_` starts as false,
    // which equals pick-up, so a first pick-up would stay untinted without the second test, which
    // catches a card that has no background yet.
    if (envio != envioPintado_ || !card_->fondo().isValid()) {
        tintar(card_, color, 0.08, 0.24, wide_ ? 12 : 16);
        cambiar_->setIcon(QIcon(iconoModalidad(envio ? OrderModality::domicilio : OrderModality::llevar, color, cambiar_->width() / 2)));
        envioPintado_ = envio;
    }
    const QString nombre = s.clienteNombre.value_or(QString());
    const QString telefono = s.clienteTelefono.value_or(QString());
    if (envio) {
        // The name comes first, then the phone, then a fixed text. A pick-up skips the phone.
        titulo_->setText(!nombre.isEmpty() ? nombre : !telefono.isEmpty() ? telefono : QStringLiteral("Cliente Domicilio"));
        const QString dir = s.direccionResumen.value_or(QString());
        subtitulo_->setText(!dir.isEmpty() ? dir : QStringLiteral("Envío a domicilio"));
    } else {
        titulo_->setText(!nombre.isEmpty() ? nombre : QStringLiteral("Cliente Retiro"));
        subtitulo_->setText(QStringLiteral("Pasa a recoger en tienda"));
    }
}

QCoro::Task<> ClienteLlevarRow::onEnvio() {
    // The row or the cart may be destroyed while the picker is open; these pointers turn null then
    // and are tested after the await.
    QPointer<ClienteLlevarRow> self(this);
    QPointer<CartProvider> cart = ctx_.cart.cart;
    if (!cart) co_return;
    Haptics::light();
    ctx_.aplicarTarifaEnvioLlevar();
    // The subtype is set before the picker opens, so the ticket already counts as a delivery while
    // the customer is being chosen.
    cart->setSubModalityLlevar(QStringLiteral("domicilio"));
    // The copy lives in the coroutine frame, so the function being awaited survives even if the
    // row and its `ctx_` are deleted meanwhile.
    const ClienteDialogos dialogos = ctx_.dialogos;
    if (dialogos.selectorCliente) co_await dialogos.selectorCliente(this);
    // Closed without an address: back to the two choices.
    if (!self || !cart) co_return;
    // What counts is the address on the ticket now, so one that was there before keeps the
    // delivery even if the picker was closed without a choice.
    if (!cart->state().direccionId) cart->setSubModalityLlevar(std::nullopt);
}

void ClienteLlevarRow::onRetiro() {
    if (!ctx_.cart.cart) return;
    Haptics::light();
    // With a customer on the ticket, pick-up is set at once. Otherwise the dialog opens first and
    // the subtype is not touched here, so the two buttons stay until something sets it.
    if (clienteAsignado()) {
        ctx_.cart.cart->setSubModalityLlevar(QStringLiteral("pasa"));
        return;
    }
    mostrarDialogoRetiro(this, ctx_.dialogos);
}

QString ClienteLlevarRow::titulo() const { return titulo_->text(); }
QString ClienteLlevarRow::subtitulo() const { return subtitulo_->text(); }
