/*
 * Offers three kinds of linking as cards and runs the sheet for the chosen one. A card does no
 * linking itself: it closes the menu with its number, and show(), waiting on the navigator, picks
 * the next sheet by that number. A number that matches no card ends show() without opening
 * anything.
 */
#include "presentation/screens/vinculaciones/vinculaciones_sheet.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/vinculaciones/vinculo_widgets.h"
#include "presentation/screens/vinculaciones/vincular_dispositivo_sheet.h"
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"

using namespace Qt::StringLiterals;

namespace {

// The three cards share one object name, so a lookup by that name has to tell them apart by
// something else, such as their text.
UiTarjetaOpcion* opcion(const QString& icono, const QString& titulo, const QString& descripcion, QWidget* parent) {
    auto* b = new UiTarjetaOpcion(titulo, descripcion, parent);
    b->setObjectName(u"opcionVinculo"_s);
    b->setMinimumHeight(76);
    b->setIcono(icono);
    b->setChevron(true);
    return b;
}

}  // namespace

VinculacionesSheet::VinculacionesSheet(QWidget* parent) : BottomSheet(parent) {
    const AppTheme& t = AppTheme::current();
    auto* col = VinculoWidgets::columna(this);
    auto* cab = new QHBoxLayout();
    auto* ic = new UiIcono(AppGlyphs::link(), 24, this);
    ic->setColor(t.primary);
    cab->addWidget(ic, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout();
    auto* ti = new QLabel(u"Vinculaciones"_s, this);
    ti->setFont(t.titleFont());
    auto* li = new QLabel(u"Conecta dispositivos al ecosistema de tu negocio"_s, this);
    li->setWordWrap(true);
    UiEstilo::rol(li, UiEstilo::Rol::muted);
    textos->addWidget(ti);
    textos->addWidget(li);
    // The stretch gives the texts all the width beside the icon, where the subtitle can wrap.
    cab->addLayout(textos, 1);
    col->addLayout(cab);
    auto* carritoBtn = opcion(AppGlyphs::smartphone(), u"Vincular Carrito (Celular)"_s,
                              u"Comparte el carrito en tiempo real con otro celular o mesero."_s, this);
    auto* pcBtn = opcion(AppGlyphs::monitor(), u"Vincular Terminal PC (Windows)"_s,
                         u"Autoriza el inicio de sesión del POS en Windows Desktop."_s, this);
    auto* monitorBtn = opcion(AppGlyphs::tv(), u"Vincular Monitor Web (Pantalla)"_s,
                              u"Conecta Smart TVs para ver comanda KDS o folios de clientes."_s, this);
    col->addWidget(carritoBtn);
    col->addWidget(pcBtn);
    col->addWidget(monitorBtn);
    col->addStretch(1);
    // show() compares its result with these same enum values, so a new card needs a value, a
    // connection here and a branch there.
    connect(carritoBtn, &QPushButton::clicked, this, [this] { done(carrito); });
    connect(pcBtn, &QPushButton::clicked, this, [this] { done(terminal); });
    connect(monitorBtn, &QPushButton::clicked, this, [this] { done(monitor); });
}

// The cart provider is held by reference across the waits and must outlive them. The monitor
// sources are a copy kept by the coroutine, so they can be passed again on each round.
QCoro::Task<> VinculacionesSheet::show(CartSyncProvider& cartSync, CloudFunctions* functions,
                                       VincularMonitorSheet::Fuentes monitores) {
    for (;;) {
        // Looked up on each round, since the navigator may have gone while a sheet was open.
        Navigator* nav = Navigator::navigatorKey();
        if (!nav) co_return;
        const int elegido = co_await nav->showSheet(new VinculacionesSheet());
        if (elegido == carrito) co_await VincularDispositivoSheet::show(cartSync);
        else if (elegido == terminal) co_await VincularPcSheet::show(functions);
        // The monitor sheet's back arrow opens the hub again.
        else if (elegido == monitor && co_await VincularMonitorSheet::show(monitores)) continue;
        // Reached after the cart and PC sheets, after a monitor sheet that returned false, and for
        // an unmatched number. Only a true result from the monitor sheet goes round again with a
        // new menu.
        co_return;
    }
}
