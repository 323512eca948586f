/*
 * Draws random text and numbers from the system generator, one byte or one number per call.
 */
#include "backend/identity/random_text.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace identity {

QString randomUrlText(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i) raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // Three bytes become four characters, so 12 bytes give 16, without padding.
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

int randomBelow(int bound) { return static_cast<int>(QRandomGenerator::system()->bounded(bound)); }

}  // namespace identity
