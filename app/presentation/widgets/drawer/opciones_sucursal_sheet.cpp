/*
 * Builds the account sheet from a snapshot of the session, waits for it, and runs the option
 * picked. Each tappable entry ends the sheet with its own number, and the chain of tests after the
 * wait turns that number back into an action. The snapshot, the actions and a guarded pointer to
 * the context are taken before the first wait, so nothing later reads the caller's sources again.
 * Options that the role does not permit are left out of the sheet rather than refused afterwards.
 */
#include "presentation/widgets/drawer/opciones_sucursal_sheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "presentation/widgets/ui/ui_texto.h"

QCoro::Task<> OpcionesSucursalSheet::mostrar(ShellSources& sources, QObject* context) {
    // Goes null if the context is destroyed during a wait, which is why it is tested again between
    // awaited steps.
    QPointer<QObject> self(context);
    // A copy that outlives the wait: the branch codes are positions in this list, so the same list
    // must decode them.
    const ShellSnapshot s = sources.snapshot();
    const ShellActions actions = sources.actions;
    const bool allowed = s.isAdmin();
    // These two look at the profile's own role, apart from isAdmin(); with no profile role both
    // are false and neither creation entry appears.
    const bool ownAdmin = s.profileRole && s.profileRole->esAdministrador();
    const bool ownSuper = s.profileRole && *s.profileRole == UserRole::superAdmin;
    auto* sheet = new BottomSheet;
    sheet->setObjectName(QStringLiteral("accountSheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceS);
    auto* title = new UiTexto(allowed ? QStringLiteral("Cambiar de Sucursal") : QStringLiteral("Sucursal Asignada"),
                              UiEstilo::Rol::title, sheet);
    title->setObjectName(QStringLiteral("accountSheetTitle"));
    col->addWidget(title);
    // Codes: 1000+i a branch, 10 new business, 11 new branch, 12 ERP, 13 ERP PIN, 14 shift change, 15 sign out.
    auto entry = [&](const QString& label, int code, const QString& note = {}, bool danger = false) {
        auto* b = new UiTarjetaOpcion(label, note, sheet);
        b->setAccessibleName(label);
        if (danger) UiEstilo::tono(b->titulo(), UiEstilo::Tono::danger);
        // The code is captured by value because the click comes after entry() has returned.
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, code] { sheet->done(code); });
        col->addWidget(b);
        return b;
    };
    auto divider = [&] { col->addWidget(UiEstilo::divisor(sheet)); };
    if (s.sucursales.isEmpty()) {
        col->addWidget(new UiTexto(QStringLiteral("No hay sucursales disponibles"), UiEstilo::Rol::muted, sheet));
    } else if (allowed) {
        for (int i = 0; i < s.sucursales.size(); ++i) {
            const bool active = s.idNegocioActivo && *s.idNegocioActivo == s.sucursales[i].id;
            UiTarjetaOpcion* b = entry(s.sucursales[i].nombre, 1000 + i);
            if (active) {
                // Highlighted with its check, and not tappable.
                b->setElegida(true);
                b->setEnabled(false);
            }
        }
    } else {
        // Falls back to the first branch when no id matches the active one; the list is not empty
        // here.
        int index = 0;
        for (int i = 0; i < s.sucursales.size(); ++i)
            if (s.idNegocioActivo && *s.idNegocioActivo == s.sucursales[i].id) index = i;
        // -1 matches no option below, and the entry is disabled as well.
        UiTarjetaOpcion* b = entry(s.sucursales[index].nombre, -1, QStringLiteral("Solo los administradores pueden cambiar de sucursal"));
        b->setElegida(true);
        b->setEnabled(false);
    }
    divider();
    if (allowed && ownSuper) entry(QStringLiteral("Crear nuevo negocio..."), 10);
    if (allowed && ownAdmin) entry(QStringLiteral("Registrar nueva sucursal..."), 11);
    if (allowed) {
        entry(QStringLiteral("Consola ERP (Finanzas)"), 12, QStringLiteral("Control de grupos, gastos e ingresos"));
        entry(QStringLiteral("Configurar PIN de Consola ERP"), 13, QStringLiteral("Cambiar clave de 6 dígitos para acceder al ERP"));
    }
    entry(QStringLiteral("Relevo de Turno (Cambiar Empleado)"), 14);
    divider();
    entry(QStringLiteral("Cerrar Sesión del Negocio (Salir)"), 15, QString(), true);

    const int code = co_await Navigator::navigatorKey()->showSheet(sheet);
    Navigator* nav = Navigator::navigatorKey();
    // Code 1002 picks the third branch, index 2; the bound check rejects codes past the list.
    if (code >= 1000 && code - 1000 < s.sucursales.size()) {
        const QString id = s.sucursales[code - 1000].id;
        try {
            // The dashboard is refreshed only once the switch has finished; if the switch throws,
            // the refresh is skipped and the error is shown.
            if (self && actions.cambiarSucursalActiva) co_await actions.cambiarSucursalActiva(id);
            if (self && actions.refreshDashboard) actions.refreshDashboard();
        } catch (const std::exception& e) {
            FloatingMessages::error(QStringLiteral("Error: ") + errorText(e));
        }
    } else if (code == 10) {
        nav->push(ShellRoutes::create(SessionRoutes::kAltaDirecta));
    } else if (code == 11) {
        nav->push(ShellRoutes::create(SessionRoutes::kSolicitudSucursal));
    } else if (code == 12 || code == 13) {
        AppContainer* c = ShellRoutes::container();
        if (!c) co_return;
        // The rail or drawer that opened the sheet may be gone by now.
        QWidget* pantalla = qobject_cast<QWidget*>(self.data());
        // The PIN dialogs need a widget, so a context that is gone or is not a widget ends here.
        if (!pantalla) co_return;
        if (code == 12) {
            const bool ok = co_await DialogoPinErp::solicitarAcceso(pantalla, DialogoPinErp::serviciosDe(*c));
            // Needs the accepted PIN and a context that survived the dialog.
            if (ok && self && actions.setModoErp) actions.setModoErp(true);
        } else if (co_await DialogoPinErp::solicitarConfiguracion(pantalla, DialogoPinErp::serviciosDe(*c))) {
            FloatingMessages::success(QStringLiteral("PIN de Consola ERP actualizado con éxito."), 4000);
        }
    } else if (code == 14) {
        if (self && actions.logoutEmpleado) actions.logoutEmpleado(std::nullopt);
    } else if (code == 15) {
        if (self && actions.signOut) co_await actions.signOut();
    }
}
