#pragma once
// The scrolled body of a form page: one column of sections, held to a
// greatest width and centred in wider windows (anchoMaximo 0: full width).
// Also the grey caption its pages put over a section.

#include <QtCore/QMargins>
#include <QtWidgets/QScrollArea>

class QLabel;
class QVBoxLayout;

class FormularioScrollView : public QScrollArea {
    Q_OBJECT
public:
    // margenes: around the column; left and right grow to centre it.
    FormularioScrollView(int anchoMaximo, QMargins margenes, int espaciado, QWidget* parent);

    // Hands the filled canvas to the scroll area (after the sections are in:
    // the area sizes it as it is then).
    void terminar();

    QWidget* lienzo() const { return lienzo_; }
    QWidget* cuerpo() const { return cuerpo_; }  // the parent of the sections (the canvas at full width)
    QVBoxLayout* columna() const { return columna_; }

    // A small grey capital caption over a section.
    static QLabel* seccion(const QString& texto, QWidget* parent);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void centrar();

    int anchoMaximo_;
    QMargins margenes_;
    QWidget* lienzo_;
    QVBoxLayout* centro_ = nullptr;
    QWidget* cuerpo_;
    QVBoxLayout* columna_;
};
