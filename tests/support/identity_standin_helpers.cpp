/*
 * Plays the person's side of a sign-in. New phone numbers and addresses come from random values,
 * SMS codes are read by polling the gateway's log, and the browser is a chain of requests: get the
 * account page, post its form, follow the redirect. The chain runs through signals after the
 * function from abridor() has returned, so it needs a running event loop, and it leaves its
 * outcome in terminado or error.
 */
#include "identity_standin_helpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <memory>
#include <stdexcept>

#include "cobalu_paths.h"

namespace testing_support {

namespace {

// COBALU_ENV_FILE moves the log as well as the env file, since the log is sought in run/ beside
// it.
QString logPath() {
    const QByteArray over = qgetenv("COBALU_ENV_FILE");
    const QString env = over.isEmpty() ? QStringLiteral(COBALU_SOURCE_DIR "/backend/var/backend.env") : QString::fromLocal8Bit(over);
    // The environment variable wins over the env file, and in the file the last matching line
    // wins; 54321 is used when neither gives a port.
    QString port = qEnvironmentVariable("COBALU_GATEWAY_PORT");
    if (port.isEmpty()) {
        QFile f(env);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("COBALU_GATEWAY_PORT=")) port = QString::fromLatin1(line.mid(20)).trimmed();
    }
    if (port.isEmpty()) port = QStringLiteral("54321");
    return QFileInfo(env).absolutePath() + QStringLiteral("/run/gateway-") + port + QStringLiteral(".log");
}

// Value of a hidden field of the page's first form.
QString campo(const QString& html, const QString& nombre) {
    // Matches only when value directly follows name, with one space between.
    const QRegularExpression re(QStringLiteral("name=\"%1\" value=\"([^\"]*)\"").arg(QRegularExpression::escape(nombre)));
    const auto m = re.match(html);
    if (!m.hasMatch()) return {};
    QString v = m.captured(1);
    v.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    // The ampersand entity must be decoded last; otherwise an escaped text such as &amp;lt; would
    // be decoded twice and give <.
    v.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return v;
}

}  // namespace

QString nuevoTelefono() {
    QString n = QStringLiteral("+529");
    // Nine random digits after the fixed 9 make the ten that follow +52.
    for (int i = 0; i < 9; ++i) n += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return n;
}

QString nuevoCorreoGoogle(const char* prefijo) {
    return QString::fromLatin1(prefijo) + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
           QStringLiteral("@correo.prueba.mx");
}

QString ultimoCodigoSms(const QString& telefono) {
    // The gateway writes the line before it answers; a slow disk may lag a little.
    const QRegularExpression re(QStringLiteral("\\[Identidad\\] SMS para %1: código ([0-9]{6})").arg(QRegularExpression::escape(telefono)));
    QDeadlineTimer deadline(10000);
    do {
        QFile f(logPath());
        if (f.open(QIODevice::ReadOnly)) {
            // The log may hold several codes for the phone; the loop below keeps the last one.
            QString ultimo;
            auto it = re.globalMatch(QString::fromUtf8(f.readAll()));
            while (it.hasNext()) ultimo = it.next().captured(1);
            if (!ultimo.isEmpty()) return ultimo;
        }
        // Events are processed between reads so that work in this process, such as a pending
        // request, can go on during the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    throw std::runtime_error(("no hay código SMS para " + telefono + " en " + logPath()).toStdString());
}

std::function<bool(const QUrl&)> NavegadorGoogle::abridor() {
    return [this](const QUrl& url) {
        ++abiertas;
        // Each opening gets its own manager, which is the context of the handlers below and is
        // deleted on each way out of the chain.
        auto* nam = new QNetworkAccessManager(QCoreApplication::instance());
        // Redirects stay manual so that the Location of the consent reply can be read, and changed
        // for otroState, before it is followed.
        nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* pagina = nam->get(QNetworkRequest(url));
        QObject::connect(pagina, &QNetworkReply::finished, nam, [this, nam, pagina, url] {
            pagina->deleteLater();
            const QString html = QString::fromUtf8(pagina->readAll());
            if (pagina->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                error = QStringLiteral("la página de cuentas respondió ") + html;
                nam->deleteLater();
                return;
            }
            QUrlQuery form;
            // A field the page lacks is sent empty.
            for (const char* k : {"client_id", "redirect_uri", "response_type", "state", "code_challenge", "code_challenge_method"})
                form.addQueryItem(QString::fromLatin1(k), campo(html, QString::fromLatin1(k)));
            if (respuesta == Respuesta::cancelar) form.addQueryItem(QStringLiteral("cancelar"), QStringLiteral("1"));
            else form.addQueryItem(QStringLiteral("email"), correo);
            QByteArray body;
            // Names and values are encoded in full, so a + in an address goes as %2B and isn't
            // read as a space.
            for (const auto& [k, v] : form.queryItems(QUrl::FullyDecoded))
                body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
            QNetworkRequest post(url.resolved(QUrl(QStringLiteral("/oauth/consent"))));
            post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            QNetworkReply* consent = nam->post(post, body);
            QObject::connect(consent, &QNetworkReply::finished, nam, [this, nam, consent] {
                consent->deleteLater();
                QUrl destino(QString::fromUtf8(consent->rawHeader("Location")));
                if (consent->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 302 || !destino.isValid()) {
                    error = QStringLiteral("el consentimiento no redirigió: ") + QString::fromUtf8(consent->readAll());
                    nam->deleteLater();
                    return;
                }
                if (respuesta == Respuesta::otroState) {
                    // Only state is swapped and the other parameters stay, so the program gets an
                    // answer that doesn't match its request.
                    QUrlQuery q(destino);
                    q.removeAllQueryItems(QStringLiteral("state"));
                    q.addQueryItem(QStringLiteral("state"), QStringLiteral("de-otra-solicitud"));
                    destino.setQuery(q);
                }
                QNetworkReply* vuelta = nam->get(QNetworkRequest(destino));
                QObject::connect(vuelta, &QNetworkReply::finished, nam, [this, nam, vuelta] {
                    vuelta->deleteLater();
                    terminado = true;
                    nam->deleteLater();
                });
            });
        });
        // True means only that the first request was started; failures come later, in error.
        return true;
    };
}

}  // namespace testing_support
