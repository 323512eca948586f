#pragma once
// Edits a product of the menu under review on a working copy: name,
// description, base price, its variants and its modifier groups with their
// options. The held product changes only on "Guardar".

#include <QtWidgets/QDialog>

#include "domain/entities/producto_extraido.h"

class MenuOnboardingProvider;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

class DialogoEditarProductoMenu : public QDialog {
    Q_OBJECT
public:
    DialogoEditarProductoMenu(MenuOnboardingProvider& menu, int categoria, int producto,
                              ProductoExtraido original, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    QLineEdit* campoNombre() const { return nombre_; }
    QPlainTextEdit* campoDescripcion() const { return descripcion_; }
    QLineEdit* campoPrecio() const { return precio_; }
    const QList<VarianteExtraida>& variantes() const { return variantes_; }
    const QList<GrupoModificadoresExtraido>& grupos() const { return grupos_; }

    void agregarVariante();
    void agregarGrupo();
    void agregarOpcion(int grupo);
    // A blank name is not saved and the dialog stays open.
    void guardar();

    // A point as the decimal separator, blanks around ignored; else none.
    static std::optional<double> leerNumero(const QString& texto);
    // 120 reads "120.0"; 12.5 reads "12.5".
    static QString mostrarNumero(double valor);

private:
    void renderVariantes();
    void renderGrupos();
    void ajustarAlto();

    MenuOnboardingProvider& menu_;
    int categoria_;
    int producto_;
    ProductoExtraido original_;
    QList<VarianteExtraida> variantes_;
    QList<GrupoModificadoresExtraido> grupos_;
    QLineEdit* nombre_;
    QPlainTextEdit* descripcion_;
    QLineEdit* precio_;
    QWidget* variantesBox_;
    QWidget* gruposBox_;
    QWidget* cuerpo_ = nullptr;
    class QScrollArea* scroll_ = nullptr;
};
