#pragma once
// Keeps the device's push topics in step with the active business, the acting
// employee and the system-notification switch.

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <functional>
#include <optional>

class ActiveEmpleadoProvider;
class PosNotificationService;
class ProfileProvider;
class SettingsProvider;

class PosNotificationCoordinator : public QObject {
    Q_OBJECT
public:
    // settings: the settings holder once it exists (its switch reads true until then);
    // negocioSolicitado: the business asked through the token bridge, when the profile has none.
    PosNotificationCoordinator(PosNotificationService& service, std::function<SettingsProvider*()> settings,
                               ActiveEmpleadoProvider& empleado, ProfileProvider& profile,
                               std::function<std::optional<QString>()> negocioSolicitado, QObject* parent = nullptr);
    ~PosNotificationCoordinator() override;
    void dispose();

private:
    void sincronizar();

    PosNotificationService& service_;
    std::function<SettingsProvider*()> settings_;
    SettingsProvider* escuchados_ = nullptr;
    ActiveEmpleadoProvider& empleado_;
    ProfileProvider& profile_;
    std::function<std::optional<QString>()> negocioSolicitado_;
    QList<QMetaObject::Connection> conexiones_;
};
