#pragma once
// The one width rule of the layouts: 750 logical pixels or more is wide.

class Breakpoints {
public:
    static constexpr double kWide = 750.0;
    static constexpr bool isWide(double width) { return width >= kWide; }
};
