#pragma once
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

class QImage;

// How a picked picture is written: JPEG quality and the longest side in pixels.
struct ImagePickerOpciones {
    int calidad = 85;
    int ladoMaximo = 1600;
};

// One image from the desktop's files or, with `camara`, a photo from the
// computer's camera (a window that says so when there is none). The picture is
// brought within `ladoMaximo` × `ladoMaximo` and always written again as JPEG at
// `calidad` (transparency on white). Answers the path of that copy, or nothing
// when cancelled.
class ImagePicker {
public:
    using Opciones = ImagePickerOpciones;

    static QCoro::Task<std::optional<QString>> pickImage(bool camara, Opciones opciones = {});
    // The scaled copy of a file; nothing when it is not a readable image.
    static std::optional<QString> prepararImagen(const QString& ruta, Opciones opciones = {});
    // The scaled JPEG copy of a picture; nothing when it cannot be written.
    static std::optional<QString> guardarJpeg(const QImage& imagen, Opciones opciones = {});
};
