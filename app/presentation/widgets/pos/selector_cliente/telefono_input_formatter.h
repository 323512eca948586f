#pragma once
// A phone as it is typed: its digits only (a leading 52 of more than ten dropped,
// then at most ten), in groups of 3, 3, 2 and 2, the caret after the digit just typed.

#include <QtCore/QString>

class TelefonoInputFormatter {
public:
    struct Valor {
        QString texto;
        int cursor = 0;
    };
    // The new text with its caret (the selection's end) formatted.
    static Valor formatEditUpdate(const Valor& anterior, const Valor& nuevo);
};
