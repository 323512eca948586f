#pragma once
// Device-link handshake (a terminal signs in with the identity of whoever
// authorises its code).
//
//  1. The terminal draws a six-digit code and a secret of at least 32 random
//     characters (base64url) and creates its node with
//     PUT qr_auth/<code>/<secret>.json (no ID token needed). The stand-in
//     refuses the code while another live session holds it, stores only the
//     secret's SHA-256 and answers {"estado":"pendiente","expiraEn":<ms>};
//     the session expires after five minutes. One address creates at most
//     10 sessions a minute (429 beyond).
//  2. The terminal listens to qr_auth/<code>/<secret>.json; no other path
//     under qr_auth is readable or writable by a client.
//  3. A signed-in owner or administrator sends the code to authorizeQrSession
//     (callable or QR-session endpoint). Only a pending, unexpired session is
//     authorised, once; failed attempts count against the caller (five per ten
//     minutes), decided and counted in one transaction. The node then holds
//     {"estado":"autorizada","token":…}: a custom token for the caller, valid
//     two minutes and good for one sign-in.
//  4. Once the token has been delivered to a reader it is removed from the
//     node ({"estado":"entregada"}); the terminal signs in and deletes its node
//     (DELETE qr_auth/<code>/<secret>.json), which ends the session.

#include "backend/identity/json_tree.h"
#include "backend/identity/standin_db.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
}  // namespace gateway

namespace identity {

class AccountService;
class BusinessAccess;
class RtdbService;

class QrSessionService : public QObject {
    Q_OBJECT
public:
    QrSessionService(StandinDb& db, AccountService& accounts, BusinessAccess& access, RtdbService& rtdb,
                     QObject* parent = nullptr);

    static bool isValidCode(const QString& code);
    static bool isValidSecret(const QString& secret);

    // Client write under qr_auth (PUT creates, DELETE ends); anything else is refused.
    // Creation needs no sign-in and is limited per origin address.
    QCoro::Task<gateway::HttpResponse> clientWrite(QByteArray method, RtdbPath path, QString origin);
    // Internal node path for a read of qr_auth/<code>/<secret>; nothing when refused.
    QCoro::Task<std::optional<RtdbPath>> resolveRead(RtdbPath path);
    // The node's token reached a reader: removes it.
    void tokenDelivered(const RtdbPath& internalPath);

    // The callable convention: {"data":{"sessionId":…}} with a bearer ID token.
    QCoro::Task<gateway::HttpResponse> authorize(const gateway::HttpRequest& request);

    // Ends expired sessions and removes their nodes.
    QCoro::Task<> sweep();

private:
    static QString secretHash(const QString& secret);
    QCoro::Task<> markDelivered(RtdbPath internalPath);

    StandinDb& db_;
    AccountService& accounts_;
    BusinessAccess& access_;
    RtdbService& rtdb_;
};

// Callable-function error reply: {"error":{"status","message"}} with its HTTP status.
gateway::HttpResponse callableError(int httpStatus, const QString& status, const QString& message);

}  // namespace identity
