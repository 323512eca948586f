#pragma once
// Row identifier of a cached record: 64-bit FNV-1a over the UTF-16 code units
// of its string identifier, read as a signed integer.

#include <QtCore/QStringView>

qint64 fastHash(QStringView text);
