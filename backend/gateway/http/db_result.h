#pragma once
// Rows of one statement, copied out of libpq (text format), and the statement
// type sent to the database.

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <optional>
#include <stdexcept>

namespace gateway {

using DbValue = std::optional<QByteArray>;  // nullopt is SQL NULL

struct Statement {
    QByteArray sql;
    QList<DbValue> params;  // $1, $2, … in text format
};

struct DbResult {
    QList<QByteArray> columns;
    QList<unsigned> types;  // type oids
    QList<QList<DbValue>> rows;
    qint64 affected = 0;

    int rowCount() const { return int(rows.size()); }
    int column(const QByteArray& name) const { return int(columns.indexOf(name)); }
    const DbValue& at(int row, int col) const { return rows.at(row).at(col); }
    QByteArray text(int row, int col) const { return rows.at(row).at(col).value_or(QByteArray()); }
};

// A database error with the server's fields (code is the SQLSTATE).
struct DbError : std::runtime_error {
    DbError(QByteArray code, QByteArray message, QByteArray details = {}, QByteArray hint = {})
        : std::runtime_error(message.toStdString()),
          code(std::move(code)), message(std::move(message)), details(std::move(details)), hint(std::move(hint)) {}
    QByteArray code, message, details, hint;
};

}  // namespace gateway
