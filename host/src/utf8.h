#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class NativePlatform;

// The UTF-8 form of a UTF-16 text; empty for none, an empty text, or a text
// that cannot be converted (an unpaired surrogate).
QByteArray ToUtf8(const QString& wide);

// The process's arguments after the program path, as UTF-8 texts.
QList<QByteArray> ProcessArgumentsUtf8(NativePlatform& platform);
