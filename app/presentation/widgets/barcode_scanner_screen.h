#pragma once
// One code from the camera scanner. This desktop build offers no camera
// scanner: it says so and gives nothing, so the caller keeps its field for typing.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

class BarcodeScannerScreen {
public:
    static inline const QString kMensajeEscritorio = QStringLiteral(
        "El escáner de cámara no está disponible en escritorio. Usa el lector remoto desde el teléfono o escribe el "
        "código.");

    static QCoro::Task<std::optional<QString>> scan(QWidget* context);
};
