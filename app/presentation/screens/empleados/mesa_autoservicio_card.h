#pragma once
// The table a self-service tablet is bound to: its name (or the counter), a
// button that unbinds it, and a tap that opens the floor plan to choose one.

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;

class MesaAutoservicioCard : public QFrame {
    Q_OBJECT
public:
    MesaAutoservicioCard(std::optional<QString> mesaId, std::optional<QString> mesaNombre, QWidget* parent = nullptr);

    const std::optional<QString>& mesaId() const { return mesaId_; }
    const std::optional<QString>& mesaNombre() const { return mesaNombre_; }
    // "mesaId" and "mesaNombre", each only when set.
    QJsonObject filtro() const;

    // The floor plan's answer: "CLEAR" unbinds, a table binds, anything else is ignored.
    void aplicar(const QVariant& resultado);
    // Opens the floor plan and applies what it answers.
    QCoro::Task<> elegir();
    QPushButton* botonQuitar() const { return quitar_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render();
    std::optional<QString> mesaId_;
    std::optional<QString> mesaNombre_;
    QLabel* texto_;
    QPushButton* quitar_;
};
