#pragma once
// Chronological 20-character keys for pushed children: 8 characters of the
// millisecond time, 12 random ones; within one millisecond the random part is
// incremented, so keys made later always sort later.

#include <QString>

namespace identity {

class PushIdGenerator {
public:
    QString next(qint64 nowMs);

private:
    qint64 lastMs_ = -1;
    int lastRandom_[12] = {};
};

}  // namespace identity
