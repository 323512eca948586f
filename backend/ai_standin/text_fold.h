#pragma once
// Spanish text compared the way a cashier means it: lower case, vowel accents
// and the marks ¿?¡!.,;: dropped, blanks collapsed; words equal when one is the
// other plus a final "s" or "es".

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ai_standin {

class TextFold {
public:
    static QString fold(const QString& text);
    static QStringList words(const QString& text);  // words of fold(text)
    static bool sameWord(const QString& a, const QString& b);  // both already folded
    // Every word of `query` is some word of `candidate` (plural folded).
    static bool containsAll(const QString& candidate, const QString& query);
    // The same words in the same order (plural folded).
    static bool sameName(const QString& a, const QString& b);
};

}  // namespace ai_standin
