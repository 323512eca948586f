#pragma once
// Entry filters: after every edit a field keeps only the longest leading part
// of its text that matches its pattern; the rest of what was typed is dropped.

#include <QtCore/QString>

class QLineEdit;

class InputFilters {
public:
    enum class Kind {
        money,   // digits, an optional point, at most two decimals
        digits,  // digits only (percentages, PINs)
        bulk,    // digits, one point or comma, at most three decimals
    };

    static QString money(const QString& text);
    static QString digits(const QString& text);
    static QString bulk(const QString& text);
    static QString apply(Kind kind, const QString& text);

    // Filters the field's own edits (not text set by the program).
    static void install(QLineEdit* field, Kind kind);
};
