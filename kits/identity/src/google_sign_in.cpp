/*
 * Signs a user in with Google through the system browser, using the OAuth authorization code flow
 * with PKCE. authenticate() starts a LoopbackReceiver, sends the browser to the consent page with
 * that receiver as redirect address, and waits for the code to come back. It then trades the code
 * for tokens and returns the ID token with the email read from it. The verifier, the state and the
 * redirect address are made anew for each attempt and must stay the same from its first step to
 * its last.
 */
#include "identitykit/google_sign_in.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <QCoro/QCoroSignal>

#include <memory>

#include "http_call.h"
#include "identitykit/identity_error.h"

namespace identitykit {

namespace {

// One slot serves all GoogleSignIn objects. It is returned by reference so that setBrowser() can
// replace its content, and it stays empty until then.
GoogleSignIn::Browser& browserSlot() {
    static GoogleSignIn::Browser browser;
    return browser;
}

// bytes must be a multiple of 4, since the generator fills whole 32-bit words and the buffer
// starts uninitialised. 48 bytes are 12 words and give 64 characters; 24 bytes give 32.
QString randomUrlText(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(raw.data()),
                                         reinterpret_cast<quint32*>(raw.data()) + bytes / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

IdentityError cancelled() {
    return IdentityError(QStringLiteral("web-context-canceled"), QStringLiteral("Inicio de sesión con Google cancelado."));
}

IdentityError invalidAnswer() {
    return IdentityError(QStringLiteral("invalid-credential"), QStringLiteral("La respuesta de Google no es válida."));
}

// Waits on the loopback address for the browser's redirect and answers it
// with a page that sends the user back to the program.
class LoopbackReceiver : public QObject {
    Q_OBJECT
public:
    LoopbackReceiver() {
        connect(&server_, &QTcpServer::newConnection, this, &LoopbackReceiver::accept);
    }
    // Port 0 lets the system choose a free port, so port() is meaningful only after this succeeds.
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }

Q_SIGNALS:
    void answered(const QUrlQuery& query);

private:
    void accept() {
        // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // A request may arrive in pieces. Each connection has its own buffer, kept alive by
            // the lambda that fills it.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // Limits what a client can make the program hold while the end of the headers has
                // not been seen.
                if (buffer->size() > 16384) return socket->abort();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                // "GET /?code=x&state=y HTTP/1.1" splits into three parts, and the second is the
                // target with its query.
                const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
                const QUrl target = line.size() >= 2 ? QUrl(QString::fromLatin1(line.at(1))) : QUrl();
                const QUrlQuery query(target);
                // Browsers also ask for things like /favicon.ico. Those get a 404 and the wait
                // goes on; only a GET of "/" with a code or an error ends it.
                const bool answer = line.value(0) == "GET" && target.path() == QLatin1String("/") &&
                                    (query.hasQueryItem(QStringLiteral("code")) || query.hasQueryItem(QStringLiteral("error")));
                const QByteArray page =
                    answer ? QByteArrayLiteral("<!doctype html><html lang=\"es\"><meta charset=\"utf-8\"><body>"
                                               "<p>Listo. Ya puedes volver a Cobalu Merkando.</p></body></html>")
                           : QByteArrayLiteral("No encontrado");
                socket->write((answer ? QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n")
                                      : QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n")) +
                              "Content-Length: " + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
                // Closes after the pending bytes are written, so the page still reaches the
                // browser.
                socket->disconnectFromHost();
                if (answer) Q_EMIT answered(query);
            });
        }
    }
    QTcpServer server_;
};

}  // namespace

GoogleSignIn::GoogleSignIn(IdentitySettings settings, QNetworkAccessManager* nam, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), nam_(nam) {}

void GoogleSignIn::setBrowser(Browser browser) { browserSlot() = std::move(browser); }
bool GoogleSignIn::hasBrowser() { return bool(browserSlot()); }

// Forgets the email kept here; no request goes to Google.
void GoogleSignIn::signOut() { email_.clear(); }

QCoro::Task<GoogleCredential> GoogleSignIn::authenticate() {
    QPointer<GoogleSignIn> self(this);
    initialised_ = true;
    // The browser sees only the SHA-256 hash of the verifier. The verifier itself goes out with
    // the token request, which ties the code to this attempt.
    const QString verifier = randomUrlText(48);
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QString state = randomUrlText(24);

    // Has to listen before the URL is built, because the chosen port is part of the redirect
    // address.
    auto receiver = std::make_unique<LoopbackReceiver>();
    if (!receiver->listen())
        throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("No se pudo preparar el inicio de sesión con Google."));
    const QString redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(receiver->port());

    QUrl url(settings_.googleAuthBase + QStringLiteral("/authorize"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), settings_.googleClientId);
    q.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    q.addQueryItem(QStringLiteral("state"), state);
    q.addQueryItem(QStringLiteral("code_challenge"), challenge);
    q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(q);

    const Browser& browser = browserSlot();
    // A missing browser function and one that returns false are treated alike, before any waiting
    // starts.
    if (!browser || !browser(url))
        throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("No se pudo abrir el navegador para entrar con Google."));

    // Gives an empty optional when timeout_ passes without an answer, which is then reported as a
    // cancellation.
    const std::optional<QUrlQuery> answer = co_await qCoro(receiver.get(), &LoopbackReceiver::answered, timeout_);
    if (!self) throw cancelled();
    if (!answer) throw cancelled();
    // An answer for another request (or forged) is refused.
    if (answer->queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state) throw invalidAnswer();
    // Comes after the state check, so an error that belongs to another request is not taken for
    // the user's refusal.
    if (answer->hasQueryItem(QStringLiteral("error"))) throw cancelled();
    const QString code = answer->queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) throw invalidAnswer();

    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("code_verifier"), verifier);
    form.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    form.addQueryItem(QStringLiteral("client_id"), settings_.googleClientId);
    QNetworkRequest request{QUrl(settings_.googleAuthBase + QStringLiteral("/token"))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Keep '+' and '/' of the values intact.
    QByteArray body;
    // In a form body a bare '+' reads as a space, so a value "a+b" has to travel as "a%2Bb".
    for (const auto& [k, v] : form.queryItems(QUrl::FullyDecoded)) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    const auto reply = co_await detail::httpCall(nam_, "POST", request, body, std::chrono::seconds(30));
    // Checked again after the second wait because email_ is written below.
    if (!self) throw cancelled();
    if (reply.transportFailed || reply.timedOut)
        throw IdentityError(QStringLiteral("network-request-failed"), QStringLiteral("No se pudo conectar con Google."));
    const QJsonObject tokens = reply.json().object();
    const QString idToken = tokens.value(QStringLiteral("id_token")).toString();
    if (reply.status != 200 || idToken.isEmpty()) throw invalidAnswer();
    const QStringList parts = idToken.split(u'.');
    // The ID token has three parts separated by dots, and the middle one holds the claims as
    // base64url JSON. If it cannot be read the email stays empty, but the credential is still
    // returned.
    const QJsonObject claims =
        parts.size() == 3 ? QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding)).object()
                          : QJsonObject();
    GoogleCredential credential{idToken, claims.value(QStringLiteral("email")).toString()};
    email_ = credential.email;
    co_return credential;
}

}  // namespace identitykit

#include "google_sign_in.moc"
