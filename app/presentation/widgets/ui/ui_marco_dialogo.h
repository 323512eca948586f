#pragma once
// The frame of every centred dialog: a title with a close button, the content
// with 24 px of padding, and the actions in a row at the foot (stacked full
// width when the dialog is narrow). It never grows wider than its parent's
// window allows, so at 390 px it fits. Open it through Navigator::showDialog,
// which dims the page behind it.
//
//   auto* d = new UiMarcoDialogo(u"Cancelar venta"_s, parent);
//   d->contenido()->addWidget(new UiTexto(u"¿Seguro?"_s));
//   auto* si = d->agregarAccion(u"Cancelar venta"_s, UiEstilo::Variante::danger);
//   connect(si, &QPushButton::clicked, d, &QDialog::accept);
//   d->agregarAccion(u"Volver"_s, UiEstilo::Variante::secondary, QDialog::Rejected);
//   const int r = co_await Navigator::navigatorKey()->showDialog(d);

#include <QtWidgets/QDialog>

#include <optional>

#include "presentation/widgets/ui/ui_estilo.h"

class QBoxLayout;
class QFrame;
class QLabel;
class QVBoxLayout;
class UiBoton;
class IconBtn;

class UiMarcoDialogo : public QDialog {
    Q_OBJECT
public:
    explicit UiMarcoDialogo(const QString& titulo, QWidget* parent = nullptr, int anchoMaximo = 520);

    QVBoxLayout* contenido() const { return contenido_; }
    QFrame* marco() const { return marco_; }
    void setTitulo(const QString& titulo);
    QLabel* titulo() const { return titulo_; }
    // A line under the title.
    void setSubtitulo(const QString& subtitulo);
    // The close button (rejects) shows unless hidden.
    void setCerrable(bool cerrable);

    // A button in the foot; with a result code it also closes the dialog with it.
    UiBoton* agregarAccion(const QString& texto, UiEstilo::Variante variante = UiEstilo::Variante::primary,
                           std::optional<int> resultado = std::nullopt);
    QWidget* pie() const { return pie_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void acomodarPie();
    QFrame* marco_;
    QLabel* titulo_;
    QLabel* subtitulo_;
    IconBtn* cerrar_;
    QVBoxLayout* contenido_;
    QWidget* pie_;
    QBoxLayout* filaPie_;
    int anchoMaximo_;
};
