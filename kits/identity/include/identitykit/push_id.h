#pragma once
// Keys for new children that sort by creation time: 8 characters of
// milliseconds since the epoch and 12 random ones, over an alphabet in ASCII
// order; keys made in the same millisecond increase.

#include <QString>

#include <array>

namespace identitykit {

class PushId {
public:
    QString next(qint64 nowMs);
private:
    qint64 lastMs_ = -1;
    std::array<int, 12> lastRandom_{};
};

}  // namespace identitykit
