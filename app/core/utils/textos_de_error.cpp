/*
 * Maps Qt's error codes to fixed Spanish phrases by switch, with a general phrase for codes that
 * have none of their own. The file version reads the code from the device, while the JSON version
 * takes the parser's result and adds the position.
 */
#include "core/utils/textos_de_error.h"

#include <QtCore/QFileDevice>
#include <QtCore/QJsonParseError>

namespace TextosDeError {

// Reads the error the device holds at this moment, so call it before the file is opened again or
// unsetError clears it.
QString archivo(const QFileDevice& file) {
    switch (file.error()) {
    case QFileDevice::NoError: return QStringLiteral("sin error");
    case QFileDevice::ReadError: return QStringLiteral("no se pudo leer");
    case QFileDevice::WriteError: return QStringLiteral("no se pudo escribir (¿disco lleno?)");
    case QFileDevice::FatalError: return QStringLiteral("falla grave del sistema de archivos");
    case QFileDevice::ResourceError: return QStringLiteral("no hay espacio o recursos suficientes");
    case QFileDevice::OpenError: return QStringLiteral("no se pudo abrir (no existe o falta permiso)");
    case QFileDevice::AbortError: return QStringLiteral("operación cancelada");
    case QFileDevice::TimeOutError: return QStringLiteral("se agotó el tiempo de espera");
    case QFileDevice::RemoveError: return QStringLiteral("no se pudo borrar");
    case QFileDevice::RenameError: return QStringLiteral("no se pudo reemplazar");
    case QFileDevice::PositionError: return QStringLiteral("no se pudo recorrer");
    case QFileDevice::ResizeError: return QStringLiteral("no se pudo cambiar su tamaño");
    case QFileDevice::PermissionsError: return QStringLiteral("falta permiso");
    case QFileDevice::CopyError: return QStringLiteral("no se pudo copiar");
    // Leaves the switch for the general text below, as does a value with no case. Having no
    // default label lets a compiler that checks switches point out an enumerator not covered here.
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("error desconocido del archivo");
}

QString json(const QJsonParseError& error) {
    QString texto;
    switch (error.error) {
    // Returns directly, since a position makes no sense without an error; the other cases break to
    // have it added.
    case QJsonParseError::NoError: return QStringLiteral("sin error");
    case QJsonParseError::UnterminatedObject: texto = QStringLiteral("un objeto no se cierra"); break;
    case QJsonParseError::MissingNameSeparator: texto = QStringLiteral("falta «:» tras un nombre"); break;
    case QJsonParseError::UnterminatedArray: texto = QStringLiteral("una lista no se cierra"); break;
    case QJsonParseError::MissingValueSeparator: texto = QStringLiteral("falta «,» entre valores"); break;
    case QJsonParseError::IllegalValue: texto = QStringLiteral("valor no válido"); break;
    case QJsonParseError::TerminationByNumber: texto = QStringLiteral("el texto termina a mitad de un número"); break;
    case QJsonParseError::IllegalNumber: texto = QStringLiteral("número no válido"); break;
    case QJsonParseError::IllegalEscapeSequence: texto = QStringLiteral("secuencia de escape no válida"); break;
    case QJsonParseError::IllegalUTF8String: texto = QStringLiteral("texto con caracteres no válidos"); break;
    case QJsonParseError::UnterminatedString: texto = QStringLiteral("un texto no se cierra"); break;
    case QJsonParseError::MissingObject: texto = QStringLiteral("se esperaba un objeto"); break;
    case QJsonParseError::DeepNesting: texto = QStringLiteral("demasiados niveles anidados"); break;
    case QJsonParseError::DocumentTooLarge: texto = QStringLiteral("documento demasiado grande"); break;
    case QJsonParseError::GarbageAtEnd: texto = QStringLiteral("sobra texto al final"); break;
    // Covers codes without a phrase of their own, so the message still carries the position.
    default: texto = QStringLiteral("formato no válido"); break;
    }
    // An illegal number at offset 7 reads "número no válido (posición 7)". The offset is the
    // parser's own, counted in the input it was given.
    return texto + QStringLiteral(" (posición %1)").arg(error.offset);
}

}  // namespace TextosDeError
