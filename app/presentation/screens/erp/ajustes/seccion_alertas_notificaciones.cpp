/*
 * Lets the user set how many days ahead reminders come, switch local notifications and open the
 * report export. The slider and the checkbox save at once through guardar(), with no success
 * message, and pintar() then writes the held values back into them. Since writing to the slider
 * emits the same signal as moving it, pintando_ tells the two apart; it has to be set around every
 * programmatic change of the slider.
 */
#include "presentation/screens/erp/ajustes/seccion_alertas_notificaciones.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

SeccionAlertasNotificaciones::SeccionAlertasNotificaciones(AppContainer& c, QWidget* parent)
    : SeccionAjustes(c, u"Alertas y Notificaciones"_s, u"Anticipación de recordatorios y exportaciones"_s, 0xE059, parent) {
    auto* filaDias = new QHBoxLayout;
    auto* textosDias = new QVBoxLayout;
    textosDias->addWidget(rotulo(u"Anticipación de vencimientos"_s));
    textosDias->addWidget(nota(u"Días previos para alertar sobre pagos habituales o pendientes"_s));
    filaDias->addLayout(textosDias, 1);
    diasBadge_ = new UiTextoColor(QString(), QColor::fromRgba(AppTheme::kBrightBlue), this);
    diasBadge_->setObjectName(u"diasBadge"_s);
    diasBadge_->setFondo(0.15);
    UiEstilo::fuente(diasBadge_, AppTokens::kTextBody, QFont::Bold);
    filaDias->addWidget(diasBadge_, 0, Qt::AlignTop);
    cuerpo()->addLayout(filaDias);
    dias_ = new QSlider(Qt::Horizontal, this);
    dias_->setObjectName(u"diasAnticipacion"_s);
    // The same limits as the clamp in pintar(); change both together.
    dias_->setRange(1, 15);
    dias_->setSingleStep(1);
    dias_->setPageStep(1);
    // valueChanged also fires for setValue(), so without the guard below each redraw that moves
    // the slider would start a save, and that save would end in another redraw.
    connect(dias_, &QSlider::valueChanged, this, [this](int d) {
        if (pintando_) return;
        guardar([this, d] { return config_.actualizarDiasAnticipacion(d); }, QString(), u"Error al actualizar: "_s);
    });
    cuerpo()->addWidget(dias_);

    notificaciones_ = new QCheckBox(u"Notificaciones en Terminal Local"_s, this);
    notificaciones_->setObjectName(u"notificacionesLocales"_s);
    // clicked comes from the user's click and not from setChecked(), which is why this control
    // needs no pintando_ guard.
    connect(notificaciones_, &QCheckBox::clicked, this, [this](bool valor) {
        guardar([this, valor] { return config_.toggleNotificacionesLocales(valor); }, QString(), u"Error al actualizar: "_s);
    });
    cuerpo()->addWidget(notificaciones_);
    cuerpo()->addWidget(nota(u"Muestra badges y alertas visuales en la consola de este dispositivo."_s));

    auto* filaExportar = new QHBoxLayout;
    auto* textosExportar = new QVBoxLayout;
    textosExportar->addWidget(rotulo(u"Exportar Reporte Contable"_s));
    textosExportar->addWidget(nota(u"Genera reportes de ingresos y egresos en CSV o PDF."_s));
    filaExportar->addLayout(textosExportar, 1);
    auto* exportar = new QPushButton(u"Exportar"_s, this);
    exportar->setObjectName(u"exportarReporte"_s);
    connect(exportar, &QPushButton::clicked, this, [this] { (void)ModalExportarReporteErp::show(this, c_); });
    filaExportar->addWidget(exportar, 0, Qt::AlignVCenter);
    cuerpo()->addLayout(filaExportar);
    // Comes last because pintar() writes to the badge, the slider and the checkbox, which all have
    // to exist by then.
    pintar();
}

void SeccionAlertasNotificaciones::pintar() {
    pintando_ = true;
    const ErpConfiguracion v = vista();
    // A held value outside the slider's range lands on the nearest end: 0 shows as 1 and 20 as 15.
    // The guard keeps that adjustment from being saved over the held value.
    dias_->setValue(std::clamp(v.diasAnticipacionRecordatorio, 1, 15));
    diasBadge_->setText(Formato::conteo(v.diasAnticipacionRecordatorio, u"día"_s));
    notificaciones_->setChecked(v.notificacionesLocales);
    pintando_ = false;
}
