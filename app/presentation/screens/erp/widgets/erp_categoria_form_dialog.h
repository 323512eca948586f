/*
 * The usual way in is show, which creates the dialog, waits for it and returns guardada(). The
 * public accessors and the elegir methods reach the same fields that the user's clicks do, so the
 * form can also be driven from code: choose, call guardar, then read guardada().
 */
#pragma once
// Creates or edits one finance category (or a new sub-category of a given parent).

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/erp_categoria.h"

class AppContainer;
class ErpSelectorApariencia;
class QComboBox;
class QLineEdit;
class QPushButton;
class UiChipEleccion;
class QVBoxLayout;
class QWidget;

class ErpCategoriaFormDialog : public QDialog {
    Q_OBJECT
public:
    // The saved category, or none when closed without saving.
    static QCoro::Task<std::optional<ErpCategoria>> show(QWidget* context, AppContainer& c, std::optional<QString> idGrupo,
                                                         QString tipo, std::optional<ErpCategoria> categoria = std::nullopt,
                                                         std::optional<QString> idCategoriaPadrePredefinida = std::nullopt);

    ErpCategoriaFormDialog(AppContainer& c, std::optional<QString> idGrupo, QString tipo, std::optional<ErpCategoria> categoria,
                           std::optional<QString> idCategoriaPadrePredefinida, QWidget* parent = nullptr);

    // The icon keys the form offers.
    static QStringList iconosOfrecidos();

    QLineEdit* nombre() const { return nombre_; }
    QComboBox* grupo() const { return grupo_; }
    void elegirTipo(const QString& tipo);
    void elegirColor(const QString& color);
    void elegirIcono(const QString& icono);
    QCoro::Task<> guardar();
    const std::optional<ErpCategoria>& guardada() const { return guardada_; }

private:
    void render();

    // Held by reference, so the container must outlive the dialog.
    AppContainer& c_;
    // Set when editing, empty when creating; this alone decides between the two modes.
    std::optional<ErpCategoria> categoria_;
    std::optional<QString> idPadre_;
    QString tipo_;
    QString color_;
    QString icono_;
    // True from the start of a save until it succeeds or fails; blocks a second one.
    bool guardando_ = false;
    // Filled only by a successful save, with the record the provider returned.
    std::optional<ErpCategoria> guardada_;
    QLineEdit* nombre_ = nullptr;
    QComboBox* grupo_ = nullptr;
    UiChipEleccion* gasto_ = nullptr;
    UiChipEleccion* ingreso_ = nullptr;
    ErpSelectorApariencia* apariencia_ = nullptr;
    QVBoxLayout* cuerpo_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
