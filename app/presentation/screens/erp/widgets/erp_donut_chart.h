#pragma once
// The console's donut of amounts by category: coloured arcs over a grey ring with
// the total in its centre; it grows in over 700 ms the first time it is shown.

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include "domain/entities/erp_categoria.h"
#include "presentation/utils/erp_periodo.h"

class QVariantAnimation;

struct ErpDonutSegment {
    double valor = 0;
    QColor color;
    bool operator==(const ErpDonutSegment&) const = default;
};

class ErpDonutChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTamano = 175;
    static constexpr int kGrosor = 24;

    // The categories with an amount above 0, largest first (ties keep the list's order).
    static QList<ErpDonutSegment> segmentosDe(const QList<ErpCategoria>& categorias, const ErpMontosPorCategoria& montos);

    explicit ErpDonutChart(QWidget* parent = nullptr);
    void fromCategorias(const QList<ErpCategoria>& categorias, const QString& etiquetaCentral,
                        const ErpMontosPorCategoria& montos, double total);

    const QList<ErpDonutSegment>& segmentos() const { return segmentos_; }
    double progreso() const { return progreso_; }
    QString textoCentral() const;
    QString textoCategorias() const;
    QSize sizeHint() const override { return {kTamano, kTamano}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QList<ErpDonutSegment> segmentos_;
    double total_ = 0;
    QString etiqueta_;
    double progreso_ = 0;
    bool animado_ = false;
    QVariantAnimation* animacion_ = nullptr;
};
