#include "presentation/screens/erp/recordatorios/recordatorios_kpi_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/screens/erp/erp_modulos_estilo.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;
namespace est = erp_modulos_estilo;

RecordatoriosKpiHeader::RecordatoriosKpiHeader(ErpRecordatoriosProvider& recordatorios, QWidget* parent)
    : QFrame(parent), recordatorios_(recordatorios) {
    setProperty("erpCard", true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(8);
    auto* fila = new QHBoxLayout;
    auto* titulo = new QLabel(u"ALERTAS Y VENCIMIENTOS PENDIENTES"_s, this);
    titulo->setStyleSheet(u"font-size: 11px; font-weight: bold; color: %1;"_s.arg(est::suave().name()));
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(titulo, 1);
    tareas_ = new QLabel(this);
    tareas_->setObjectName(u"recordatoriosTareas"_s);
    tareas_->setStyleSheet(AppPalette::hoja(u"color: @brightBlue; background: @brightBlue/15; border-radius: 8px; padding: 2px 8px; font-weight: bold;"_s));
    fila->addWidget(tareas_);
    v->addLayout(fila);
    total_ = new QLabel(this);
    total_->setObjectName(u"recordatoriosTotal"_s);
    total_->setTextFormat(Qt::RichText);
    v->addWidget(total_);
    auto* linea = new QFrame(this);
    linea->setFixedHeight(1);
    linea->setStyleSheet(u"background: %1; border: none;"_s.arg(est::borde().name()));
    v->addWidget(linea);
    auto* indicadores = new QHBoxLayout;
    indicadores->setSpacing(8);
    vencidos_ = indicador(0xE193, AppPalette::kRed500, u"Vencidos"_s);
    hoy_ = indicador(0xE250, AppPalette::kAmber500, u"Para hoy"_s);
    alta_ = indicador(0xE0D2, AppPalette::kOrange500, u"Prioridad alta"_s);
    for (Indicador* i : {&vencidos_, &hoy_, &alta_}) indicadores->addWidget(i->marco, 1);
    v->addLayout(indicadores);
    connect(&recordatorios_, &ErpRecordatoriosProvider::changed, this, &RecordatoriosKpiHeader::render);
    render();
}

RecordatoriosKpiHeader::Indicador RecordatoriosKpiHeader::indicador(char32_t glifo, QRgb color, const QString& etiqueta) {
    auto* marco = new QFrame(this);
    marco->setObjectName(u"indicador"_s);
    auto* v = new QVBoxLayout(marco);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(2);
    auto* fila = new QHBoxLayout;
    auto* icono = new QLabel(marco);
    auto* numero = new QLabel(marco);
    numero->setObjectName(u"indicadorNumero"_s);
    fila->addWidget(icono);
    fila->addWidget(numero);
    fila->addStretch(1);
    v->addLayout(fila);
    auto* nombre = new QLabel(etiqueta, marco);
    nombre->setProperty("role", "muted");
    nombre->setStyleSheet(u"font-size: 11px;"_s);
    v->addWidget(nombre);
    return {marco, icono, numero, glifo, color};
}

void RecordatoriosKpiHeader::pintar(Indicador& i, int n) {
    const bool activo = n > 0;
    const QColor color = activo ? QColor::fromRgba(i.color) : est::suave();
    i.icono->setPixmap(ErpIconHelper::pixmap(ErpIcono{i.glifo}, color, 16, devicePixelRatioF()));
    i.numero->setText(QString::number(n));
    i.numero->setStyleSheet(u"font-size: 18px; font-weight: bold; color: %1;"_s.arg(activo ? color.name() : est::texto().name()));
    i.marco->setStyleSheet(activo ? u"QFrame#indicador { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
                                        AppTheme::css(AppTheme::withAlpha(i.color, 0.12)), AppTheme::css(AppTheme::withAlpha(i.color, 0.5)))
                                  : u"QFrame#indicador { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
                                        AppTheme::css(est::fondo()), AppTheme::css(est::borde())));
}

void RecordatoriosKpiHeader::render() {
    tareas_->setText(QString::number(recordatorios_.countPendientes()) + u" tareas"_s);
    const double total = recordatorios_.totalMontoPendiente();
    total_->setVisible(total > 0);
    total_->setText(u"<span style='font-size:24px; font-weight:bold;'>%1</span> <span style='color:%2;'>estimado por liquidar</span>"_s
                        .arg(est::dinero(total), est::suave().name()));
    pintar(vencidos_, recordatorios_.countVencidos());
    pintar(hoy_, recordatorios_.countVenceHoy());
    pintar(alta_, recordatorios_.countAltaPrioridad());
}
