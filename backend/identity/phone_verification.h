#pragma once
// Phone sign-in of the identity stand-in: accounts:sendVerificationCode and
// accounts:signInWithPhoneNumber in the identity toolkit's wire shapes. A code
// lives five minutes and takes five wrong tries; it is kept only hashed and is
// delivered to the gateway's log, where scripts/codigo_sms.sh reads it.

#include <QCoro/QCoroTask>
#include <QString>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
}  // namespace gateway

namespace identity {

class AccountService;
class StandinDb;
struct IdentityConfig;

class PhoneVerification {
public:
    static constexpr int kCodeSeconds = 300;
    static constexpr int kMaxAttempts = 5;

    PhoneVerification(StandinDb& db, AccountService& accounts) : db_(db), accounts_(accounts) {}

    QCoro::Task<gateway::HttpResponse> sendVerificationCode(const gateway::HttpRequest& request);
    // With "idToken" the phone is linked to that account; without, the
    // account of the phone signs in (created on its first sign-in).
    QCoro::Task<gateway::HttpResponse> signInWithPhoneNumber(const gateway::HttpRequest& request);

    static QByteArray codeHash(const QString& sessionInfo, const QString& code);

private:
    StandinDb& db_;
    AccountService& accounts_;
};

}  // namespace identity
