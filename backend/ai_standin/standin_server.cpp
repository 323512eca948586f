/*
 * Answers generateContent requests on the local machine in the JSON form of the hosted service. A
 * request to the model route first uses up a queued failure if there is one; otherwise its
 * operation, key and body are checked in that order. A request with an inline file then goes
 * through the menu reader and parser, and one without goes to the stock chat rules. Replies and
 * errors alike become an Answer that send writes to the stream. In test mode a second route fills
 * the failure queue that the model route empties.
 */
#include "backend/ai_standin/standin_server.h"

#include "backend/ai_standin/menu_file_reader.h"
#include "backend/ai_standin/menu_text_parser.h"
#include "backend/ai_standin/stock_chat_rules.h"
#include "backend/gateway/http/http_limits.h"
#include "backend/gateway/http/http_server.h"
#include "backend/gateway/http/http_stream.h"
#include "backend/gateway/http/router.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QHostAddress>

#include <algorithm>

namespace ai_standin {

using gateway::HttpRequest;
using gateway::HttpResponse;
using gateway::HttpStream;

namespace {

// Compared with the end of the path, since the model's name stands before it.
const QString kOperation = QStringLiteral(":generateContent");

struct Answer {
    int status = 200;
    QByteArray body;
};

Answer error(int code, const QString& status, const QString& message) {
    return {code, StandinServer::hostedError(code, status, message)};
}

// Wraps the parts as one finished candidate. The model version is fixed, whatever model the path
// names.
Answer candidate(const QJsonArray& parts) {
    const QJsonObject body{
        {"candidates", QJsonArray{QJsonObject{{"content", QJsonObject{{"role", "model"}, {"parts", parts}}},
                                              {"finishReason", "STOP"},
                                              {"index", 0}}}},
        {"modelVersion", "gemini-2.5-flash"}};
    return {200, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

// The inline file of a menu request, when the contents carry one.
QJsonObject inlineData(const QJsonObject& request) {
    // The first part with a file wins and later ones are not looked at. An empty result means no
    // file, which sends the request to the chat rules.
    for (const QJsonValue& turn : request.value("contents").toArray()) {
        for (const QJsonValue& part : turn.toObject().value("parts").toArray()) {
            const QJsonObject p = part.toObject();
            if (p.contains("inlineData")) return p.value("inlineData").toObject();
        }
    }
    return {};
}

// Takes the file by value so that the coroutine owns it while it waits for the tools.
QCoro::Task<Answer> menuAnswer(QJsonObject file) {
    const QString mime = file.value("mimeType").toString();
    if (mime != QStringLiteral("image/png") && mime != QStringLiteral("image/jpeg") &&
        mime != QStringLiteral("application/pdf")) {
        co_return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Tipo de archivo no admitido: ") + mime);
    }
    // Strict decoding: by default Qt skips characters outside the Base64 alphabet, and a damaged
    // file would reach the tools.
    const auto decoded = QByteArray::fromBase64Encoding(file.value("data").toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        co_return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("El archivo no viene en Base64 válido."));
    }
    QString text;
    // Only a file without readable text becomes a 400 here. A failure to create or write the
    // temporary file is another exception type and passes on to the caller.
    try {
        text = co_await MenuFileReader::readText(decoded.decoded, mime);
    } catch (const UnreadableFile& e) {
        co_return error(400, QStringLiteral("INVALID_ARGUMENT"), QString::fromUtf8(e.what()));
    }
    const QJsonObject menu = MenuTextParser::parse(text);
    // The menu travels as JSON text inside a text part, so the client parses the reply and then
    // parses that text again.
    co_return candidate(QJsonArray{QJsonObject{
        {"text", QString::fromUtf8(QJsonDocument(menu).toJson(QJsonDocument::Compact))}}});
}

// The hosted form's status word for an HTTP status.
QString statusName(int code) {
    switch (code) {
    case 400: return QStringLiteral("INVALID_ARGUMENT");
    case 403: return QStringLiteral("PERMISSION_DENIED");
    case 404: return QStringLiteral("NOT_FOUND");
    case 429: return QStringLiteral("RESOURCE_EXHAUSTED");
    case 500: return QStringLiteral("INTERNAL");
    case 503: return QStringLiteral("UNAVAILABLE");
    case 504: return QStringLiteral("DEADLINE_EXCEEDED");
    default: return QStringLiteral("UNKNOWN");
    }
}

bool keyMatches(const HttpRequest& req, const QString& key) {
    // A key in the query takes precedence: when it is present, even empty, the header is not read.
    // An empty configured key matches nothing.
    const QString given = req.hasQuery(QStringLiteral("key")) ? req.queryValue(QStringLiteral("key"))
                                                              : QString::fromUtf8(req.header("x-goog-api-key"));
    return !key.isEmpty() && given == key;
}

void send(HttpStream& stream, const Answer& a) {
    stream.begin(a.status, {{"Content-Type", "application/json; charset=UTF-8"}});
    stream.write(a.body);
}

}  // namespace

QByteArray StandinServer::hostedError(int code, const QString& status, const QString& message) {
    const QJsonObject body{{"error", QJsonObject{{"code", code}, {"message", message}, {"status", status}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

StandinServer::StandinServer(QString apiKey, bool testMode, QObject* parent)
    : QObject(parent), apiKey_(std::move(apiKey)), testMode_(testMode), router_(std::make_unique<gateway::Router>()) {
    addRoutes();
    gateway::HttpLimits limits;
    // Base64 adds a third, so 15 MB becomes about 20 MB and the rest is room for the prompt and
    // the JSON around it.
    limits.maxBodyBytes = 32 * 1024 * 1024;  // a 15 MB file in Base64 with its request
    limits.bodyTimeoutMs = 60000;
    limits.maxConnections = 64;
    server_ = new gateway::HttpServer(*router_, limits, this);
}

// Defined where Router is a complete type, which unique_ptr needs in order to delete it.
StandinServer::~StandinServer() = default;

bool StandinServer::listen(quint16 port, QString* error) {
    // Bound to the loopback address, so other machines cannot connect.
    if (server_->listen(QHostAddress::LocalHost, port)) return true;
    if (error) *error = server_->errorString();
    return false;
}

quint16 StandinServer::port() const { return server_->port(); }

void StandinServer::addRoutes() {
    router_->addRoute("GET", QStringLiteral("/health"), [](const HttpRequest&) -> QCoro::Task<HttpResponse> {
        co_return HttpResponse::json(200, QJsonObject{{"status", "ok"}});
    });

    // Without test mode the route is not registered, and the model route finds no failures to
    // play.
    if (testMode_) {
        router_->addRoute("POST", QStringLiteral("/_standin/siguientes"),
                          [this](const HttpRequest& req) -> QCoro::Task<HttpResponse> {
            const QJsonObject body = QJsonDocument::fromJson(req.body).object();
            // Clearing comes before adding, so one request can replace the whole queue.
            if (body.value("vaciar").toBool()) failures_.clear();
            for (const QJsonValue& v : body.value("fallos").toArray()) {
                const QJsonObject f = v.toObject();
                Failure failure;
                failure.cut = f.value("cortar").toBool();
                // Qt's network layer sends a request dropped before its answer once more on its
                // own: two dropped connections are one failed attempt of a Qt client.
                const int times = failure.cut ? std::clamp(f.value("veces").toInt(2), 1, 10) : 1;
                failure.status = f.value("status").toInt(503);
                failure.body = f.contains("cuerpo")
                                   ? f.value("cuerpo").toString().toUtf8()
                                   : hostedError(failure.status, statusName(failure.status),
                                                 QStringLiteral("Falla programada del servicio de prueba."));
                // A cut without "veces" is queued twice, and a "veces" of 50 is held to 10. A
                // failure that answers with a status is queued once, whatever "veces" says.
                for (int i = 0; i < times; ++i) failures_.enqueue(failure);
            }
            co_return HttpResponse::json(200, QJsonObject{{"pendientes", int(failures_.size())}});
        });
    }

    router_->addStreamRoute("POST", QStringLiteral("/v1beta/models"),
                            [this](const HttpRequest& req, HttpStream& stream) -> QCoro::Task<> {
        // Failures are played in the order queued, one per request, ahead of the path, key and
        // body checks, so even a malformed request uses one up.
        if (!failures_.isEmpty()) {
            const Failure f = failures_.dequeue();
            if (f.cut) {
                stream.abort();
            } else {
                send(stream, {f.status, f.body});
            }
            co_return;
        }
        if (!req.path.endsWith(kOperation)) {
            send(stream, error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Operación desconocida: ") + req.path));
            co_return;
        }
        if (!keyMatches(req, apiKey_)) {
            send(stream, error(400, QStringLiteral("INVALID_ARGUMENT"),
                               QStringLiteral("La clave de la API no es válida: envía una clave válida.")));
            co_return;
        }
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(req.body, &parseError);
        if (!doc.isObject()) {
            send(stream, error(400, QStringLiteral("INVALID_ARGUMENT"),
                               QStringLiteral("El cuerpo no es un objeto JSON: ") + parseError.errorString()));
            co_return;
        }
        const QJsonObject request = doc.object();
        const QJsonObject file = inlineData(request);
        if (file.isEmpty()) {
            send(stream, candidate(StockChatRules::answer(request)));
            co_return;
        }
        // The stream is used again after this wait, which may span several tool runs, so it has to
        // outlive the coroutine.
        const Answer answer = co_await menuAnswer(file);
        send(stream, answer);
    });
}

}  // namespace ai_standin
