#pragma once
// One menu file (photo or PDF) read by the generative-AI service into an
// extracted menu, in one generateContent request with a fixed answer schema.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include "data/services/gemini_transport.h"
#include "domain/entities/menu_ai_extraido.h"

class MenuAiService {
public:
    static constexpr qint64 kLimiteBytes = 15 * 1024 * 1024;
    static QString mensajeArchivoGrande() {
        return QStringLiteral("El archivo es demasiado grande para procesarlo (máximo 15 MB).");
    }

    explicit MenuAiService(GeminiTransport transport = GeminiTransport()) : transport_(std::move(transport)) {}

    // Base64 text of the file and its MIME type ("image/png", "image/jpeg",
    // "application/pdf"). Fails with AppException for the service's own faults.
    QCoro::Task<MenuAiExtraido> procesarMenuArchivo(QString base64, QString mimeType);

    static QString instruccionSistema();
    // The request body, as sent.
    static QByteArray cuerpoSolicitud(const QString& base64, const QString& mimeType);

private:
    MenuAiExtraido leerRespuesta(const backendkit::HttpResponse& response, const QString& key) const;
    GeminiTransport transport_;
};
