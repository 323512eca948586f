/*
 * Makes 20-character ids whose text order follows their creation: eight characters of
 * milliseconds, then twelve random ones. kAlphabet is in ASCII order, so comparing strings
 * compares the numbers.
 */
#include "identitykit/push_id.h"

#include <QRandomGenerator>

namespace identitykit {
namespace {
constexpr char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
}

QString PushId::next(qint64 nowMs) {
    // A clock that steps back keeps the order of this device's keys.
    const bool sameOrEarlier = nowMs <= lastMs_;
    if (sameOrEarlier) nowMs = lastMs_;
    char time[8];
    qint64 t = nowMs;
    // Writes base-64 digits from the right: 65 is 1*64 + 1 and gives "------00".
    for (int i = 7; i >= 0; --i) {
        time[i] = kAlphabet[t % 64];
        t /= 64;
    }
    if (!sameOrEarlier) {
        for (int& r : lastRandom_) r = int(QRandomGenerator::system()->bounded(64));
    } else {
        // Within the same millisecond the random part counts up by one, carrying past 63: digits
        // ending 5, 63 become 6, 0.
        int i = 11;
        while (i >= 0 && lastRandom_[i] == 63) {
            lastRandom_[i] = 0;
            --i;
        }
        if (i >= 0) ++lastRandom_[i];
    }
    lastMs_ = nowMs;
    QString id = QString::fromLatin1(time, 8);
    for (int r : lastRandom_) id.append(QLatin1Char(kAlphabet[r]));
    return id;
}

}  // namespace identitykit
