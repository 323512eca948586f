#pragma once
// Pages side by side (or stacked), one shown at a time: moved by a drag when
// allowed, or by irA, in 300 ms with an in-out cubic curve.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QWidget>

class KdsPager : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDuracionMs = 300;
    explicit KdsPager(Qt::Orientation orientacion, QWidget* parent = nullptr);

    void agregarPagina(QWidget* pagina);
    int pagina() const { return pagina_; }
    int paginas() const { return int(paginas_.size()); }
    // Animated unless told otherwise; the signal follows only a change.
    void irA(int pagina, bool animado = true);
    void setArrastre(bool permitido) { arrastre_ = permitido; }
    bool arrastre() const { return arrastre_; }
    bool animando() const { return animacion_.state() == QAbstractAnimation::Running; }

signals:
    void paginaCambiada(int pagina);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double largo() const;
    void colocar();
    double posicion(const QPoint& p) const;

    Qt::Orientation orientacion_;
    QList<QWidget*> paginas_;
    int pagina_ = 0;
    double desplazamiento_ = 0;  // px from the first page
    bool arrastre_ = true;
    bool arrastrando_ = false;
    double inicioArrastre_ = 0, desplazamientoInicial_ = 0;
    QVariantAnimation animacion_;
};
