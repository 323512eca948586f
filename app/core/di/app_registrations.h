#pragma once
// The program's registrations in their fixed order (see app_registrations.cpp).

class AppContainer;
struct StartupObjects;

// Adds every registration to `c`; build() then makes the eager ones.
void registerAppServices(AppContainer& c, const StartupObjects& startup);
