/*
 * Converts UTF-16 text to UTF-8 strictly and applies this to the program's arguments. Text that is
 * not valid UTF-16 gives an empty result, the same as empty input.
 */
#include "src/utf8.h"

#include <QtCore/QStringEncoder>

#include "platform/native_platform.h"

QByteArray ToUtf8(const QString& wide) {
    if (wide.isEmpty()) return {};
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray out = encoder.encode(wide);
    if (encoder.hasError()) return {};
    // An unpaired surrogate is replaced, not flagged, by some encoders.
    for (qsizetype i = 0; i < wide.size(); ++i) {
        const QChar c = wide.at(i);
        if (c.isHighSurrogate()) {
            // A high surrogate counts only with a low one right after it: D83D DE00 passes and
            // both are skipped, while D83D before "a" or at the end rejects the whole text.
            if (i + 1 >= wide.size() || !wide.at(i + 1).isLowSurrogate()) return {};
            ++i;
        } else if (c.isLowSurrogate()) {
            return {};
        }
    }
    return out;
}

QList<QByteArray> ProcessArgumentsUtf8(NativePlatform& platform) {
    QList<QByteArray> out;
    const auto args = platform.commandLineArguments();
    if (!args) return out;
    // Starts at 1 to leave out the program path. An argument that fails to convert stays as an
    // empty entry, so the others keep their positions.
    for (qsizetype i = 1; i < args->size(); ++i) out.append(ToUtf8(args->at(i)));
    return out;
}
