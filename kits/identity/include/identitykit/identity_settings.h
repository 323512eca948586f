#pragma once
// Addresses and project options of the identity platform.
//
// Defaults point at the local back end (gateway on 127.0.0.1:54321). Every
// value can be replaced by the installation: an "identity.env" file (KEY=VALUE
// lines) in the application data folder, and above it environment variables;
// a value found in neither keeps its default. Nothing here is a secret: the
// web API key is a public project identifier.
//
// Wire protocol spoken against these bases (the public protocols):
//   <identityToolkitBase>/accounts:signInWithCustomToken?key=<apiKey>
//       POST {"token":…, "returnSecureToken":true}
//       → {"idToken","refreshToken","expiresIn":"3600","localId"?}
//   <identityToolkitBase>/accounts:lookup?key=<apiKey>
//       POST {"idToken":…}
//       → {"users":[{"localId","email","phoneNumber","displayName",
//                    "providerUserInfo":[{"providerId"}]}]}
//   <secureTokenBase>/token?key=<apiKey>
//       POST form grant_type=refresh_token&refresh_token=…
//       → {"id_token","refresh_token","expires_in","user_id"}
//   <databaseURL>/<path>.json?auth=<idToken>      GET/PUT/PATCH/POST/DELETE
//       listening: GET with "Accept: text/event-stream"
//       events put / patch / keep-alive / cancel / auth_revoked
//   <identityToolkitBase>/accounts:sendVerificationCode  POST {"phoneNumber"} → {"sessionInfo"}
//   <identityToolkitBase>/accounts:signInWithPhoneNumber POST {"sessionInfo","code","idToken"?}
//   <identityToolkitBase>/accounts:signInWithIdp  POST {"postBody":"id_token=…&providerId=google.com",
//       "requestUri","returnSecureToken":true,"idToken"?}
//   <googleAuthBase>/authorize?…&code_challenge=…&state=…   (system browser, loopback redirect)
//   <googleAuthBase>/token  POST form grant_type=authorization_code&code&code_verifier&redirect_uri&client_id
//   <functionsBase>/<name>
//       POST "Authorization: Bearer <idToken>", {"data":…}
//       → {"result":…} or {"error":{"status","message","details"?}}

#include <QString>

namespace identitykit {

struct IdentitySettings {
    // The seven project options.
    QString apiKey = QStringLiteral("cobalu-local-web-key");
    QString appId = QStringLiteral("1:000000000000:web:cobalulocal");
    QString messagingSenderId = QStringLiteral("000000000000");
    QString projectId = QStringLiteral("cobalu-local");
    QString authDomain = QStringLiteral("127.0.0.1");
    QString databaseURL = QStringLiteral("http://127.0.0.1:54321/rtdb");
    QString storageBucket = QStringLiteral("cobalu-local");

    // Service bases (the public services use their own hosts here).
    QString identityToolkitBase = QStringLiteral("http://127.0.0.1:54321/identity/v1");
    QString secureTokenBase = QStringLiteral("http://127.0.0.1:54321/identity/token/v1");
    QString functionsBase = QStringLiteral("http://127.0.0.1:54321/callable");
    // Google accounts: <googleAuthBase>/authorize (in the browser) and /token.
    QString googleAuthBase = QStringLiteral("http://127.0.0.1:54321/oauth");
    QString googleClientId = QStringLiteral("cobalu-escritorio");
    // Push messages: <messagingBase>/stream?token=… (event stream).
    QString messagingBase = QStringLiteral("http://127.0.0.1:54321/push/v1");

    // Environment / identity.env keys, same order as the fields above.
    static constexpr const char* kApiKey = "IDENTITY_API_KEY";
    static constexpr const char* kAppId = "IDENTITY_APP_ID";
    static constexpr const char* kMessagingSenderId = "IDENTITY_MESSAGING_SENDER_ID";
    static constexpr const char* kProjectId = "IDENTITY_PROJECT_ID";
    static constexpr const char* kAuthDomain = "IDENTITY_AUTH_DOMAIN";
    static constexpr const char* kDatabaseUrl = "IDENTITY_DATABASE_URL";
    static constexpr const char* kStorageBucket = "IDENTITY_STORAGE_BUCKET";
    static constexpr const char* kIdentityToolkitBase = "IDENTITY_TOOLKIT_BASE";
    static constexpr const char* kSecureTokenBase = "IDENTITY_SECURE_TOKEN_BASE";
    static constexpr const char* kFunctionsBase = "IDENTITY_FUNCTIONS_BASE";
    static constexpr const char* kGoogleAuthBase = "IDENTITY_GOOGLE_AUTH_BASE";
    static constexpr const char* kGoogleClientId = "IDENTITY_GOOGLE_CLIENT_ID";
    static constexpr const char* kMessagingBase = "IDENTITY_MESSAGING_BASE";

    // Name of the settings file looked up in the application data folder.
    static constexpr const char* kFileName = "identity.env";

    // Defaults overridden by the given KEY=VALUE text (unknown keys ignored).
    static IdentitySettings fromEnvText(const QString& text, IdentitySettings base);
    static IdentitySettings fromEnvText(const QString& text);
    // Defaults, then <dataDir>/identity.env, then environment variables.
    static IdentitySettings load(const QString& dataDir);
};

}  // namespace identitykit
