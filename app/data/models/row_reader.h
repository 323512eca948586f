#pragma once
// Lenient reading of back-end rows: a missing amount reads 0, a missing
// optional text none, a missing creation time the moment of reading; a value of
// the wrong type or a missing identifier throws FormatException.
// Date-times of rows are converted to local time.

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class RowReader {
public:
    explicit RowReader(const QJsonObject& row, QString what = QString()) : row_(row), what_(std::move(what)) {}

    const QJsonObject& row() const { return row_; }
    bool has(const QString& key) const;  // present and not null

    QString requiredString(const QString& key) const;               // missing/empty/wrong type: throws
    QString presentText(const QString& key) const;                  // missing/null/wrong type: throws; may be empty
    std::optional<QString> optString(const QString& key) const;     // missing/null: none
    QString string(const QString& key, const QString& fallback = QString()) const;

    double number(const QString& key, double fallback = 0) const;   // accepts numeric texts
    std::optional<double> optNumber(const QString& key) const;
    int integer(const QString& key, int fallback = 0) const;
    std::optional<int> optInteger(const QString& key) const;

    bool boolean(const QString& key, bool fallback = false) const;  // true/false (and 1/0)
    std::optional<bool> optBoolean(const QString& key) const;

    // ISO-8601; converted to local time unless keepZone.
    std::optional<QDateTime> optDateTime(const QString& key, bool keepZone = false) const;
    QDateTime dateTimeOrNow(const QString& key, bool keepZone = false) const;

    QJsonArray array(const QString& key) const;                      // missing/null: empty
    std::optional<QJsonObject> optObject(const QString& key) const;

    // Text form of any present, non-null value (numbers without a needless
    // fraction, booleans "true"/"false", lists and maps as compact JSON).
    std::optional<QString> textForm(const QString& key) const;
    static QString textOf(const QJsonValue& value);
    // A list whose elements are taken in their text form; missing/null: empty.
    QStringList textList(const QString& key) const;
    // A list of numbers truncated to whole numbers; missing/null: none.
    std::optional<QList<int>> optIntList(const QString& key) const;
    // The value when it is a map, else none (never throws).
    std::optional<QJsonObject> objectIfMap(const QString& key) const;


    // Strict forms used where a wrong type must fail the row.
    QString requiredText(const QString& key) const;              // a non-empty JSON string, else throws
    std::optional<QString> optText(const QString& key) const;     // missing/null: none; not a string: throws
    std::optional<int> optWholeNumber(const QString& key) const;  // missing/null: none; not a whole number: throws
    std::optional<bool> optBool(const QString& key) const;        // missing/null: none; not a boolean: throws
    std::optional<double> optJsonNumber(const QString& key) const; // missing/null: none; not a JSON number: throws
    // Never fails: a number, or a text that parses as one; anything else none.
    std::optional<double> lenientNumber(const QString& key) const;
    // ISO-8601 where a text without zone is local time; converted to local
    // time unless keepZone. Not a text or unparsable: throws.
    std::optional<QDateTime> optLocalDateTime(const QString& key, bool keepZone = false) const;
    static std::optional<QDateTime> parseIsoLocal(const QString& text, bool keepZone = false);

    [[noreturn]] void fail(const QString& key, const QString& expected) const;

    // Parses an ISO-8601 text (with or without zone; none means UTC as the
    // back end writes it); invalid: none.
    static std::optional<QDateTime> parseIso(const QString& text, bool keepZone = false);
    // Writes UTC with milliseconds and a trailing "Z".
    static QString toIsoUtc(const QDateTime& dateTime);

private:
    QJsonObject row_;
    QString what_;
};
