#pragma once
// The running summary of a cash-register session (or of a fleet's day).

struct DashboardResumen {
    double total = 0;
    int pedidos = 0;

    bool operator==(const DashboardResumen&) const = default;
};
