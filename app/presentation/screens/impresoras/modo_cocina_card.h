#pragma once
// The business's kitchen mode: screen only, paper only, or both. Three tiles,
// side by side when the card is wider than 520, else stacked; a tap on any tile
// asks for its mode, the owner shows whatever mode is held afterwards.

#include <QtWidgets/QFrame>

#include <functional>

class QBoxLayout;
class QAbstractButton;

class ModoCocinaCard : public QFrame {
    Q_OBJECT
public:
    ModoCocinaCard(QString modo, std::function<void(QString)> onChange, QWidget* parent = nullptr);

    void setModo(const QString& modo);
    const QString& modo() const { return modo_; }
    // The tile that sends this mode ("digital", "impresora", "mixto").
    QAbstractButton* tile(const QString& modo) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString modo_;
    std::function<void(QString)> onChange_;
    QBoxLayout* tiles_ = nullptr;
    QList<QAbstractButton*> botones_;
};
