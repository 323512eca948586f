#include "backend/identity/push_id.h"

#include <QRandomGenerator>

namespace identity {

namespace {
constexpr char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
}

QString PushIdGenerator::next(qint64 nowMs) {
    // A request that read the clock before one already served takes that one's
    // millisecond, so names keep sorting in the order they were handed out.
    if (nowMs < lastMs_) nowMs = lastMs_;
    const bool sameMs = nowMs == lastMs_;
    lastMs_ = nowMs;
    char time[8];
    qint64 t = nowMs;
    for (int i = 7; i >= 0; --i) {
        time[i] = kAlphabet[t % 64];
        t /= 64;
    }
    if (!sameMs) {
        for (int& r : lastRandom_) r = static_cast<int>(QRandomGenerator::system()->bounded(64));
    } else {
        int i = 11;
        for (; i >= 0 && lastRandom_[i] == 63; --i) lastRandom_[i] = 0;
        if (i >= 0) ++lastRandom_[i];
    }
    QString out = QString::fromLatin1(time, 8);
    for (int r : lastRandom_) out.append(QLatin1Char(kAlphabet[r]));
    return out;
}

}  // namespace identity
