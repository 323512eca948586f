#pragma once
// The frame of a bottom sheet: a grab handle, a title with a close button, the
// content with 20 px of padding and the actions at the foot, stacked full width.
// Shown through Navigator::showSheet (over a dimmed page); ends with done(code).
//
//   auto* hoja = new UiMarcoHoja(u"Agregar nota"_s);
//   hoja->contenido()->addWidget(campo);
//   connect(hoja->agregarAccion(u"Guardar"_s), &QPushButton::clicked, hoja, [hoja] { hoja->done(1); });
//   const int r = co_await Navigator::navigatorKey()->showSheet(hoja);

#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/ui/ui_estilo.h"

class QLabel;
class QVBoxLayout;
class UiBoton;
class IconBtn;

class UiMarcoHoja : public BottomSheet {
    Q_OBJECT
public:
    explicit UiMarcoHoja(const QString& titulo, QWidget* parent = nullptr);

    QVBoxLayout* contenido() const { return contenido_; }
    QLabel* titulo() const { return titulo_; }
    void setTitulo(const QString& titulo);
    void setCerrable(bool cerrable);
    // A full-width button at the foot, in the order added; with a code it also ends the sheet.
    UiBoton* agregarAccion(const QString& texto, UiEstilo::Variante variante = UiEstilo::Variante::primary,
                           std::optional<int> codigo = std::nullopt);

private:
    QLabel* titulo_;
    IconBtn* cerrar_;
    QVBoxLayout* contenido_;
    QVBoxLayout* pie_;
};
