/*
 * Frames method calls and replies on top of StandardMessageCodec. A call is two values in a row,
 * name and arguments. A reply envelope starts with 0 for success, followed by the result, or with
 * 1 for an error, followed by code, message and details; no bytes at all mean that nothing handled
 * the call.
 */
#include "engine/standard_method_codec.h"

#include "engine/platform_exception.h"
#include "engine/standard_message_codec.h"

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    QByteArray out;
    StandardMessageCodec::writeValue(out, call.method);
    StandardMessageCodec::writeValue(out, call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& bytes) {
    int pos = 0;
    const QVariant method = StandardMessageCodec::readValue(bytes, pos);
    if (method.typeId() != QMetaType::QString) throw CodecError("llamada de método sin nombre");
    const QVariant args = pos < bytes.size() ? StandardMessageCodec::readValue(bytes, pos) : QVariant();
    if (pos != bytes.size()) throw CodecError("bytes sobrantes en la llamada de método");
    return {method.toString(), args};
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const QVariant& result) {
    // The marker byte is part of the buffer that alignment counts: a double result is 0, the type
    // byte, 6 zero bytes, then the 8 bytes of the number.
    QByteArray out(1, '\0');
    StandardMessageCodec::writeValue(out, result);
    return out;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const QString& code, const QString& message,
                                                    const QVariant& details) {
    QByteArray out(1, '\1');
    StandardMessageCodec::writeValue(out, code);
    // A null string is sent as null, while an empty one is sent as text.
    StandardMessageCodec::writeValue(out, message.isNull() ? QVariant() : QVariant(message));
    StandardMessageCodec::writeValue(out, details);
    return out;
}

QVariant StandardMethodCodec::decodeEnvelope(const QByteArray& bytes, const QString& what) {
    if (bytes.isEmpty()) throw MissingPluginException(what);
    // Skips the marker but keeps it in the buffer, since the padding was computed with it.
    int pos = 1;
    if (bytes[0] == '\0') {
        QVariant v = StandardMessageCodec::readValue(bytes, pos);
        return v;
    }
    if (bytes[0] == '\1') {
        const QVariant code = StandardMessageCodec::readValue(bytes, pos);
        const QVariant message = StandardMessageCodec::readValue(bytes, pos);
        const QVariant details = StandardMessageCodec::readValue(bytes, pos);
        throw PlatformException(code.toString(), message.toString(), details);
    }
    throw CodecError("sobre de respuesta desconocido");
}
