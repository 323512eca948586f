/*
 * Declares a QDialog that holds a group's name in a line edit and its colour and icon as strings,
 * saves through a coroutine, and keeps the group it was given apart from the one it saved.
 */
#pragma once
// Creates or edits one finance group: name, colour and icon.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/grupo_negocio.h"

class AppContainer;
class ErpSelectorApariencia;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ModalCrearEditarGrupo : public QDialog {
    Q_OBJECT
public:
    // The saved group, or none when closed.
    static QCoro::Task<std::optional<GrupoNegocio>> show(QWidget* context, AppContainer& c,
                                                         std::optional<GrupoNegocio> grupo = std::nullopt);

    ModalCrearEditarGrupo(AppContainer& c, std::optional<GrupoNegocio> grupo, QWidget* parent = nullptr);

    static QStringList iconosOfrecidos();

    QLineEdit* nombre() const { return nombre_; }
    void elegirColor(const QString& color);
    void elegirIcono(const QString& icono);
    QCoro::Task<> guardar();
    const std::optional<GrupoNegocio>& guardado() const { return guardado_; }

private:
    void render();

    // Held by reference, so the container must outlive the dialog.
    AppContainer& c_;
    // May be empty, since show() defaults its argument to nullopt; test it before use.
    std::optional<GrupoNegocio> grupo_;
    QString color_;
    QString icono_;
    bool guardando_ = false;
    // Stays nullopt until assigned, so callers of guardado() must test the result before
    // dereferencing it.
    std::optional<GrupoNegocio> guardado_;
    QLineEdit* nombre_ = nullptr;
    ErpSelectorApariencia* apariencia_ = nullptr;
    QVBoxLayout* cuerpo_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
