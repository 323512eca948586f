#pragma once
// A label with its type role and tone; wraps by default.
//
//   new UiTexto(u"Total"_s, UiEstilo::Rol::label, this);
//   new UiTexto(Formato::dinero(total), UiEstilo::Rol::display, this);

#include <QtWidgets/QLabel>

#include "presentation/widgets/ui/ui_estilo.h"

class UiTexto : public QLabel {
    Q_OBJECT
public:
    explicit UiTexto(const QString& texto, UiEstilo::Rol rol = UiEstilo::Rol::body, QWidget* parent = nullptr);
    UiTexto(const QString& texto, UiEstilo::Rol rol, UiEstilo::Tono tono, QWidget* parent = nullptr);
    // One line that does not wrap (a caption beside a field, a title in a bar).
    static UiTexto* linea(const QString& texto, UiEstilo::Rol rol, QWidget* parent = nullptr);
    void setRol(UiEstilo::Rol rol);
    void setTono(UiEstilo::Tono tono);
};
