#include "presentation/navigation/navigator.h"
#include "presentation/screens/caja/dialogo_cerrar_caja_confirmacion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kConfirmado = 2;  // result code of "Sí, Cerrar Caja"
constexpr int kCancelado = 3;
}  // namespace

DialogoCerrarCajaConfirmacion::DialogoCerrarCajaConfirmacion(bool imprimir, std::function<void(bool)> onImprimir,
                                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"dialogoCerrarCajaConfirmacion"_s);
    setWindowTitle(u"¿Cerrar Caja?"_s);
    setModal(true);
    setMaximumWidth(460);
    setStyleSheet(AppPalette::hoja(u"QDialog{background:@white;}"_s));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(12);
    auto* titulo = new QLabel(u"¿Cerrar Caja?"_s, this);
    titulo->setStyleSheet(AppPalette::hoja(u"font-size:18px;font-weight:800;color:@ink;"_s));
    v->addWidget(titulo);
    auto* texto = new QLabel(u"Esta acción archivará tu corte actual. Deberás realizar una nueva apertura de caja antes "
                             "de poder procesar más ventas."_s,
                             this);
    texto->setWordWrap(true);
    texto->setStyleSheet(AppPalette::hoja(u"color:@slate600;"_s));
    v->addWidget(texto);
    imprimir_ = new QCheckBox(u"Imprimir ticket de corte"_s, this);
    imprimir_->setObjectName(u"interruptorImprimirCorte"_s);
    imprimir_->setChecked(imprimir);
    v->addWidget(imprimir_);
    connect(imprimir_, &QCheckBox::toggled, this, [onImprimir](bool on) {
        if (onImprimir) onImprimir(on);
    });
    auto* fila = new QHBoxLayout();
    fila->addStretch(1);
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setStyleSheet(
        AppPalette::hoja(u"QPushButton{border:none;color:@slate600;font-weight:600;padding:10px 14px;}"_s));
    auto* si = new QPushButton(u"Sí, Cerrar Caja"_s, this);
    si->setObjectName(u"botonConfirmarCierre"_s);
    si->setStyleSheet(
        AppPalette::hoja(u"QPushButton{background:@danger;color:@white;border:none;border-radius:12px;font-weight:700;"
                         "padding:10px 16px;}"_s));
    fila->addWidget(cancelar);
    fila->addWidget(si);
    v->addLayout(fila);
    connect(cancelar, &QPushButton::clicked, this, [this] { done(kCancelado); });
    connect(si, &QPushButton::clicked, this, [this] { done(kConfirmado); });
}

QCoro::Task<std::optional<bool>> mostrarDialogoCerrarCajaConfirmacion(QWidget* context, bool imprimirTicket,
                                                                      std::function<void(bool)> onImprimir) {
    QPointer<DialogoCerrarCajaConfirmacion> dialog =
        new DialogoCerrarCajaConfirmacion(imprimirTicket, std::move(onImprimir), context);
    const int code = co_await Navigator::navigatorKey()->showDialog(dialog);
    if (code == kConfirmado) co_return true;
    if (code == kCancelado) co_return false;
    co_return std::nullopt;
}
