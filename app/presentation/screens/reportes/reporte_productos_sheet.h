#pragma once
// "Reporte de Ventas y Liquidación a Socios": units and money per product for
// a range of days, narrowed to categories minus excluded products, settled
// with a commission partner; printed as a ticket or shared as a PDF. The sheet
// owns only its filters; rows, totals and the percentage live in the dashboard
// holder, the partners in the partners holder.

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/socio_negocio.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class CatalogoProvider;
class DashboardProvider;
class NegocioProvider;
class PrintersProvider;
class QVBoxLayout;
class SociosProvider;

class ReporteProductosSheet : public AdaptiveContent {
    Q_OBJECT
public:
    struct Servicios {
        DashboardProvider* tablero = nullptr;
        SociosProvider* socios = nullptr;
        NegocioProvider* negocio = nullptr;     // may be none
        CatalogoProvider* catalogo = nullptr;   // may be none
        PrintersProvider* impresoras = nullptr;  // may be none
    };
    static Servicios serviciosDe(AppContainer& container);

    // A centred dialog from 750 wide (at most 720 × 90 %), else a bottom sheet (94 %).
    static QCoro::Task<> show(QWidget* context, Servicios servicios);

    explicit ReporteProductosSheet(Servicios servicios, QWidget* parent = nullptr);

    // The days of a quick range at that moment ("hoy", "ayer", "semana", "mes").
    static std::pair<QDate, QDate> rangoRapido(const QString& clave, const QDateTime& ahora);
    static QDateTime inicioDe(QDate dia);  // 00:00:00 local
    static QDateTime finDe(QDate dia);     // 23:59:59 local
    static QString unidades(double cantidad);  // heading: whole, else one decimal
    static QString cantidadFila(double cantidad);  // badge: whole, else two decimals

    void establecerFiltroRapido(const QString& clave, bool ejecutarConsulta = true);
    QCoro::Task<> seleccionarRangoFechas();
    QCoro::Task<> consultarReporte();
    void onSocioSelected(std::optional<SocioNegocio> socio);
    QCoro::Task<> abrirDialogoSocio(std::optional<SocioNegocio> socio);
    QCoro::Task<> abrirFiltroAvanzado();
    QCoro::Task<> imprimirTicket(bool resumen);
    QCoro::Task<> generarPdf(bool compartir);

    const QString& filtroRapido() const { return filtroRapido_; }
    QDate fechaInicio() const { return fechaInicio_; }
    QDate fechaFin() const { return fechaFin_; }
    const std::optional<SocioNegocio>& socioSeleccionado() const { return socio_; }
    const QStringList& categoriasSeleccionadas() const { return categorias_; }
    const QStringList& productosExcluidos() const { return excluidos_; }
    bool generandoPdf() const { return generandoPdf_; }
    // The base name the PDF is viewed or shared under.
    QString nombrePdf(const QDate& hoy) const;

private:
    void render();
    QWidget* construirContenido();
    QWidget* construirAcciones();
    std::optional<QString> idNegocio() const;
    bool hayFilas() const;

    Servicios s_;
    QString filtroRapido_ = QStringLiteral("hoy");
    QDate fechaInicio_, fechaFin_;
    std::optional<SocioNegocio> socio_;
    QStringList categorias_, excluidos_;
    bool generandoPdf_ = false;
    bool imprimiendo_ = false;
    QVBoxLayout* zona_ = nullptr;
    QPointer<QWidget> contenido_;
};
