/*
 * Answers one method call with a success envelope, an error envelope, or empty bytes for a method
 * that is not implemented. Copies share one State, so the first answer through any copy wins and
 * later ones are dropped.
 */
#include "engine/method_result.h"

#include "engine/standard_method_codec.h"

struct MethodResult::State {
    std::function<void(const QByteArray&)> reply;
    bool answered = false;
};

MethodResult::MethodResult(std::function<void(const QByteArray&)> reply) : state_(std::make_shared<State>()) {
    state_->reply = std::move(reply);
}

void MethodResult::success(const QVariant& result) const {
    if (state_->answered) return;
    // Set before the reply runs, so a nested answer from inside it is ignored too.
    state_->answered = true;
    state_->reply(StandardMethodCodec::encodeSuccessEnvelope(result));
}

void MethodResult::error(const QString& code, const QString& message, const QVariant& details) const {
    if (state_->answered) return;
    state_->answered = true;
    state_->reply(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResult::notImplemented() const {
    if (state_->answered) return;
    state_->answered = true;
    state_->reply(QByteArray());
}
