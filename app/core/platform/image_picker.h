#pragma once
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

// One image from the desktop's files (this platform has no camera), taken at
// most 1024 × 1024 and written again at quality 85 as JPEG (PNG when it has
// transparency). Answers the path of that copy, or nothing when cancelled.
class ImagePicker {
public:
    static QCoro::Task<std::optional<QString>> pickImage(bool camara);
    // The scaled copy of a file; nothing when it is not a readable image.
    static std::optional<QString> prepararImagen(const QString& ruta);
};
