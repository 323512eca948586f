/*
 * Supplies the widget factories with which the phone ticket sheet and the wide cart panel fill the
 * sections under their modality grid. A host makes a rows context with `contexto` and hands it to
 * `secciones` or `seccionesAmplias`; the lambdas they return each keep what they need of it, so
 * widgets built much later still work on the same cart and providers. The modality decides which
 * rows are built, and both layouts get their scheduling picker from the same helper.
 */
#include "presentation/screens/cart/cart_secciones.h"

#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_theme.h"
#include "data/repositories/vehiculos_repository_impl.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/cart/agendar_picker.h"
#include "presentation/screens/cart/tablet_cliente_llevar_row.h"
#include "presentation/screens/cart/tablet_cliente_row.h"
#include "presentation/screens/cart/tablet_mesa_local_row.h"
#include "presentation/screens/cart/cliente_llevar_row.h"
#include "presentation/screens/cart/cliente_row.h"
#include "presentation/screens/cart/mesa_local_row.h"
#include "presentation/screens/cart/vehiculo_cart_badge.h"

namespace CartSecciones {

// The context only takes the addresses of the container's providers and does not own them, so they
// must outlive the context and the factories that copy it.
CartRowsContext contexto(AppContainer& container, CartContext cart, backendkit::BackendClient* client) {
    CartRowsContext ctx;
    ctx.cart = std::move(cart);
    ctx.negocio = &container.get<NegocioProvider>();
    ctx.settings = &container.get<SettingsProvider>();
    // With a null client this field is left as the context's default, so code using the vehicles'
    // records has to allow for their absence.
    if (client) ctx.vehiculos = std::make_shared<VehiculosRepositoryImpl>(*client);
    return ctx;
}

// The rows are children of `box` and `box` is a child of `parent`, so removing the returned widget
// removes the whole section. An empty modality equals none of the compared values and reaches the
// last branch without a check of its own.
QWidget* filasModalidad(const CartRowsContext& ctx, std::optional<OrderModality> modality, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("filasModalidad"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    if (modality == OrderModality::local) {
        col->addWidget(new MesaLocalRow(ctx, box));
        col->addWidget(new ClienteRow(ctx, false, box));
    } else if (modality == OrderModality::domicilio) {
        col->addWidget(new ClienteRow(ctx, true, box));
    } else if (modality == OrderModality::llevar) {
        col->addWidget(new ClienteLlevarRow(ctx, box));
    } else {
        col->addWidget(new ClienteRow(ctx, false, box));
    }
    return box;
}

QWidget* filasModalidadAmplias(const CartRowsContext& ctx, std::optional<OrderModality> modality, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("filasModalidad"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    if (modality == OrderModality::local) {
        col->addWidget(new TabletMesaLocalRow(ctx, box));
        col->addWidget(new TabletClienteRow(ctx, false, box));
    } else if (modality == OrderModality::domicilio) {
        col->addWidget(new TabletClienteRow(ctx, true, box));
    } else if (modality == OrderModality::llevar) {
        col->addWidget(new TabletClienteLlevarRow(ctx, box));
    } else {
        col->addWidget(new TabletClienteRow(ctx, false, box));
    }
    return box;
}

namespace {
std::function<QWidget*(bool, QWidget*)> picker(AppContainer& container, const CartRowsContext& ctx) {
    AgendarPicker::Fuentes fuentes;
    fuentes.horarios = &container.get<HorariosProvider>();
    fuentes.modulos = &container.get<ModulosProvider>();
    // QPointer becomes null when the cart is destroyed, so a picker asked for after that gives no
    // widget instead of reaching through a dangling pointer.
    QPointer<CartProvider> cart = ctx.cart.cart;
    return [cart, fuentes](bool opcional, QWidget* parent) -> QWidget* {
        if (!cart) return nullptr;
        return AgendarPicker::paraCarrito(*cart, opcional, fuentes, parent);
    };
}
}  // namespace

TabletCartPanel::Secciones seccionesAmplias(AppContainer& container, CartRowsContext ctx) {
    TabletCartPanel::Secciones s;
    // Captured by copy because `ctx` is a parameter: a reference would dangle as soon as this
    // function returns, before the panel makes its first call.
    s.filasModalidad = [ctx](std::optional<OrderModality> m, QWidget* parent) {
        return filasModalidadAmplias(ctx, m, parent);
    };
    s.agendar = picker(container, ctx);
    return s;
}

CartSheet::Secciones secciones(AppContainer& container, CartRowsContext ctx) {
    CartSheet::Secciones s;
    s.filasModalidad = [ctx](std::optional<OrderModality> m, QWidget* parent) { return filasModalidad(ctx, m, parent); };
    s.vehiculo = [ctx](QWidget* parent) -> QWidget* { return new VehiculoCartBadge(ctx, parent); };
    s.agendar = picker(container, ctx);
    return s;
}

}  // namespace CartSecciones
