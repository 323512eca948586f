/*
 * Owns the chosen colour and icon while the form is open; a form passes in the starting values and
 * reads color() and icono() when it saves.
 */
#pragma once
// The colour swatches and icon tiles of a group or category form.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QVBoxLayout;

class ErpSelectorApariencia : public QWidget {
    Q_OBJECT
public:
    ErpSelectorApariencia(const QString& tituloColor, QStringList iconos, QString color, QString icono,
                          QWidget* parent = nullptr);

    const QString& color() const { return color_; }
    const QString& icono() const { return icono_; }
    void elegirColor(const QString& color);
    void elegirIcono(const QString& icono);

private:
    void render();

    QStringList iconos_;
    QString color_;
    QString icono_;
    QVBoxLayout* col_ = nullptr;
    // Replaced on each render(), as is tiles_, so a pointer to either must not be kept.
    QWidget* colores_ = nullptr;
    QWidget* tiles_ = nullptr;
};
