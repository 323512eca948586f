#pragma once
// The screens the shell opens, by class name. A screen that is not built yet
// opens its "Disponible próximamente" placeholder; whoever builds it replaces
// its line in shell_routes.cpp.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

class AppContainer;
class QWidget;
class ShellSources;
struct StartupObjects;

class ShellRoutes {
public:
    // The container the built screens take their holders from (may be none in tests).
    static void setContainer(AppContainer* container);
    static AppContainer* container();
    // What the session screens use besides the holders (any may be none in tests).
    static void setSession(const StartupObjects& objects);
    // The shell's sources, for the screens that show the side drawer themselves
    // (none: they show no drawer).
    static void setSources(ShellSources* sources);
    static ShellSources* sources();

    static QWidget* create(const QString& route, QWidget* parent = nullptr);
    // Opens a route that is a sheet over the current page (others are pushed as
    // pages); done when its sheets close.
    static QCoro::Task<> showSheet(QString route);
    // One employee's tip history over the screen of `context`; done when it closes.
    static QCoro::Task<> mostrarHistorialPropinas(QWidget* context, QString idNegocio, QString idUsuario,
                                                  QString nombre, double saldo);
    // The access-denied screen with its message.
    static QWidget* accessDenied(const QString& message, QWidget* parent = nullptr);
    // Every route that still opens a placeholder.
    static QStringList placeholderRoutes();
    static QString descriptionOf(const QString& route);
};
