#pragma once
// How a monitor link record, vinculaciones_pantallas/<code>, may change.
//
//  free (absent, an expired pending record, or no link at all)
//      → pending {"status":"pendiente","expira_en":<ms>}, written by the screen
//        that shows the code, expiring within kPendingMaxMs; or removed.
//  pending, unexpired
//      → linked {"status":"vinculado","id_negocio":<id>,"tipo_monitor":…, …}
//        by an identity of business <id>. Nothing else: no removal, no new expiry.
//  linked to business X
//      → relinked (still to a business of the writer) or removed, only by an
//        identity of X.
// Codes are six digits.

#include <QJsonValue>
#include <QStringList>
#include <optional>

namespace identity {

class ScreenLinkRules {
public:
    static constexpr qint64 kPendingMaxMs = 10 * 60 * 1000;

    enum class State { libre, pendiente, vinculado };
    // The business a linked record belongs to goes to *negocio.
    static State stateOf(const QJsonValue& record, qint64 nowMs, QString* negocio = nullptr);

    static bool isValidCode(const QString& code);

    // Businesses the writer must belong to for before → after (maybe none);
    // nothing when no writer may make the change.
    static std::optional<QStringList> requiredBusinesses(const QString& code, const QJsonValue& before,
                                                         const QJsonValue& after, qint64 nowMs);
};

}  // namespace identity
