#include "presentation/screens/erp/mermas/merma_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/screens/erp/erp_modulos_estilo.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
namespace est = erp_modulos_estilo;

MermaCard::MermaCard(ErpMerma merma, ErpMermasProvider& mermas, QWidget* parent)
    : QFrame(parent), merma_(std::move(merma)), mermas_(mermas) {
    setObjectName(u"mermaCard"_s);
    setProperty("erpCard", true);
    const QColor acento = est::acento(merma_.motivo);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 10, 12);
    v->setSpacing(8);

    auto* fila = new QHBoxLayout;
    fila->setSpacing(10);
    fila->addWidget(est::mosaico(est::icono(merma_.motivo), acento, 40, this), 0, Qt::AlignTop);
    auto* centro = new QVBoxLayout;
    centro->setSpacing(2);
    auto* producto = new QLabel(merma_.nombreProducto.value_or(u"Producto mermado"_s), this);
    producto->setStyleSheet(u"font-weight: bold; font-size: 14px;"_s);
    producto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    centro->addWidget(producto);
    if (merma_.nombreVariante && !merma_.nombreVariante->isEmpty()) {
        auto* variante = new QLabel(u"Variante: "_s + *merma_.nombreVariante, this);
        variante->setProperty("role", "muted");
        centro->addWidget(variante);
    }
    auto* insignia = new QLabel(merma_.motivo.etiqueta(), this);
    insignia->setStyleSheet(u"color: %1; background: %2; border-radius: 8px; padding: 2px 8px; font-size: 11px;"_s
                                .arg(acento.name(QColor::HexArgb), AppTheme::css(AppTheme::withAlpha(acento.rgba(), 0.15))));
    centro->addWidget(insignia, 0, Qt::AlignLeft);
    fila->addLayout(centro, 1);

    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(2);
    auto* total = new QLabel(u"-"_s + est::dinero(merma_.totalPerdida), this);
    total->setObjectName(u"mermaTotal"_s);
    total->setStyleSheet(u"color: %1; font-weight: bold; font-size: 15px;"_s.arg(AppPalette::css(AppPalette::kRed400)));
    total->setAlignment(Qt::AlignRight);
    auto* detalle = new QLabel(est::cantidad(merma_.cantidad) + u" u. × "_s + est::dinero(merma_.costoUnitario), this);
    detalle->setObjectName(u"mermaDetalle"_s);
    detalle->setProperty("role", "muted");
    detalle->setAlignment(Qt::AlignRight);
    derecha->addWidget(total);
    derecha->addWidget(detalle);
    fila->addLayout(derecha);

    menu_ = new QPushButton(this);
    menu_->setObjectName(u"mermaMenu"_s);
    menu_->setProperty("erpTexto", true);
    menu_->setIcon(ErpIconHelper::icon(ErpIcono{0xE0B7}, est::suave(), 18));  // ellipsis-vertical
    menu_->setToolTip(u"Opciones"_s);
    auto* opciones = new QMenu(menu_);
    opciones->addAction(u"Eliminar merma (revertir)"_s, this, [this] { confirmarEliminacion(); });
    connect(menu_, &QPushButton::clicked, this, [this, opciones] { opciones->popup(menu_->mapToGlobal(QPoint(0, menu_->height()))); });
    fila->addWidget(menu_, 0, Qt::AlignTop);
    v->addLayout(fila);

    if (merma_.notas && !merma_.notas->trimmed().isEmpty()) {
        auto* notas = new QLabel(u"Notas: "_s + *merma_.notas, this);
        notas->setWordWrap(true);
        notas->setStyleSheet(u"font-style: italic; color: %1; background: %2; border-radius: 8px; padding: 6px 8px;"_s
                                 .arg(est::suave().name(), AppTheme::css(est::fondo())));
        v->addWidget(notas);
    }

    auto* linea = new QFrame(this);
    linea->setFixedHeight(1);
    linea->setStyleSheet(u"background: %1;"_s.arg(est::borde().name()));
    v->addWidget(linea);
    auto* pie = new QHBoxLayout;
    pie->setSpacing(6);
    pie->addWidget(est::icono(0xE063, est::suave(), 14, this));  // calendar
    auto* fecha = new QLabel(merma_.fecha.toString(u"dd/MM/yyyy"_s), this);
    fecha->setProperty("role", "muted");
    pie->addWidget(fecha);
    if (merma_.nombreUsuario) {
        pie->addSpacing(8);
        pie->addWidget(est::icono(0xE19F, est::suave(), 14, this));  // user
        auto* usuario = new QLabel(*merma_.nombreUsuario, this);
        usuario->setProperty("role", "muted");
        pie->addWidget(usuario);
    }
    pie->addStretch(1);
    if (merma_.descontoStock) {
        const QColor verde = QColor::fromRgba(AppPalette::kEmerald500);
        pie->addWidget(est::icono(0xE06C, verde, 14, this));  // check
        auto* stock = new QLabel(u"Stock descontado"_s, this);
        stock->setObjectName(u"mermaStock"_s);
        stock->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(verde.name()));
        pie->addWidget(stock);
    }
    v->addLayout(pie);
}

QString MermaCard::textoConfirmacion(const ErpMerma& m) {
    QString t = u"Se eliminará el registro de pérdida económica ("_s + m.nombreProducto.value_or(u"producto"_s) + u"). "_s;
    if (m.descontoStock) {
        // Written as a floating-point number: 2 reads 2.0.
        QString n = QString::number(m.cantidad, 'g', 15);
        if (!n.contains(u'.') && !n.contains(u'e')) n += u".0"_s;
        t += u"Las "_s + n + u" unidades serán devueltas al inventario actual."_s;
    }
    return t;
}

QCoro::Task<> MermaCard::confirmarEliminacion() {
    if (eliminando_) co_return;
    QPointer<MermaCard> self(this);
    ErpMermasProvider& mermas = mermas_;
    const ErpMerma m = merma_;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, u"¿Eliminar registro de merma?"_s,
                                                                  textoConfirmacion(m), u"Eliminar y Revertir"_s);
    if (!si || !self) co_return;
    eliminando_ = true;
    menu_->setEnabled(false);
    try {
        co_await mermas.eliminarMerma(m.idMerma, m.descontoStock);
        // The card goes with the record: the message shows whether or not it is still drawn.
        FloatingMessages::success(u"Registro de merma eliminado y stock actualizado."_s, FloatingMessages::kLongMs);
    } catch (const std::exception& e) {
        FloatingMessages::error(u"Error al eliminar: "_s + errorText(e));
        if (!self) co_return;
        eliminando_ = false;
        menu_->setEnabled(true);
    }
}
