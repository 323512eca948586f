#pragma once
// The button of every screen: primary (default), secondary, tonal, text, danger or
// success, optionally with an icon of the icon font, and a busy state that keeps
// its width, disables it and turns a small spinner in place of its text. A compact
// button (UiEstilo::compacto) narrower than its label draws the label smaller; a
// shrinkable one (setEncogible) may get narrower than its label and does the same.
//
//   auto* cobrar = new UiBoton(u"Cobrar $666.50"_s, UiEstilo::Variante::primary, this);
//   cobrar->setIcono(AppGlyphs::cash());
//   cobrar->setOcupado(true);   // while the call runs

#include <QtWidgets/QPushButton>

#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_glyphs.h"

class QVariantAnimation;

class UiBoton : public QPushButton {
    Q_OBJECT
public:
    explicit UiBoton(const QString& texto, QWidget* parent = nullptr);
    UiBoton(const QString& texto, UiEstilo::Variante variante, QWidget* parent = nullptr);

    void setVariante(UiEstilo::Variante variante);
    UiEstilo::Variante variante() const { return variante_; }
    void setTamano(UiEstilo::Tamano tamano);
    // An icon of AppIcons before the text (empty removes it), in the text's colour.
    void setIcono(const QString& simbolo);
    QString icono() const { return icono_; }

    // Busy: disabled, the text hidden, a spinner turning; back to the text after.
    void setOcupado(bool ocupado);
    bool ocupado() const { return ocupado_; }

    // May be laid out narrower than its label (down to a small width): the label then shrinks.
    void setEncogible(bool encogible = true);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void aplicarIcono();
    bool pintarAjustado();
    static constexpr int kAnchoMinimoEncogido = 96;
    bool encogible_ = false;
    QColor colorTexto() const;
    UiEstilo::Variante variante_ = UiEstilo::Variante::primary;
    QString icono_;
    bool ocupado_ = false;
    bool estabaHabilitado_ = true;
    QString textoGuardado_;
    QSize tamanoGuardado_;
    QVariantAnimation* giro_ = nullptr;
};
