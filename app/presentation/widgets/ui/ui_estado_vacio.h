#pragma once
// What a list or a page shows when it has nothing (or could not load): an icon
// on a tinted disc, a title, a line of explanation and an optional action.
//
//   auto* vacio = new UiEstadoVacio(AppGlyphs::receipt(), u"Sin pedidos"_s,
//                                   u"Los pedidos del día aparecen aquí."_s, this);
//   connect(vacio->setAccion(u"Reintentar"_s), &QPushButton::clicked, …);

#include <QtWidgets/QWidget>

#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_glyphs.h"

class QLabel;
class UiBoton;
class UiIcono;

class UiEstadoVacio : public QWidget {
    Q_OBJECT
public:
    UiEstadoVacio(const QString& icono, const QString& titulo, const QString& mensaje = {}, QWidget* parent = nullptr);

    void setTitulo(const QString& titulo);
    void setMensaje(const QString& mensaje);
    void setIcono(const QString& icono);
    // Danger: the red of an error that stopped the load.
    void setTono(UiEstilo::Tono tono);
    // The one action (created on the first call, retitled on the next).
    UiBoton* setAccion(const QString& texto);
    UiBoton* accion() const { return accion_; }
    QLabel* titulo() const { return titulo_; }
    QLabel* mensaje() const { return mensaje_; }

private:
    UiIcono* icono_;
    QLabel* titulo_;
    QLabel* mensaje_;
    UiBoton* accion_ = nullptr;
};
