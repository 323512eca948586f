#pragma once
// The four key figures of the charts screen: income, expenses, net and margin.

#include <QtWidgets/QWidget>

class ErpGraficosProvider;
class QLabel;
class UiIcono;
class UiSuperficie;

class GraficosKpiSummary : public QWidget {
    Q_OBJECT
public:
    explicit GraficosKpiSummary(QWidget* parent = nullptr);
    void mostrar(const ErpGraficosProvider& g);
    // The value and subtitle of card "TOTAL INGRESOS", "TOTAL EGRESOS", "UTILIDAD NETA" or "MARGEN OPERATIVO".
    QString valor(const QString& titulo) const;
    QString subtitulo(const QString& titulo) const;

private:
    struct Tarjeta {
        UiIcono* icono;
        UiSuperficie* mosaico;
        QLabel* valor;
        QLabel* subtitulo;
    };
    QList<std::pair<QString, Tarjeta>> tarjetas_;
    void poner(int i, const QString& glifo, QRgb color, const QString& valor, const QString& subtitulo);
};
