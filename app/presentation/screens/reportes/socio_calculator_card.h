#pragma once
// The settlement card at the top of the product-sales report: free report or
// partner settlement, the partner chips, the filter button, the commission
// presets and the split. It keeps no state: the sheet gives it everything and
// hears every choice through the callbacks.

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/socio_negocio.h"

class SocioCalculatorCard : public QFrame {
    Q_OBJECT
public:
    struct Datos {
        std::optional<SocioNegocio> socioSeleccionado;
        QList<SocioNegocio> socios;
        double porcentaje = 0;
        double totalVenta = 0;
        double montoSocio = 0;
        double montoNegocio = 0;
        bool isDark = false;
        int categoriasSeleccionadas = 0;
        int productosExcluidos = 0;
    };
    struct Acciones {
        std::function<void(std::optional<SocioNegocio>)> onSocioSelected;
        std::function<void(double)> onPorcentajeChanged;
        std::function<void()> onNuevoSocio;
        std::function<void(SocioNegocio)> onEditarSocio;
        std::function<void()> onFiltroAvanzado;
    };

    SocioCalculatorCard(Datos datos, Acciones acciones, QWidget* parent = nullptr);

    static QString textoFiltro(int categorias, int excluidos);
    // Labels of the split: whole percentages, halves upwards.
    static QString etiquetaSocio(bool modoSocio, double porcentaje);
    static QString etiquetaMargen(double porcentaje);
    // The custom dialog's reading: 0..100 inclusive, else none.
    static std::optional<double> leerPorcentaje(const QString& texto);
    static QString textoInicialPersonalizado(double porcentaje);

    void tocarModoLibre();
    void tocarModoSocio();
    QCoro::Task<> mostrarDialogoPorcentajePersonalizado();

private:
    Datos d_;
    Acciones a_;
};
