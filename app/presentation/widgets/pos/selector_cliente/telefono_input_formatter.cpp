/*
 * Rebuilds a phone text from its ASCII digits, cut to ten and regrouped with spaces, and places
 * the caret by counting digits, not characters.
 */
#include "presentation/widgets/pos/selector_cliente/telefono_input_formatter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TelefonoInputFormatter::Valor TelefonoInputFormatter::formatEditUpdate(const Valor&, const Valor& nuevo) {
    QString d;
    int antes = 0;  // digits before the caret
    for (int i = 0; i < nuevo.texto.size(); ++i) {
        const QChar c = nuevo.texto.at(i);
        if (c < u'0' || c > u'9') continue;
        d += c;
        if (i < nuevo.cursor) ++antes;
    }
    // 525512345678 with the caret at its end gives 5512345678 and antes 10; a ten-digit number
    // starting with 52 is left whole.
    if (d.size() > 10 && d.startsWith(u"52"_s)) {
        d = d.mid(2);
        antes = std::max(0, antes - 2);
    }
    if (d.size() > 10) d.truncate(10);
    QString f;
    for (int i = 0; i < d.size(); ++i) {
        f += d.at(i);
        if ((i == 2 || i == 5 || i == 7) && i + 1 < d.size()) f += u' ';
    }
    const int n = std::min(antes, 10);
    int pos = 0;
    for (int vistos = 0; pos < f.size() && vistos < n; ++pos)
        if (f.at(pos) != u' ') ++vistos;
    // Steps over a group's space: after 551 in "551 234" the caret goes to 4.
    if (pos < f.size() && f.at(pos) == u' ') ++pos;
    return Valor{f, pos};
}
