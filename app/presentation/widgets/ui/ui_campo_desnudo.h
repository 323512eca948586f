#pragma once
// A text field with no frame, fill or padding of its own, for a field that lies
// inside a box another widget draws (a search bar, a big figure in a box).
// Font through UiEstilo::fuente; its text colour set here.
//
//   auto* campo = new UiCampoDesnudo(barra);
//   campo->setColorTexto(AppTheme::current().primary);

#include <QtGui/QColor>
#include <QtWidgets/QLineEdit>

class UiCampoDesnudo : public QLineEdit {
    Q_OBJECT
public:
    explicit UiCampoDesnudo(QWidget* parent = nullptr);
    // The text's colour (the theme's text unless set).
    void setColorTexto(const QColor& color);
    QColor colorTexto() const { return color_; }

private:
    void aplicar();
    QColor color_;
};
