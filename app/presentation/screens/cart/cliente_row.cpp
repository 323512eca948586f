/*
 * Shows the ticket's customer on a card that is itself a button, and in the wide form the vehicle
 * of a car-wash ticket below. `build` creates the widgets once; `refresh` then fills them from the
 * cart state whenever the cart, the active employee or the profile changes. Clicks only write to
 * the cart or open one of the dialogs in `ctx_`, so the texts change through `refresh` alone. The
 * vehicle widgets exist only in the wide form, and code that reads them has to allow for null.
 */
#include "presentation/screens/cart/cliente_row.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/cart_row_parts.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/boton_tarjeta.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_superficie.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace CartRowParts;

namespace {
// The phone rows' 36-pixel icon button.
QAbstractButton* botonIcono(const QString& name, const QString& symbol, const QString& tooltip, QWidget* parent) {
    auto* b = new IconBtn(symbol, tooltip, 36, parent);
    b->setObjectName(name);
    return b;
}
}  // namespace

namespace {

constexpr QRgb kAzulVehiculo = AppTheme::kInfo;

// The first `n` user-perceived characters of `text`.
QString graphemes(const QString& text, int n) {
    // Cutting at grapheme boundaries keeps a letter together with its combining accent, and an
    // emoji of several code units whole. With n = 2 and "e", a combining accent, "a", the
    // boundaries are 2 and 3, so three code units are returned.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype next = f.toNextBoundary();
        // There is no further boundary when the text has fewer than `n` characters; `end` then
        // stays at the last one found and the whole text is returned.
        if (next < 0) break;
        end = int(next);
    }
    return text.left(end);
}


}  // namespace

// Middle parts are ignored: "mesa del fondo" gives "MF", "mesa" gives "ME", and a blank text gives
// "?". Upper-casing comes after the cut, so the characters are counted in the text as it was
// typed.
QString ClienteRow::iniciales(const QString& text) {
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return QStringLiteral("?");
    if (parts.size() == 1) return graphemes(parts[0], 2).toUpper();
    return (graphemes(parts.first(), 1) + graphemes(parts.last(), 1)).toUpper();
}

ClienteRow::ClienteRow(CartRowsContext ctx, bool delivery, QWidget* parent)
    : ClienteRow(std::move(ctx), delivery, false, parent) {}

ClienteRow::ClienteRow(CartRowsContext ctx, bool delivery, bool wide, QWidget* parent)
    : QWidget(parent), ctx_(std::move(ctx)), delivery_(delivery), wide_(wide) {
    setObjectName(QStringLiteral("ClienteRow"));
    build();
    if (ctx_.cart.cart) connect(ctx_.cart.cart, &CartProvider::changed, this, &ClienteRow::refresh);
    // The debt chip depends on `esMesero()`, which `refresh` asks each time, so a change of
    // employee or profile must repaint the row as well.
    if (ctx_.cart.empleados) connect(ctx_.cart.empleados, &ActiveEmpleadoProvider::changed, this, &ClienteRow::refresh);
    if (ctx_.cart.perfil) connect(ctx_.cart.perfil, &ProfileProvider::changed, this, &ClienteRow::refresh);
    refresh();
}

void ClienteRow::build() {
    // The colour follows `delivery_`, which is fixed at construction; a row does not turn from one
    // kind into the other.
    const QRgb color = delivery_ ? kVioleta : kCian;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new UiBotonSuperficie(AppTheme::withAlpha(color, 0.08), AppTheme::withAlpha(color, 0.24), wide_ ? 12 : 16, this);
    card->setObjectName(QStringLiteral("clienteCard"));
    card_ = card;
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(AppTheme::kSpaceM, wide_ ? 6 : AppTheme::kSpaceS, AppTheme::kSpaceS, wide_ ? 6 : AppTheme::kSpaceS);
    col->setSpacing(AppTheme::kSpaceS);
    auto* row = new QHBoxLayout;
    row->setSpacing(AppTheme::kSpaceM);
    const int size = wide_ ? 36 : 40;
    // The initials, white on a blue disc.
    auto* disco = new UiSuperficie({}, {}, size / 2, card);
    disco->setDegradado(QColor::fromRgba(AppTheme::kBrightBlue), QColor::fromRgba(AppTheme::kPrimaryBlue));
    disco->setFixedSize(size, size);
    // The card is the button, so what lies on it must let the mouse through; otherwise a tap on
    // the initials would not open the identification. The attribute covers the disc's children
    // too.
    disco->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* centro = new QVBoxLayout(disco);
    centro->setContentsMargins(0, 0, 0, 0);
    avatar_ = new QLabel(disco);
    avatar_->setObjectName(QStringLiteral("clienteAvatar"));
    avatar_->setAlignment(Qt::AlignCenter);
    UiEstilo::colorTexto(avatar_, Qt::white);
    UiEstilo::fuente(avatar_, wide_ ? 12 : 14, QFont::ExtraBold);
    centro->addWidget(avatar_);
    row->addWidget(disco);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(AppTheme::kSpaceS);
    titulo_ = linea(QStringLiteral("clienteTitulo"), wide_ ? 13 : 15, QFont::Bold, kTinta, card);
    top->addWidget(titulo_, 1);
    // White on a red pill.
    deuda_ = new UiPildora(QString(), QColor(kRojo), card);
    deuda_->setObjectName(QStringLiteral("clienteDeuda"));
    deuda_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The pill's background is made fully opaque because its text is white and needs the solid red
    // behind it.
    deuda_->setOpacidadFondo(1.0);
    UiEstilo::colorTexto(deuda_->etiqueta(), Qt::white);
    top->addWidget(deuda_);
    texts->addLayout(top);
    subtitulo_ = linea(QStringLiteral("clienteSubtitulo"), wide_ ? 11 : 12, QFont::Normal, kGris, card);
    texts->addWidget(subtitulo_);
    row->addLayout(texts, 1);
    quitar_ = wide_ ? icono(QStringLiteral("quitarCliente"), AppIcons::close(), kGris, 14, card)
                    : botonIcono(QStringLiteral("quitarCliente"), AppIcons::close(), QStringLiteral("Quitar cliente"), card);
    // This button takes its own clicks, so removing the customer does not also press the card
    // underneath.
    connect(quitar_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        if (ctx_.cart.cart) ctx_.cart.cart->clearCliente();
    });
    row->addWidget(quitar_);
    trailing_ = new QLabel(card);
    trailing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(trailing_);
    col->addLayout(row);
    // `delivery_` is passed as `pedirDireccion`: only a delivery asks for the address. The dialog
    // is not awaited; what it writes into the cart comes back through `changed`.
    connect(card, &QPushButton::clicked, this, [this] {
        Haptics::light();
        if (ctx_.dialogos.identificarCliente) ctx_.dialogos.identificarCliente(this, delivery_);
    });

    // The phone form ends here, so its vehicle pointers all stay null. `refreshVehiculo` and the
    // vehicle text getters rely on that to tell the forms apart.
    if (!wide_) return;
    // Car-wash block of the wide form.
    vehiculoBox_ = new QWidget(card);
    auto* vb = new QVBoxLayout(vehiculoBox_);
    vb->setContentsMargins(0, 0, 0, 0);
    vb->setSpacing(6);
    auto* divider = new UiSuperficie(AppTheme::withAlpha(color, 0.3), {}, 0, vehiculoBox_);
    divider->setFixedHeight(1);
    vb->addWidget(divider);
    auto* asignar = new UiBoton(QStringLiteral("Asignar vehículo requerido"), vehiculoBox_);
    asignar->setObjectName(QStringLiteral("asignarVehiculo"));
    asignar->setIcono(AppGlyphs::car());
    asignar->setTamano(UiEstilo::Tamano::small);
    UiEstilo::colorRelleno(asignar, QColor(kAzulVehiculo));
    // Shared by the assign and the edit button. The customer's id and phone are read at the moment
    // of the click, so the selector gets the current ones and not those known when the row was
    // built.
    auto abrirSelector = [this] {
        Haptics::light();
        const CartState& s = ctx_.cart.cart->state();
        if (ctx_.dialogos.selectorVehiculo) ctx_.dialogos.selectorVehiculo(this, s.clienteId, s.clienteTelefono);
    };
    connect(asignar, &QPushButton::clicked, this, abrirSelector);
    asignarVehiculo_ = asignar;
    vb->addWidget(asignar);
    vehiculoInfo_ = new QWidget(vehiculoBox_);
    auto* vi = new QHBoxLayout(vehiculoInfo_);
    vi->setContentsMargins(0, 0, 0, 0);
    vi->setSpacing(6);
    auto* vicon = new UiIcono(AppGlyphs::car(), 16, vehiculoInfo_);
    vicon->setColor(QColor(kAzulVehiculo));
    vi->addWidget(vicon);
    auto* vtexts = new QVBoxLayout;
    vtexts->setSpacing(2);
    vehiculoNombre_ = linea(QStringLiteral("vehiculoNombre"), 12, QFont::Bold, kTinta, vehiculoInfo_);
    vtexts->addWidget(vehiculoNombre_);
    auto* vdet = new QHBoxLayout;
    vdet->setSpacing(6);
    vehiculoTamano_ = new UiPildora(QString(), QColor(kAzulVehiculo), vehiculoInfo_);
    vehiculoTamano_->setObjectName(QStringLiteral("vehiculoTamano"));
    vehiculoTamano_->setTamanoTexto(10);
    vehiculoTamano_->setOpacidadFondo(0.12);
    vdet->addWidget(vehiculoTamano_);
    vehiculoDetalle_ = linea(QStringLiteral("vehiculoDetalle"), 11, QFont::Normal, kGris, vehiculoInfo_);
    vdet->addWidget(vehiculoDetalle_, 1);
    vtexts->addLayout(vdet);
    vi->addLayout(vtexts, 1);
    editarVehiculo_ = icono(QStringLiteral("editarVehiculo"), AppIcons::edit(), kAzulVehiculo, 14, vehiculoInfo_);
    connect(editarVehiculo_, &QAbstractButton::clicked, this, abrirSelector);
    vi->addWidget(editarVehiculo_);
    quitarVehiculo_ = icono(QStringLiteral("quitarVehiculo"), AppIcons::close(), kGris, 14, vehiculoInfo_);
    connect(quitarVehiculo_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        // Without a vehicle in the state, `refreshVehiculo` hides the details and offers the
        // assign button again.
        if (ctx_.cart.cart) ctx_.cart.cart->setVehiculo(std::nullopt);
    });
    vi->addWidget(quitarVehiculo_);
    vb->addWidget(vehiculoInfo_);
    col->addWidget(vehiculoBox_);
}

// Needs a cart; `refresh` checks for it before calling. An id is enough, and without one the name
// must hold more than blanks. A phone number alone does not make a customer.
bool ClienteRow::clienteAsignado() const {
    const CartState& s = ctx_.cart.cart->state();
    return s.clienteId.has_value() || !s.clienteNombre.value_or(QString()).trimmed().isEmpty();
}

void ClienteRow::refresh() {
    if (!ctx_.cart.cart) return;
    const CartState& s = ctx_.cart.cart->state();
    const bool asignado = clienteAsignado();
    const QRgb color = delivery_ ? kVioleta : kCian;
    const QString nombre = s.clienteNombre.value_or(QString());
    const QString telefono = s.clienteTelefono.value_or(QString());
    if (asignado) {
        // A customer may have an id but no name: the avatar then shows "?" and the title falls
        // back to the phone, or to "Cliente" if that is empty too.
        avatar_->setText(iniciales(nombre));
        titulo_->setText(!nombre.isEmpty() ? nombre : !telefono.isEmpty() ? telefono : QStringLiteral("Cliente"));
        const QString direccion = s.direccionResumen.value_or(QString());
        // The most specific text wins: the address, then the phone, then a fixed text for the kind
        // of order.
        subtitulo_->setText(!direccion.trimmed().isEmpty() ? direccion
                            : !telefono.isEmpty()          ? telefono
                            : delivery_                    ? QStringLiteral("Envío a domicilio")
                                                           : QStringLiteral("Cliente en mesa / local"));
    } else {
        avatar_->setText(delivery_ ? QStringLiteral("MR") : QStringLiteral("+"));
        titulo_->setText(delivery_ ? (wide_ ? QStringLiteral("Seleccionar cliente") : QStringLiteral("Selecciona cliente"))
                                   : QStringLiteral("Identificar cliente (opcional)"));
        subtitulo_->setText(delivery_ ? (wide_ ? QStringLiteral("Necesario para envío") : QStringLiteral("Necesario para envío a domicilio"))
                                      : QStringLiteral("Nombre de comensal o ticket en app"));
    }
    // The order of the tests matters, as `deudaCliente` must be known to hold a value before its
    // total is read. A total of 0.01 or less shows no chip, so a rounding remainder is not
    // presented as a debt.
    const bool conDeuda = asignado && !ctx_.cart.esMesero() && s.deudaCliente && s.deudaCliente->totalDeuda > 0.01;
    deuda_->setTexto(conDeuda ? QStringLiteral("Deuda: ") + MoneyText::pesos(s.deudaCliente->totalDeuda, 0) : QString());
    deuda_->setVisible(conDeuda);
    quitar_->setVisible(asignado);
    // The icon tells what a tap leads to: a pencil once there is a customer, a person before. The
    // pixmap is made for the screen's pixel ratio so that it stays sharp on dense displays.
    trailing_->setPixmap(AppIcons::pixmap(asignado ? AppIcons::edit() : AppIcons::user(), QColor(color), wide_ ? 16 : 18,
                                          devicePixelRatioF()));
    // Must run before the height is taken below, because it shows or hides the vehicle block that
    // the height includes.
    refreshVehiculo();
    // The card is as tall as what it holds now (the vehicle block comes and goes).
    card_->layout()->invalidate();
    // Layouts cache their sizes, hence the invalidation just before; without it this could still
    // be the height for the earlier content.
    card_->setMinimumHeight(card_->layout()->totalMinimumSize().height());
}

void ClienteRow::refreshVehiculo() {
    // Null in the phone form, which has no vehicle block. The cart is used below without a check
    // because `refresh` has already made sure of it.
    if (!vehiculoBox_) return;
    const CartProvider& c = *ctx_.cart.cart;
    vehiculoBox_->setVisible(c.hasAutolavado());
    const std::optional<ClienteVehiculo>& v = c.state().vehiculo;
    // Exactly one of the two is on: the assign button without a vehicle, its details with one.
    asignarVehiculo_->setVisible(!v);
    vehiculoInfo_->setVisible(v.has_value());
    // The labels are left as they are without a vehicle; the box around them is already hidden.
    if (!v) return;
    vehiculoNombre_->setText(v->nombreDescriptivo());
    vehiculoTamano_->setTexto(v->tamanoLegible());
    // The separator goes with the colour: "Rojo" and 4 mats give "Rojo · 4 tapetes", a blank
    // colour gives "4 tapetes".
    const QString colorTexto = v->color.trimmed().isEmpty() ? QString() : v->color + QStringLiteral(" · ");
    vehiculoDetalle_->setText(colorTexto + QString::number(c.state().numeroTapetes) + QStringLiteral(" tapetes"));
}

QString ClienteRow::avatar() const { return avatar_->text(); }
QString ClienteRow::titulo() const { return titulo_->text(); }
QString ClienteRow::subtitulo() const { return subtitulo_->text(); }
// `isVisibleTo` asks only whether the chip was hidden within the row, so the answer is right even
// while the row itself is not on screen.
QString ClienteRow::deuda() const { return deuda_->isVisibleTo(this) ? deuda_->texto() : QString(); }
// The label is null in the phone form, which gives an empty text; the two getters below do the
// same.
QString ClienteRow::vehiculoTexto() const { return vehiculoNombre_ ? vehiculoNombre_->text() : QString(); }
QString ClienteRow::tamanoTexto() const { return vehiculoTamano_ ? vehiculoTamano_->texto() : QString(); }
QString ClienteRow::detalleVehiculo() const { return vehiculoDetalle_ ? vehiculoDetalle_->text() : QString(); }
