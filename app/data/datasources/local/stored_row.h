#pragma once
// The current row of a read of the local store, column by column in
// property-number order, read in place: valid only inside the reader's call.
// value() gives a column as the SQL driver gives it to the stored-form readers.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QVariant>

struct sqlite3_stmt;

class StoredRow {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    StoredRow(sqlite3_stmt* statement, int columns) : statement_(statement), columns_(columns) {}

    int size() const { return columns_; }
    // Null too for a column past the row's end.
    Kind kind(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    // The stored bytes of a text.
    QByteArrayView utf8(int i) const;
    // A text, the same as value(i).toString() of a text column.
    QString text(int i) const;
    QVariant value(int i) const;

private:
    sqlite3_stmt* statement_;
    int columns_;
};
