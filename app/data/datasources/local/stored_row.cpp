/*
 * Reads the columns of a SQLite statement's current row by zero-based index. Of the accessors only
 * kind() checks the index itself, so callers ask it before integer(), real(), utf8() or text();
 * value() does so on its own and then picks the matching accessor.
 */
#include "data/datasources/local/stored_row.h"

#include <sqlite3.h>

StoredRow::Kind StoredRow::kind(int i) const {
    if (i < 0 || i >= columns_) return Kind::Null;
    switch (sqlite3_column_type(statement_, i)) {
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_TEXT: return Kind::Text;
    case SQLITE_BLOB: return Kind::Blob;
    default: return Kind::Null;
    }
}

qint64 StoredRow::integer(int i) const { return sqlite3_column_int64(statement_, i); }

double StoredRow::real(int i) const { return sqlite3_column_double(statement_, i); }

// The text call comes first because it may convert the column, and the byte count is then that of
// the UTF-8 form.
QByteArrayView StoredRow::utf8(int i) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
    return QByteArrayView(bytes, sqlite3_column_bytes(statement_, i));
}

QString StoredRow::text(int i) const {
    const QByteArrayView bytes = utf8(i);
    if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
    // What SQLite itself makes of bytes that are not UTF-8, as the driver reads them.
    const void* wide = sqlite3_column_text16(statement_, i);
    // SQLite counts bytes and QString counts two-byte units: 10 bytes give 5.
    return QString(static_cast<const QChar*>(wide), sqlite3_column_bytes16(statement_, i) / qsizetype(sizeof(QChar)));
}

QVariant StoredRow::value(int i) const {
    switch (kind(i)) {
    case Kind::Integer: return QVariant(qlonglong(integer(i)));
    case Kind::Real: return QVariant(real(i));
    case Kind::Text: return QVariant(text(i));
    case Kind::Blob:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, i)),
                                   sqlite3_column_bytes(statement_, i)));
    case Kind::Null: break;
    }
    // A null keeps the QString type, so toString() yields an empty text.
    return QVariant(QMetaType::fromType<QString>());
}
