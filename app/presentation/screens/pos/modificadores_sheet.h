#pragma once
// The configurator as a bottom sheet (windows under 750 logical pixels): the
// product, its variants, the visible groups, the note, the quantity, the error
// text and a confirm button enabled only while the configuration is valid.

#include <QtCore/QList>

#include "presentation/screens/pos/modificadores_view.h"

class GrupoInteractivo;
class MiniStepBtn;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class VarianteChip;

class ModificadoresSheet : public ModificadoresView {
    Q_OBJECT
public:
    ModificadoresSheet(ConfiguradorState::Entrada entrada, CartProvider* cart, QWidget* parent = nullptr);

    QString confirmLabel() const;
    QPushButton* confirmButton() const { return confirmar_; }
    QString errorShown() const;
    QPlainTextEdit* notaField() const { return nota_; }
    const QList<GrupoInteractivo*>& grupos() const { return grupos_; }
    const QList<VarianteChip*>& chips() const { return chips_; }
    QWidget* qtyRow() const { return qtyRow_; }
    QString stockLine() const;
    MiniStepBtn* qtyMas() const { return mas_; }
    MiniStepBtn* qtyMenos() const { return menos_; }

protected:
    void render() override;
    void confirmacionInvalida() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* scroll_;
    QList<GrupoInteractivo*> grupos_;
    QPlainTextEdit* nota_;
    QLabel* contador_;
    QLabel* error_;
    QWidget* qtyRow_;
    QLabel* qtyStock_;
    QLabel* qty_;
    MiniStepBtn* menos_;
    MiniStepBtn* mas_;
    QPushButton* confirmar_;
};
