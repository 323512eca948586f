/*
 * Creates one shared object holding the identity and storage services, then binds each HTTP path
 * to a method of one of them. The handlers are thin lambdas that capture a raw pointer to that
 * object and return the service's task. Services reach each other through references handed over
 * at construction, so building order matters. All of them work from a single settings snapshot and
 * a single StandinDb.
 */
#include "backend/identity/identity_routes.h"

#include "backend/gateway/http/database.h"
#include "backend/gateway/http/router.h"
#include "backend/gateway/http/settings.h"
#include "backend/identity/account_service.h"
#include "backend/identity/backend_token_minter.h"
#include "backend/identity/business_access.h"
#include "backend/identity/google_standin.h"
#include "backend/identity/identity_config.h"
#include "backend/identity/object_storage.h"
#include "backend/identity/phone_verification.h"
#include "backend/identity/push_standin.h"
#include "backend/identity/presigned_upload.h"
#include "backend/identity/qr_session_service.h"
#include "backend/identity/rtdb_service.h"

#include <memory>

namespace {

// Everything the routes share; lives as long as the database object.
struct IdentityStandin : QObject {
    // The members are initialised in the order of their declaration below, whatever this list
    // says. config and db must stay declared first, and accounts and access before minter, because
    // the later constructors receive references to them.
    IdentityStandin(const gateway::Settings& settings, gateway::Database& database)
        : QObject(&database),
          config(identity::IdentityConfig::fromSettings(settings)),
          db(database),
          accounts(config, db),
          access(db),
          minter(config, accounts, access),
          phone(db, accounts),
          google(config, db, accounts),
          storage(config, db),
          presigned(config, settings, access, storage) {
        rtdb = new identity::RtdbService(config, db, accounts, access, this);
        push = new identity::PushStandin(settings.serviceKey(), this);
        // The QR service takes a reference to rtdb, so rtdb has to exist already; swapping these
        // lines would dereference a null pointer.
        qr = new identity::QrSessionService(db, accounts, access, *rtdb, this);
        // The two services need each other. The constructor covers one direction, and this call
        // supplies the other once both exist.
        rtdb->setQrSessions(qr);
    }
    identity::IdentityConfig config;
    identity::StandinDb db;
    identity::AccountService accounts;
    identity::BusinessAccess access;
    identity::BackendTokenMinter minter;
    identity::PhoneVerification phone;
    identity::GoogleStandin google;
    identity::ObjectStorage storage;
    identity::PresignedUpload presigned;
    identity::RtdbService* rtdb = nullptr;
    identity::QrSessionService* qr = nullptr;
    identity::PushStandin* push = nullptr;
};

}  // namespace

void registerIdentityRoutes(gateway::Router& router, const gateway::Settings& settings, gateway::Database& db) {
    // Nothing here deletes this object: its QObject parent is the database, which destroys it. The
    // lambdas hold the bare pointer, so no route may run after the database is gone.
    auto* s = new IdentityStandin(settings, db);
    // Called before the first route is added, so no request can arrive through these routes ahead
    // of it.
    s->rtdb->load();

    // The request travels by reference into the returned task, and a coroutine stores only the
    // reference, so the request must outlive the task.
    router.addRoute("POST", QStringLiteral("/identity/v1/accounts:signInWithCustomToken"),
                    [s](const gateway::HttpRequest& r) { return s->accounts.signInWithCustomToken(r); });
    router.addRoute("POST", QStringLiteral("/identity/v1/accounts:lookup"),
                    [s](const gateway::HttpRequest& r) { return s->accounts.lookup(r); });
    router.addRoute("POST", QStringLiteral("/identity/v1/accounts:sendVerificationCode"),
                    [s](const gateway::HttpRequest& r) { return s->phone.sendVerificationCode(r); });
    router.addRoute("POST", QStringLiteral("/identity/v1/accounts:signInWithPhoneNumber"),
                    [s](const gateway::HttpRequest& r) { return s->phone.signInWithPhoneNumber(r); });
    router.addRoute("POST", QStringLiteral("/identity/v1/accounts:signInWithIdp"),
                    [s](const gateway::HttpRequest& r) { return s->google.signInWithIdp(r); });
    router.addRoute("POST", QStringLiteral("/push/v1/projects/"),
                    [s](const gateway::HttpRequest& r) { return s->push->send(r); });
    router.addStreamRoute("GET", QStringLiteral("/push/v1/stream"),
                          [s](const gateway::HttpRequest& r, gateway::HttpStream& out) { return s->push->stream(r, out); });
    // The sign-in runs through the same google object in sequence: authorization page, consent,
    // exchange of the code for tokens, and finally signInWithIdp above with the id token issued on
    // the way.
    router.addRoute("GET", QStringLiteral("/oauth/authorize"),
                    [s](const gateway::HttpRequest& r) { return s->google.authorize(r); });
    router.addRoute("POST", QStringLiteral("/oauth/consent"),
                    [s](const gateway::HttpRequest& r) { return s->google.consent(r); });
    router.addRoute("POST", QStringLiteral("/oauth/token"),
                    [s](const gateway::HttpRequest& r) { return s->google.token(r); });
    router.addRoute("POST", QStringLiteral("/identity/token/v1/token"),
                    [s](const gateway::HttpRequest& r) { return s->accounts.refreshToken(r); });

    router.addStreamRoute("GET", QStringLiteral("/rtdb"),
                          [s](const gateway::HttpRequest& r, gateway::HttpStream& out) { return s->rtdb->read(r, out); });
    // One handler serves the four writing verbs, so write() has to tell them apart from the
    // request itself.
    for (const char* method : {"PUT", "PATCH", "POST", "DELETE"})
        router.addRoute(method, QStringLiteral("/rtdb"),
                        [s](const gateway::HttpRequest& r) { return s->rtdb->write(r); });

    // Needs no shared state and replies at once with a 404 in the callable error form. The
    // authorizeQrSession route lies under this same path, so it depends on the router preferring
    // it to this wildcard.
    router.addRoute("*", QStringLiteral("/callable"), [](const gateway::HttpRequest&) -> QCoro::Task<gateway::HttpResponse> {
        co_return identity::callableError(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Función desconocida."));
    });
    router.addRoute("POST", QStringLiteral("/callable/authorizeQrSession"),
                    [s](const gateway::HttpRequest& r) { return s->qr->authorize(r); });
    // Same handler as the callable above: a change to authorize() affects both paths.
    router.addRoute("POST", QStringLiteral("/qr-session"),
                    [s](const gateway::HttpRequest& r) { return s->qr->authorize(r); });
    router.addRoute("POST", QStringLiteral("/token-mint"),
                    [s](const gateway::HttpRequest& r) { return s->minter.mint(r); });

    // Read once, at registration: the default bucket gives "/cobalu". The name must not match the
    // first segment of another route; "rtdb", for example, would claim GET and PUT on a path
    // already taken above.
    const QString bucket = u'/' + s->config.s3Bucket;
    // Two kinds of upload share this path, and the request itself decides which service checks and
    // stores it. Reads have no such split.
    router.addRoute("PUT", bucket, [s](const gateway::HttpRequest& r) {
        return identity::PresignedUpload::isPresigned(r) ? s->presigned.put(r) : s->storage.put(r);
    });
    router.addRoute("POST", QStringLiteral("/functions/v1/storage-presign"),
                    [s](const gateway::HttpRequest& r) { return s->presigned.issue(r); });
    router.addRoute("GET", bucket, [s](const gateway::HttpRequest& r) { return s->storage.get(r); });
}
