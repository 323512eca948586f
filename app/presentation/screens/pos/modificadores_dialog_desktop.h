#pragma once
// The configurator as a centred dialog (windows of 750 logical pixels and
// more): a left panel with the product, variants, note, quantity, error line
// and confirm button, and the group cards at the right. The confirm button
// always reacts: while invalid it pulses and marks the groups left to choose.

#include <QtCore/QList>
#include <QtCore/QSize>

#include "presentation/screens/pos/modificadores_view.h"

class MiniStepBtn;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class VarianteChip;

class ModificadoresDialogDesktop : public ModificadoresView {
    Q_OBJECT
public:
    // ventana: the window's size, which bounds the dialog (1040 × 720 at most).
    ModificadoresDialogDesktop(ConfiguradorState::Entrada entrada, CartProvider* cart, QSize ventana,
                               QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QString confirmLabel() const;
    QPushButton* confirmButton() const { return confirmar_; }
    QString errorShown() const;
    QPlainTextEdit* notaField() const { return nota_; }
    const QList<VarianteChip*>& chips() const { return chips_; }
    QWidget* qtyRow() const { return qtyRow_; }
    QString stockLine() const;
    MiniStepBtn* qtyMas() const { return mas_; }
    // The group cards, one per group of the product (hidden ones included).
    QList<QWidget*> groupCards() const { return cards_; }
    QWidget* card(const QString& idGrupo) const;
    bool cardMarked(const QString& idGrupo) const;
    QString cardBadge(const QString& idGrupo) const;
    int cardColumns(const QString& idGrupo) const;
    QLabel* sinModificadores() const { return vacio_; }

    static QString subtituloGrupo(const GrupoPersonalizacion& grupo);

protected:
    void render() override;
    void confirmacionInvalida() override;

private:
    QSize ventana_;
    QList<QWidget*> cards_;
    QPlainTextEdit* nota_;
    QWidget* qtyRow_;
    QLabel* qtyStock_;
    QLabel* qty_;
    MiniStepBtn* menos_;
    MiniStepBtn* mas_;
    QWidget* errorRow_;
    QLabel* error_;
    QPushButton* confirmar_;
    QLabel* vacio_;
    QWidget* lista_;
    QWidget* scrollGrupos_;
};
