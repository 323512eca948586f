/*
 * Builds a vertically centred column of an icon on a tinted disc, a title, a message and one
 * button, out of a single Inputs value. All of it happens in the constructor, where empty fields
 * take their defaults. Only the button's click runs later: it calls the action given in Inputs, or
 * else refreshes the NotificationsProvider of the app container.
 */
#include "presentation/screens/notificaciones/pos_notifications_empty.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/screens/notificaciones/notificaciones_estilo.h"
#include "presentation/screens/shell/shell_routes.h"
#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;
namespace E = NotificacionesEstilo;

PosNotificationsEmpty::PosNotificationsEmpty(Inputs in, QWidget* parent) : QWidget(parent) {
    setObjectName(u"PosNotificationsEmpty"_s);
    // Zero means that no colour was given; the chosen value tints both the glyph and its disc.
    const QRgb color = in.color ? in.color : AppPalette::kEmerald500;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);
    col->addStretch();
    auto* halo = new UiIcono(in.icono, 28, this);
    halo->setColor(QColor::fromRgba(color));
    halo->setDisco(AppTheme::withAlpha(color, 0.12), 64);
    col->addWidget(halo, 0, Qt::AlignHCenter);
    auto* titulo = E::texto(in.titulo, this, 17, QFont::Bold, AppTheme::kInk);
    titulo->setAlignment(Qt::AlignCenter);
    col->addWidget(titulo);
    auto* mensaje = E::texto(in.mensaje, this, 13, QFont::Normal, AppTheme::kMuted);
    mensaje->setObjectName(u"mensajeVacio"_s);
    mensaje->setAlignment(Qt::AlignCenter);
    col->addWidget(mensaje);
    // Icon and text default separately: an Inputs with only textoAccion set still gets the refresh
    // glyph.
    const QString icono = in.iconoAccion.isEmpty() ? AppGlyphs::refresh() : in.iconoAccion;
    auto* accion = E::boton(in.textoAccion.isEmpty() ? u"Actualizar bandeja"_s : in.textoAccion, AppTheme::kPrimaryBlue, true, this);
    accion->setIcono(icono);
    accion->setAccessibleName(in.textoAccion.isEmpty() ? u"Actualizar bandeja"_s : in.textoAccion);
    col->addWidget(accion, 0, Qt::AlignHCenter);
    col->addStretch();
    // The lambda keeps its own copy of the action, because the click comes after the constructor
    // has ended and its Inputs are gone.
    std::function<void()> onAccion = std::move(in.onAccion);
    connect(accion, &QPushButton::clicked, this, [onAccion] {
        if (onAccion) {
            onAccion();
            return;
        }
        // Read at the tap, not when built.
        if (AppContainer* c = ShellRoutes::container()) (void)c->get<NotificationsProvider>().refresh();
    });
}
