/*
 * Cuts a text to the leading part its pattern accepts; install() applies that cut to a field after
 * each user edit.
 */
#include "presentation/utils/input_filters.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLineEdit>

namespace {
QString leading(const QString& text, const QRegularExpression& re) {
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}
}  // namespace

QString InputFilters::money(const QString& text) {
    // A digit must come first, so ".5" leaves nothing, whereas bulk keeps it; "12.345" becomes
    // "12.34".
    static const QRegularExpression re(QStringLiteral("^\\d+\\.?\\d{0,2}"));
    return leading(text, re);
}

QString InputFilters::digits(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\d*"));
    return leading(text, re);
}

QString InputFilters::bulk(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\d*[.,]?\\d{0,3}"));
    return leading(text, re);
}

QString InputFilters::apply(Kind kind, const QString& text) {
    switch (kind) {
    case Kind::money: return money(text);
    case Kind::digits: return digits(text);
    case Kind::bulk: return bulk(text);
    }
    return text;
}

void InputFilters::install(QLineEdit* field, Kind kind) {
    QObject::connect(field, &QLineEdit::textEdited, field, [field, kind](const QString& text) {
        const QString kept = apply(kind, text);
        // An accepted text is left alone, because setText would move the cursor to the end.
        if (kept == text) return;
        // Read before setText moves it, and limited to the shorter text. The field is also the
        // connection's context, so the lambda goes with it.
        const int cursor = qMin(field->cursorPosition(), int(kept.size()));
        field->setText(kept);  // textEdited is not emitted again for setText
        field->setCursorPosition(cursor);
    });
}
