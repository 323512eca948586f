#pragma once
// What the home screen shows, by the register check, the acting role and the width.

#include <optional>

#include "domain/enums/user_role.h"

enum class HomeLayout { waiting, aperturaCaja, tablet, kds, phone };

struct HomeLayoutInput {
    bool registerKnown = false;  // the register check has finished
    std::optional<UserRole> actingRole;
    bool cortePropio = false;      // the acting user's own register is open
    bool hayCajaAbierta = false;   // some register of the business is open
    double width = 0;
};

class HomeLayoutRules {
public:
    static HomeLayout choose(const HomeLayoutInput& in);
};
