#pragma once
// Creates or edits a category: name, image, service modality and the active
// switch; uploads a newly picked image and saves through the catalogue holder.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/categoria.h"

class CatalogoProvider;
class R2StorageService;
class QLineEdit;
class QLabel;
class QCheckBox;
class QPushButton;
class QToolButton;
class CobaluCachedImage;

class CategoriaSheet : public QDialog {
    Q_OBJECT
public:
    using ImagePicker = std::function<QCoro::Task<std::optional<QString>>(bool camara)>;

    CategoriaSheet(CatalogoProvider& catalogo, R2StorageService& storage, QString idNegocio,
                   std::optional<Categoria> existente, ImagePicker picker = {}, QWidget* parent = nullptr);

    QCoro::Task<> guardar();
    void setNombre(const QString& texto);
    void setImagenSeleccionada(const QString& ruta);
    void quitarImagen();
    void setModalidad(const QString& valor);
    QCoro::Task<> cambiarActivo(bool activo);
    // The category the save would store, with this image address.
    Categoria construir(const std::optional<QString>& imagenUrl) const;

private:
    void render();
    QCoro::Task<> mostrarOpciones();

    CatalogoProvider& catalogo_;
    R2StorageService& storage_;
    QString idNegocio_;
    std::optional<Categoria> existente_;
    ImagePicker picker_;
    std::optional<QString> archivo_;
    std::optional<QString> imagenUrl_;
    bool activo_ = true;
    QString modalidad_ = QStringLiteral("general");
    bool subiendo_ = false;
    bool guardando_ = false;

    QLineEdit* nombre_ = nullptr;
    QLabel* nombreError_ = nullptr;
    QToolButton* imagen_ = nullptr;
    CobaluCachedImage* imagenGuardada_ = nullptr;  // the stored picture over the area
    QCheckBox* activoSwitch_ = nullptr;
    QList<QPushButton*> modalidades_;
    QPushButton* guardarBtn_ = nullptr;
    QLabel* spinner_ = nullptr;
};
