/*
 * Shows the cart's vehicle with its body type, details and number of mats, and lets the user
 * change or remove them. The buttons do not touch the labels: they change the cart or open a
 * dialog, and the cart's changed signal brings the new state back through refresh(). Choosing a
 * body type also saves it to the vehicle repository, in a task that runs apart from the badge. The
 * cart pointer may be null, so each handler checks it before use.
 */
#include "presentation/screens/cart/vehiculo_cart_badge.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroTask>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/vehiculos_repository.h"
#include "presentation/screens/cart/cart_row_parts.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace CartRowParts;

namespace {

// Saved on the side: the ticket keeps the chosen body type whatever happens.
QCoro::Task<> guardarTipo(std::shared_ptr<VehiculosRepository> repo, ClienteVehiculo vehiculo) {
    try {
        co_await repo->actualizarVehiculo(std::move(vehiculo));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[VehiculoCartBadge] no se pudo guardar el tipo del vehículo:" << errorText(e);
    }
}

// A round step button: the glyph in sky blue, greyed while disabled.
QToolButton* paso(const QString& name, const QString& glifo, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(AppIcons::icon(glifo, QColor(kCielo), 16));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(32, 32);
    b->setCursor(Qt::PointingHandCursor);
    UiEstilo::propiedad(b, "round", true);
    return b;
}

}  // namespace

// Pairs of the stored key and the label shown, in menu order. The list is built on the first call
// and lives as long as the program, so the returned reference stays valid.
const QList<std::pair<QString, QString>>& VehiculoCartBadge::tiposTamano() {
    static const QList<std::pair<QString, QString>> tipos{
        {QStringLiteral("compacto"), QStringLiteral("Compacto")},
        {QStringLiteral("sedan"), QStringLiteral("Sedán")},
        {QStringLiteral("suv_chica"), QStringLiteral("SUV Chica")},
        {QStringLiteral("suv_grande"), QStringLiteral("SUV Grande")},
        {QStringLiteral("suv_xl"), QStringLiteral("SUV XL")},
        {QStringLiteral("pickup_sencilla"), QStringLiteral("Pick up sencilla")},
        {QStringLiteral("pickup_doble"), QStringLiteral("Pick up doble")},
        {QStringLiteral("van"), QStringLiteral("Van")},
    };
    return tipos;
}

VehiculoCartBadge::VehiculoCartBadge(CartRowsContext ctx, QWidget* parent) : UiSuperficie({}, {}, 16, parent), ctx_(std::move(ctx)) {
    setObjectName(QStringLiteral("VehiculoCartBadge"));
    tintar(this, kCielo, 0.08, 0.28, 16);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(AppTheme::kSpaceS);
    auto* icon = new UiIcono(AppGlyphs::car(), 18, this);
    icon->setColor(QColor(kCielo));
    icon->setDisco(Qt::white, 36);
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    nombre_ = linea(QStringLiteral("vehiculoNombre"), 14, QFont::Bold, kTinta, this);
    texts->addWidget(nombre_);
    auto* det = new QHBoxLayout;
    det->setSpacing(6);
    // The body type in sky blue, with a chevron after it: it opens the list of types.
    tipo_ = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    tipo_->setObjectName(QStringLiteral("vehiculoTipo"));
    tipo_->setToolTip(QStringLiteral("Cambiar tamaño / tipo de auto"));
    tipo_->setTamano(UiEstilo::Tamano::small);
    tipo_->setMinimumHeight(26);
    // Buttons draw their icon before the text; reversing the direction of this one puts the
    // chevron after it.
    tipo_->setLayoutDirection(Qt::RightToLeft);
    tipo_->setIcon(AppIcons::icon(AppGlyphs::chevronDown(), QColor(kCielo), 14));
    tipo_->setIconSize(QSize(14, 14));
    UiEstilo::colorContorno(tipo_, QColor(kCielo));
    UiEstilo::compacto(tipo_);
    connect(tipo_, &QPushButton::clicked, this, [this] {
        // Built anew for each click, so the check mark matches the type the cart holds at that
        // moment. popup() returns at once and the choice arrives later through the action's
        // signal.
        QMenu* m = menuTipos();
        m->popup(tipo_->mapToGlobal(QPoint(0, tipo_->height())));
    });
    det->addWidget(tipo_);
    detalle_ = linea(QStringLiteral("vehiculoDetalle"), 11, QFont::Normal, kGris, this);
    det->addWidget(detalle_, 1);
    texts->addLayout(det);
    top->addLayout(texts, 1);
    editar_ = botonRedondo(QStringLiteral("cambiarAuto"), AppIcons::edit(), kCielo, 34, QStringLiteral("Cambiar auto"), this);
    connect(editar_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        // The dialog is an optional function: without it, or without a cart, the button does
        // nothing more.
        if (!ctx_.cart.cart || !ctx_.dialogos.selectorVehiculo) return;
        const CartState& s = ctx_.cart.cart->state();
        ctx_.dialogos.selectorVehiculo(this, s.clienteId, s.clienteTelefono);
    });
    top->addWidget(editar_, 0, Qt::AlignTop);
    quitar_ = botonRedondo(QStringLiteral("quitarVehiculo"), AppIcons::close(), kRojo, 34, QStringLiteral("Quitar vehículo"), this);
    connect(quitar_, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        // An empty optional takes the vehicle off the cart.
        if (ctx_.cart.cart) ctx_.cart.cart->setVehiculo(std::nullopt);
    });
    top->addWidget(quitar_, 0, Qt::AlignTop);
    col->addLayout(top);

    auto* mats = new QHBoxLayout;
    mats->setSpacing(AppTheme::kSpaceS);
    auto* micon = new UiIcono(AppGlyphs::grid(), 14, this);
    micon->setColor(QColor(kCielo));
    mats->addWidget(micon);
    auto* mtitle = linea(QStringLiteral("tapetesTitulo"), 12, QFont::DemiBold, kTinta, this);
    mtitle->setText(QStringLiteral("Tapetes:"));
    mtitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    mats->addWidget(mtitle);
    // Takes up the spare width, which pushes the step buttons and the number to the right edge.
    mats->addStretch(1);
    menos_ = paso(QStringLiteral("tapetesMenos"), AppGlyphs::minus(), this);
    connect(menos_, &QToolButton::clicked, this, [this] {
        Haptics::light();
        // The step starts from the cart's own count, not from the label, which shows words instead
        // of a number at zero.
        if (ctx_.cart.cart) ctx_.cart.cart->setNumeroTapetes(ctx_.cart.cart->state().numeroTapetes - 1);
    });
    mats->addWidget(menos_);
    tapetes_ = new QLabel(this);
    tapetes_->setObjectName(QStringLiteral("tapetesNumero"));
    tapetes_->setAlignment(Qt::AlignCenter);
    tapetes_->setMinimumWidth(40);
    mats->addWidget(tapetes_);
    mas_ = paso(QStringLiteral("tapetesMas"), AppGlyphs::plus(), this);
    connect(mas_, &QToolButton::clicked, this, [this] {
        Haptics::light();
        if (ctx_.cart.cart) ctx_.cart.cart->setNumeroTapetes(ctx_.cart.cart->state().numeroTapetes + 1);
    });
    mats->addWidget(mas_);
    col->addLayout(mats);

    // The receiver is this badge, so Qt drops the connection when the badge is destroyed.
    if (ctx_.cart.cart) connect(ctx_.cart.cart, &CartProvider::changed, this, &VehiculoCartBadge::refresh);
    // The signal reports only later changes, so the first state is read here. With no cart, this
    // hides the badge.
    refresh();
}

void VehiculoCartBadge::refresh() {
    const CartProvider* c = ctx_.cart.cart;
    // All three must hold: a cart, a vehicle in it, and hasAutolavado(). The code below
    // dereferences the cart and the vehicle without further checks, so it depends on the early
    // return. While hidden, the labels keep their last texts.
    const bool shown = c && c->state().vehiculo && c->hasAutolavado();
    setVisible(shown);
    if (!shown) return;
    const ClienteVehiculo& v = *c->state().vehiculo;
    nombre_->setText(v.nombreDescriptivo());
    tipo_->setText(v.tamanoLegible());
    QString det = v.color;
    // A colour "Rojo" with the plate "ABC123" reads "Rojo · ABC123"; with no plate, or an empty
    // one, the colour stands alone.
    if (v.placa && !v.placa->isEmpty()) det += QStringLiteral(" · ") + *v.placa;
    detalle_->setText(det);
    // Empty details are hidden, and detalle() relies on this to tell whether there are any.
    detalle_->setVisible(!det.isEmpty());
    const int n = c->state().numeroTapetes;
    tapetes_->setText(n == 0 ? QStringLiteral("Sin tapetes") : QString::number(n));
    UiEstilo::colorTexto(tapetes_, QColor(n == 0 ? kGris : kTinta));
    // The words shown at zero are longer than a number, so they get a smaller and lighter font.
    UiEstilo::fuente(tapetes_, n == 0 ? 12 : 15, n == 0 ? QFont::Medium : QFont::ExtraBold);
    // Disabled at zero, so the minus button cannot take the count below it.
    menos_->setEnabled(n >= 1);
}

QMenu* VehiculoCartBadge::menuTipos() {
    // Deletion waits for the event loop, so a menu still in the middle of handling an event is not
    // destroyed under it.
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("menuTiposVehiculo"));
    const QString actual = ctx_.cart.cart && ctx_.cart.cart->state().vehiculo ? ctx_.cart.cart->state().vehiculo->tipoTamano : QString();
    QPixmap vacio(18, 18);
    // A transparent image as wide as the check mark keeps the labels of the unselected types in
    // line with the selected one.
    vacio.fill(Qt::transparent);
    for (const auto& [key, label] : tiposTamano()) {
        QAction* a = menu_->addAction(label);
        // Ties the entry to its key, so it can be found without relying on the label.
        a->setData(key);
        const bool sel = key == actual;
        a->setIcon(sel ? AppIcons::icon(AppGlyphs::check(), QColor(kCielo), 18) : QIcon(vacio));
        QFont f = AppTheme::current().font(14, sel ? QFont::Bold : QFont::Normal);
        a->setFont(f);
        connect(a, &QAction::triggered, this, [this, key] { elegirTipo(key); });
    }
    return menu_;
}

void VehiculoCartBadge::elegirTipo(const QString& key) {
    CartProvider* c = ctx_.cart.cart;
    if (!c || !c->state().vehiculo) return;
    Haptics::light();
    // A copy, not a reference: the next call changes the cart's vehicle, while the save below
    // needs the values from before it, together with its id.
    const ClienteVehiculo mostrado = *c->state().vehiculo;
    c->actualizarTipoVehiculo(key);
    // The cart already has the new type here. A vehicle without an id has no stored record to
    // update, so the choice stays on the ticket alone.
    if (mostrado.id.isEmpty() || !ctx_.vehiculos) return;
    ClienteVehiculo::Patch patch;
    patch.tipoTamano = key;
    // Not awaited: a QCoro task starts at once and runs on after its handle is dropped, so the
    // menu choice does not wait for the save.
    guardarTipo(ctx_.vehiculos, mostrado.copyWith(patch));
}

QString VehiculoCartBadge::nombre() const { return nombre_->text(); }
// Keeps what comes before the first double space, or the whole text if there is none.
QString VehiculoCartBadge::tamano() const { return tipo_->text().section(QStringLiteral("  "), 0, 0); }
// isVisibleTo() ignores whether the badge itself is on screen, so the answer depends only on
// refresh() having hidden the details.
QString VehiculoCartBadge::detalle() const { return detalle_->isVisibleTo(this) ? detalle_->text() : QString(); }
QString VehiculoCartBadge::tapetes() const { return tapetes_->text(); }
