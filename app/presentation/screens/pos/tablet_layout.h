#pragma once
// The wide point of sale (750 logical pixels and up): the rail on the left and,
// beside it, a content stack whose first page is the shell (point-of-sale
// column or kitchen board in the middle, cart panel or inbox on the right);
// every other screen the rail opens goes on that stack above the shell, at
// most one at a time, so the rail stays in view.

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/enums/user_role.h"
#include "presentation/screens/cart/tablet_cart_panel.h"

class NotificationsPanel;
class AppContainer;
class DevicePreferences;
class QStackedWidget;
class ShellSources;
class TabletPosColumn;
class TabletRail;

class TabletLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kPrefPinned = "tablet_rail_pinned";

    // Widths beside the rail. The right panel is 380 wide while the column keeps
    // room for two cards of 190; narrower windows take the panel down to 340
    // first, and the grid's cards down to 125 so that two still fit. Below that
    // the panel stays at 340 and the column shows one card.
    static constexpr int kPanelWidth = 380;
    static constexpr int kPanelMinWidth = 340;
    static constexpr double kCardWidth = 190;
    static constexpr double kCardMinWidth = 125;
    struct Anchos {
        int columna = 0;
        int panel = 0;
    };
    // For `disponible` pixels beside the rail, with or without the right panel.
    static Anchos anchos(int disponible, bool conPanel = true);
    // The target card width of a grid whose view is this wide.
    static double anchoTarjeta(int anchoGrid);

    // The sale flows (send, charge, save an edit) the cart panel runs, and the
    // sections of the panel that other screens provide.
    using Acciones = TabletCartPanel::Acciones;
    using Secciones = TabletCartPanel::Secciones;

    TabletLayout(AppContainer& container, ShellSources& sources, DevicePreferences* prefs, Acciones acciones = {},
                 Secciones secciones = {}, QWidget* parent = nullptr);

    void setAcciones(Acciones acciones);

    const QString& shellMode() const { return shellMode_; }
    const std::optional<QString>& sidePanel() const { return sidePanel_; }
    const QString& railSelection() const { return railSelection_; }
    bool pinned() const { return pinned_; }

    // What a rail entry does.
    QCoro::Task<> onRailSelect(QString key);
    // Shows `screen` on the content stack above the shell, named `key`.
    void pushContent(const QString& key, QWidget* screen);
    // The content page's back action: back to the shell.
    void popContent();
    void setPinned(bool pinned);
    void toggleNotifs();
    // The table action of the column: the floor plan, then what it returned.
    QCoro::Task<> onTableTap();
    // What a floor-plan result does to the ticket (see mesa_selection.h).
    QCoro::Task<> aplicarSeleccionMesa(QVariant seleccion);

    TabletRail* rail() const { return rail_; }
    TabletPosColumn* column() const { return column_; }
    TabletCartPanel* cartPanel() const { return panel_; }
    // The page on the content stack, none while the shell shows.
    QWidget* contentPage() const { return content_; }
    QString contentKey() const;
    // The middle and right of the shell as shown now.
    QWidget* middle() const;
    QWidget* right() const;  // none when the right column is empty

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<UserRole> actingRole() const;
    void renderRail();
    void renderShell();
    // Panel and inbox widths for the shell's width now.
    void ajustarAnchos();
    // The grid's card width for its view's width now.
    void ajustarTarjetas();
    void openScanner();
    void openPerfil();
    QWidget* buildInbox();
    void mostrarBandeja();
    void retirarContenido();
    QCoro::Task<> recargarCatalogo(QString idNegocio);
    QCoro::Task<> guardarPinned(bool pinned);

    AppContainer& container_;
    ShellSources& sources_;
    DevicePreferences* prefs_;
    QString shellMode_ = QStringLiteral("pos");
    std::optional<QString> sidePanel_;
    QString railSelection_ = QStringLiteral("pos");
    bool pinned_ = false;
    TabletRail* rail_;
    QStackedWidget* stack_;
    QWidget* shell_;
    QStackedWidget* middle_;
    QStackedWidget* right_;
    TabletPosColumn* column_;
    QWidget* kds_;
    TabletCartPanel* panel_;
    QWidget* inbox_;
    QPointer<NotificationsPanel> bandeja_;
    QWidget* emptyRight_;
    QPointer<QWidget> content_;
    double tarjeta_ = kCardWidth;
};
