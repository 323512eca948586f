#pragma once
// The waste screen's three key figures over the whole loaded list: loss, units and
// the main reason. One row from 600 pixels wide; below, the loss on its own row.

#include <QtWidgets/QWidget>

class ErpMermasProvider;
class QGridLayout;
class QLabel;

class UiTextoColor;

class MermasKpiHeader : public QWidget {
    Q_OBJECT
public:
    explicit MermasKpiHeader(ErpMermasProvider& mermas, QWidget* parent = nullptr);

    bool enUnaFila() const { return unaFila_; }
    void render();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Tarjeta {
        QWidget* marco;
        QLabel* titulo;
        UiTextoColor* valor;
        QLabel* pie;
    };
    Tarjeta crear(const QString& icono, const QColor& color);
    void colocar();

    ErpMermasProvider& mermas_;
    QGridLayout* grid_;
    Tarjeta perdida_, unidades_, causa_;
    bool unaFila_ = true;
};
