#pragma once
// The source of a vehicle photo: a bottom sheet offering the camera or the
// gallery, then the image picker on the chosen one. Shared by the vehicle forms
// and the order detail, which give their own texts and picture limits.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "core/platform/image_picker.h"

class QWidget;

class FotoVehiculoOrigen {
public:
    struct Textos {
        QString titulo;
        QString linea;
    };
    static inline const QString kCamara = QStringLiteral("Tomar foto con la cámara");
    static inline const QString kGaleria = QStringLiteral("Elegir de la galería");

    // The picked image's path; none when the sheet is dismissed or the picker
    // cancelled. A failure of the picker is raised.
    static QCoro::Task<std::optional<QString>> elegir(QWidget* contexto, Textos textos, ImagePickerOpciones opciones);
};
