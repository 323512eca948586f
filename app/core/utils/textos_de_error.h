#pragma once
// Spanish descriptions of the failures Qt reports in English (file access, JSON
// parsing), for messages a user reads.

#include <QtCore/QString>

class QFileDevice;
struct QJsonParseError;

namespace TextosDeError {

// What went wrong with the file, e.g. "no se pudo abrir (no existe o falta permiso)".
QString archivo(const QFileDevice& file);
// The parser's complaint and where, e.g. "un objeto no se cierra (posición 12)".
QString json(const QJsonParseError& error);

}  // namespace TextosDeError
