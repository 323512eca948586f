#pragma once
// The session screens on their routes: device sign-in, waiting, business sign-up,
// approval wait, access denied, PIN set-up and PIN entry, built over the
// registered holders and what start-up made (identity platform, back-end client,
// preferences, token bridge, configuration).

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>

#include "core/startup/startup_objects.h"

class AppContainer;
class GeocodingService;
class ProfileProvider;
class QWidget;

class SessionRoutes {
public:
    // The sign-up form in its branch and direct-creation modes (pushed from the
    // account sheet); "SolicitudRegistroScreen" alone is the guard's request mode.
    static inline const QString kSolicitudSucursal = QStringLiteral("SolicitudRegistroScreen.sucursal");
    static inline const QString kAltaDirecta = QStringLiteral("SolicitudRegistroScreen.altaDirecta");

    // What start-up made; set once by start-up (tests set theirs and reset it).
    static void setSession(const StartupObjects& objects);
    static const StartupObjects& session();

    // The screen of `route`, or none when it is not a session route or what it
    // needs is missing (the caller then shows its placeholder).
    static QWidget* create(const QString& route, AppContainer* container, QWidget* parent);
    static QWidget* accessDenied(const QString& message, AppContainer* container, QWidget* parent);

    // Settings of the configuration the screens read (with their defaults).
    static QString legalSiteBase();
    static QString tileUrlTemplate();
    // The maps web services of the configuration, one for the process.
    static GeocodingService& geocoding();
    static QString supportPhone();
    static QString supportEmail();
    // Signs the device out (identity, token bridge, profile).
    static std::function<QCoro::Task<>()> cerrarSesion(ProfileProvider& profile);
};
