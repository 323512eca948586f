#pragma once
// Renames a category of the menu under review; writes it back only on "Guardar".

#include <QtWidgets/QDialog>

class MenuOnboardingProvider;
class QLineEdit;

class DialogoEditarCategoriaMenu : public QDialog {
    Q_OBJECT
public:
    DialogoEditarCategoriaMenu(MenuOnboardingProvider& menu, int categoria, const QString& nombre,
                               QWidget* parent = nullptr);
    QLineEdit* campoNombre() const { return nombre_; }
    // Blank names are not saved and the dialog stays open.
    void guardar();

private:
    MenuOnboardingProvider& menu_;
    int categoria_;
    QLineEdit* nombre_;
};
