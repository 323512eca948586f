/*
 * Converts change events to and from the text used in realtime messages.
 */
#include "backendkit/postgres_change.h"

namespace backendkit {

QString changeEventText(ChangeEvent event) {
    switch (event) {
    case ChangeEvent::Insert: return QStringLiteral("INSERT");
    case ChangeEvent::Update: return QStringLiteral("UPDATE");
    case ChangeEvent::Delete: return QStringLiteral("DELETE");
    case ChangeEvent::All: break;
    }
    return QStringLiteral("*");
}

// Case is ignored. Any text other than the three names, "*" and empty text included, becomes All
// and raises no error.
ChangeEvent changeEventFromText(const QString& text) {
    const QString upper = text.toUpper();
    if (upper == u"INSERT") return ChangeEvent::Insert;
    if (upper == u"UPDATE") return ChangeEvent::Update;
    if (upper == u"DELETE") return ChangeEvent::Delete;
    return ChangeEvent::All;
}

}  // namespace backendkit
