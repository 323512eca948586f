/*
 * Mixes in each code unit by xor, then multiplies, wrapping modulo 2^64.
 */
#include "data/models/local/fast_hash.h"

qint64 fastHash(QStringView text) {
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 0x100000001b3ULL;
    }
    return static_cast<qint64>(hash);
}
