#pragma once
// Registers a new supplier or edits one: contact data, credit days, notes, and the
// colour and icon it and its expense category carry. A dialog on a wide window, a
// sheet on a phone; a failed save keeps everything typed.

#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/proveedor.h"
#include "presentation/widgets/adaptive_content.h"

class ProfileProvider;
class ProveedoresProvider;
class QLabel;
class UiIcono;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ModalProveedorForm : public AdaptiveContent {
    Q_OBJECT
public:
    ModalProveedorForm(ProveedoresProvider& proveedores, ProfileProvider& perfil, std::optional<Proveedor> proveedor,
                       QWidget* parent = nullptr);

    // The saved supplier, or none when closed without saving.
    static QCoro::Task<std::optional<Proveedor>> show(QWidget* context, ProveedoresProvider& proveedores,
                                                      ProfileProvider& perfil,
                                                      std::optional<Proveedor> proveedor = std::nullopt);

    const std::optional<Proveedor>& resultado() const { return resultado_; }
    const QString& colorSeleccionado() const { return color_; }
    const QString& iconoSeleccionado() const { return icono_; }
    void elegirColor(const QString& color);
    void elegirIcono(const QString& icono);
    QCoro::Task<> guardar();
    QSize sizeHint() const override;

    // "12" -> 12, "-3" -> -3; empty, letters or decimals -> 0.
    static int diasDeTexto(const QString& texto);

private:
    void pintarEleccion();

    ProveedoresProvider& proveedores_;
    ProfileProvider& perfil_;
    std::optional<Proveedor> original_;
    std::optional<Proveedor> resultado_;
    QString color_;
    QString icono_;
    bool guardando_ = false;

    QLineEdit* nombre_;
    QLabel* errorNombre_;
    QLineEdit* contacto_;
    QLineEdit* telefono_;
    QLineEdit* email_;
    QLineEdit* rfc_;
    QLineEdit* direccion_;
    QLineEdit* dias_;
    QPlainTextEdit* notas_;
    UiIcono* vista_;
    QList<QPushButton*> colores_;
    QList<QPushButton*> iconos_;
    QPushButton* guardar_;
};
