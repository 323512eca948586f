// The per-thread cache of verified tokens: it answers as verification does
// (claims, 401 for a bad, expired or foreign-role token), keeps only tokens that
// passed, drops each one at its expiry and stays within its bound.

#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/jwt.h"
#include "backend/gateway/http/settings.h"
#include "backend/gateway/http/token_cache.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using gateway::HttpError;
using gateway::Jwt;
using gateway::Settings;
using gateway::TokenCache;

namespace {

constexpr qint64 kNow = 1'900'000'000;
const QByteArray kSecret = "secreto-de-prueba-para-tokens-de-la-cache";

Settings settingsWithSecret() {
    Settings s;
    s.values.insert(u"COBALU_JWT_SECRET"_s, QString::fromLatin1(kSecret));
    return s;
}

QString token(const QString& sub, qint64 exp, const QString& role = u"authenticated"_s,
              const QByteArray& secret = kSecret) {
    return Jwt::sign(QJsonObject{{u"sub"_s, sub}, {u"role"_s, role}, {u"exp"_s, exp}}, secret);
}

// The 401 code of a refused token, empty when it was accepted.
QString refusal(TokenCache& cache, const QString& t, qint64 now) {
    try {
        cache.claimsOfToken(t, now);
        return QString();
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status, 401);
        return e.code;
    }
}

}  // namespace

TEST(TokenCache, UnTokenGuardadoVenceASuHoraComoSinCache) {
    const Settings s = settingsWithSecret();
    TokenCache cache(s);
    const QString t = token(u"u1"_s, kNow + 60);
    const QJsonObject first = cache.claimsOfToken(t, kNow);
    EXPECT_EQ(first.value(u"sub"_s).toString(), u"u1"_s);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.claimsOfToken(t, kNow + 59), first);
    // At its expiry the kept claims are not served: the token is refused and dropped.
    EXPECT_EQ(refusal(cache, t, kNow + 60), u"PGRST301"_s);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(refusal(cache, t, kNow + 61), u"PGRST301"_s);
}

TEST(TokenCache, LosTokensRechazadosNoSeGuardan) {
    const Settings s = settingsWithSecret();
    TokenCache cache(s);
    const QString good = token(u"u1"_s, kNow + 60);
    const QString forged = token(u"u1"_s, kNow + 60, u"authenticated"_s, "otro-secreto");
    const QString foreignRole = token(u"u1"_s, kNow + 60, u"postgres"_s);
    // Same header and claims as the good token, another signature.
    const QString tampered = good.left(good.lastIndexOf(u'.') + 1) + forged.mid(forged.lastIndexOf(u'.') + 1);
    for (const QString& bad : {forged, foreignRole, tampered, token(u"u1"_s, kNow - 1), u"no-es-un-token"_s}) {
        EXPECT_EQ(refusal(cache, bad, kNow), u"PGRST301"_s) << qPrintable(bad);
        EXPECT_EQ(refusal(cache, bad, kNow), u"PGRST301"_s) << qPrintable(bad);
    }
    EXPECT_EQ(cache.size(), 0);
    // A good token kept first does not let a tampered one with its claims through.
    cache.claimsOfToken(good, kNow);
    EXPECT_EQ(refusal(cache, tampered, kNow), u"PGRST301"_s);
    // No token at all is the anonymous role.
    EXPECT_EQ(cache.claimsOfToken(QString(), kNow).value(u"role"_s).toString(), u"anon"_s);
}

TEST(TokenCache, SeQuedaEnSuTopeYCadaTokenSigueDandoSusClaims) {
    const Settings s = settingsWithSecret();
    TokenCache cache(s, 3);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10; ++i) {
            const QString sub = u"u"_s + QString::number(i);
            EXPECT_EQ(cache.claimsOfToken(token(sub, kNow + 60 + i), kNow).value(u"sub"_s).toString(), sub);
            EXPECT_LE(cache.size(), 3);
        }
    }
}

TEST(TokenCache, CadaTokenGuardadoDaElTextoYElRolDeSusPropiosClaims) {
    const Settings s = settingsWithSecret();
    TokenCache cache(s);
    const QString a = token(u"ua"_s, kNow + 60), b = token(u"ub"_s, kNow + 60, u"service_role"_s);
    for (int round = 0; round < 2; ++round) {
        for (const QString& t : {a, b, QString()}) {
            const TokenCache::Verified v = cache.verifiedToken(t, kNow);
            // The text the database reads is exactly these claims, also when served from the cache.
            EXPECT_EQ(QJsonDocument::fromJson(v.text).object(), v.claims) << round;
            EXPECT_EQ(v.claims, cache.claimsOfToken(t, kNow));
        }
    }
    EXPECT_EQ(cache.verifiedToken(a, kNow).role, "authenticated");
    EXPECT_EQ(cache.verifiedToken(b, kNow).role, "service_role");
    EXPECT_EQ(cache.verifiedToken(QString(), kNow).role, "anon");
    EXPECT_EQ(QJsonDocument::fromJson(cache.verifiedToken(a, kNow).text).object().value(u"sub"_s).toString(), u"ua"_s);
    EXPECT_EQ(QJsonDocument::fromJson(cache.verifiedToken(b, kNow).text).object().value(u"role"_s).toString(),
              u"service_role"_s);
    EXPECT_EQ(QJsonDocument::fromJson(cache.verifiedToken(QString(), kNow).text).object().value(u"role"_s).toString(),
              u"anon"_s);
}
