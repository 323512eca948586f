/*
 * Builds a centred placeholder page with an icon, a title, an optional description and up to two
 * buttons. The navigator's page list decides which button shows: Volver when the page lies above
 * another, otherwise the sign-out if the caller gave one. That choice is made once at construction
 * and again on each navigator change.
 */
#include "presentation/screens/shell/proximamente_screen.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"

ProximamenteScreen::ProximamenteScreen(const QString& route, const QString& descripcion, QWidget* parent,
                                       std::function<QCoro::Task<>()> cerrarSesion)
    : QWidget(parent), route_(route) {
    setObjectName(route);
    setProperty("page", true);
    setProperty("placeholder", true);
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const AppTheme& t = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    // With the stretch of 2 at the end, the content sits above the middle: of 300 spare pixels,
    // 100 go above and 200 below.
    column->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(AppIcons::info(), QColor::fromRgba(AppTheme::kWarning), 56, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Disponible próximamente"), this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setProperty("role", QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* detail = new QLabel(descripcion, this);
    detail->setObjectName(QStringLiteral("placeholderDetail"));
    detail->setProperty("role", QStringLiteral("muted"));
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    // Only the Spanish description; a class name is no text for the user.
    detail->setVisible(!descripcion.trimmed().isEmpty() && descripcion != route);
    column->addWidget(detail);
    auto* back = new QPushButton(QStringLiteral("Volver"), this);
    back->setObjectName(QStringLiteral("placeholderBack"));
    back->setProperty("variant", QStringLiteral("text"));
    column->addWidget(back, 0, Qt::AlignCenter);
    QPushButton* salir = nullptr;
    // Without a sign-out function salir stays null, which is why refresh tests it.
    if (cerrarSesion) {
        salir = new QPushButton(QStringLiteral("Cerrar sesión"), this);
        salir->setObjectName(QStringLiteral("placeholderSignOut"));
        salir->setProperty("variant", QStringLiteral("text"));
        column->addWidget(salir, 0, Qt::AlignCenter);
        // The returned task is dropped; a QCoro task starts when called and runs on without being
        // awaited.
        connect(salir, &QPushButton::clicked, this, [cerrarSesion] { cerrarSesion(); });
    }
    column->addStretch(2);
    // Only a pushed page can go back; the others offer the sign-out.
    auto refresh = [this, back, salir] {
        Navigator* nav = Navigator::navigatorKey();
        // indexOf gives -1 when this widget is not itself a page, as when it is nested in one, and
        // 0 for the first route. Both mean there is nothing to go back to.
        const bool puedeVolver = nav->pages().size() > 1 && nav->pages().indexOf(this) > 0;
        back->setVisible(puedeVolver);
        if (salir) salir->setVisible(!puedeVolver);
    };
    // The button is the context object, so Qt ends the connection when it is destroyed and the
    // lambda no longer reaches for it.
    connect(Navigator::navigatorKey(), &Navigator::changed, back, refresh);
    // The signal reports later changes only, so the first state is set here. A page not pushed yet
    // has index -1 and starts with Volver hidden.
    refresh();
    connect(back, &QPushButton::clicked, this, [this] { Navigator::navigatorKey()->popPage(this); });
    Q_UNUSED(t);
}
