/*
 * Plays a scripted service to a real GeminiTransport. Tests queue steps on a Guion, the HTTP
 * client takes one per request, and the transport's waits and log lines are written back to the
 * same object for checking. The order of queuing is the order of answers.
 */
#include "ai_fake_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <QCoro/QCoroTimer>

#include "backendkit/backend_unreachable_error.h"

namespace ai_test {

namespace {

class GuionHttp : public backendkit::HttpClient {
public:
    explicit GuionHttp(std::shared_ptr<Guion> guion) : guion_(std::move(guion)) {}
    QCoro::Task<backendkit::HttpResponse> send(backendkit::HttpRequest request) override {
        // Recorded before the script is checked, so a request beyond the last step still shows up
        // in solicitudes.
        guion_->solicitudes.append(request);
        if (guion_->pasos.isEmpty()) throw std::runtime_error("guion agotado");
        // Taken out by value before any suspension, so changes to the queue during the delay
        // cannot affect this answer. Unlike the transport's own waits, demoraMs really passes.
        const Guion::Paso paso = guion_->pasos.takeFirst();
        if (paso.demoraMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(paso.demoraMs));
        // Qt's own error text carries the address, key included.
        if (paso.cortar)
            throw backendkit::BackendUnreachableError(backendkit::UnreachableReason::NoConnection,
                                                      QStringLiteral("Connection closed: ") + request.url.toString());
        backendkit::HttpResponse response;
        response.status = paso.status;
        response.body = paso.body;
        response.headers = {{"Content-Type", "application/json; charset=UTF-8"}};
        co_return response;
    }

private:
    std::shared_ptr<Guion> guion_;
};

}  // namespace

void Guion::responderPartes(const QJsonArray& parts) {
    const QJsonObject body{{QStringLiteral("candidates"),
                            QJsonArray{QJsonObject{{QStringLiteral("content"),
                                                    QJsonObject{{QStringLiteral("role"), QStringLiteral("model")},
                                                                {QStringLiteral("parts"), parts}}}}}}};
    responder(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void Guion::responderTexto(const QString& text) { responderPartes({QJsonObject{{QStringLiteral("text"), text}}}); }

void Guion::responderLlamada(const QString& name, const QJsonObject& args) {
    responderPartes({QJsonObject{
        {QStringLiteral("functionCall"), QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("args"), args}}}}});
}

// The index must be within solicitudes; a body that is not a JSON object gives an empty object.
QJsonObject Guion::cuerpo(qsizetype i) const { return QJsonDocument::fromJson(solicitudes.at(i).body).object(); }

GeminiTransport transporte(std::shared_ptr<Guion> guion, QString env) {
    auto* g = guion.get();
    // The callbacks hold a plain pointer to the script, while the HTTP client shares its
    // ownership. The environment text is captured by value and parsed anew on each call.
    return GeminiTransport(
        std::make_shared<GuionHttp>(guion),
        [g](std::chrono::milliseconds ms) -> QCoro::Task<> {
            g->esperas.append(ms);
            co_return;
        },
        [g](const QString& line) { g->lineas.append(line); },
        [env] { return EnvConfig::parse(env); });
}

}  // namespace ai_test
