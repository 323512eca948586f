#pragma once
// The slot grid of the scheduling picker: four chips a row, 6 apart, the
// chosen one amber. A day of five-minute slots over split shifts is a couple
// of hundred chips, so the grid paints those in view itself (`ChipAgenda::pintar`)
// instead of holding a widget per chip. A click on a chip (pressed and
// released on it) says which.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <optional>

class RejillaHorarios : public QWidget {
    Q_OBJECT
public:
    RejillaHorarios(QStringList horarios, std::optional<QString> elegido, QWidget* parent = nullptr);

    const QStringList& horarios() const { return horarios_; }
    std::optional<QString> elegido() const { return elegido_; }
    // Each chip this high; the grid takes the height of its rows.
    void setAltoChip(int alto);
    // Where slot `i` is drawn; the slot under `punto`, or -1 between chips.
    QRect caja(int i) const;
    int indiceEn(const QPoint& punto) const;

signals:
    void elegidoHorario(const QString& horario);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static constexpr int kColumnas = 4;

    QStringList horarios_;
    std::optional<QString> elegido_;
    int alto_ = 30;
    int presionado_ = -1;
};
