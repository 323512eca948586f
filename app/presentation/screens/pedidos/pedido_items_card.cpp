#include "presentation/screens/pedidos/pedido_items_card.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/pedidos/pedido_totales_reglas.h"
#include "presentation/screens/pedidos/pedidos_card.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* etiqueta(const QString& t, QWidget* parent, std::optional<QRgb> color = std::nullopt, bool negrita = false,
                 int puntos = 0) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    if (color) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(*color));
        l->setPalette(p);
    }
    QFont f = l->font();
    if (negrita) f.setBold(true);
    if (puntos) f.setPixelSize(puntos);
    l->setFont(f);
    return l;
}

}  // namespace

PedidoItemsCard::PedidoItemsCard(const Venta& v, const QMap<QString, DetalleVentaDraft>& drafts, bool modoDivision,
                                 const QStringList& seleccionados, std::function<void(const QString&)> onToggleItem,
                                 QWidget* parent)
    : QFrame(parent), onToggle_(std::move(onToggleItem)) {
    setObjectName(u"pedidoItems"_s);
    setProperty("card", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(10);
    auto* titulo = new QLabel(u"ITEMS"_s, this);
    titulo->setProperty("role", u"caption"_s);
    col->addWidget(titulo);
    for (const DetalleVenta& d : v.detalles) {
        const PedidoTotalesReglas::Item it = PedidoTotalesReglas::item(v, d, drafts);
        auto* fila = new QWidget(this);
        fila->setObjectName(u"item_"_s + d.idDetalle);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        const bool seleccionable = modoDivision && !d.pagado;
        if (seleccionable) {
            auto* check = new QCheckBox(fila);
            check->setObjectName(u"linea_"_s + d.idDetalle);
            check->setFixedSize(24, 24);
            check->setChecked(seleccionados.contains(d.idDetalle));
            const QString id = d.idDetalle;
            connect(check, &QCheckBox::clicked, this, [this, id] { alternar(id); });
            h->addWidget(check, 0, Qt::AlignTop);
            // The whole row toggles the line too.
            fila->setProperty("idDetalle", d.idDetalle);
            fila->installEventFilter(this);
            fila->setCursor(Qt::PointingHandCursor);
        }
        if (d.pagado) h->addWidget(etiqueta(AppIcons::check(), fila, AppPalette::kGreen700, true), 0, Qt::AlignTop);
        auto* cantidad = etiqueta(QString::number(d.cantidad) + u"×"_s, fila, std::nullopt, true);
        cantidad->setFixedWidth(28);
        h->addWidget(cantidad, 0, Qt::AlignTop);
        auto* datos = new QVBoxLayout;
        datos->setSpacing(2);
        datos->addWidget(etiqueta(it.nombre, fila, std::nullopt, true));
        if (!it.opciones.isEmpty()) datos->addWidget(etiqueta(it.opciones, fila, AppPalette::kSlate500, false, 12));
        if (!it.nota.isEmpty()) {
            auto* nota = etiqueta(u"✎ "_s + it.nota, fila, AppPalette::kAmber700, false, 12);
            QFont f = nota->font();
            f.setItalic(true);
            nota->setFont(f);
            datos->addWidget(nota);
        }
        if (it.markup) {
            auto* m = new QHBoxLayout;
            m->setSpacing(8);
            for (QLabel* l : {etiqueta(u"Costo original: "_s + PedidosCard::money(*it.costoOriginal), fila,
                                       AppPalette::kSlate500, false, 12),
                              etiqueta(u"Markup: +"_s + PedidosCard::money(*it.markup), fila, AppPalette::kBlue700,
                                       true, 12)}) {
                l->setWordWrap(false);  // a figure never splits from its label
                m->addWidget(l);
            }
            m->addStretch(1);
            datos->addLayout(m);
        }
        h->addLayout(datos, 1);
        auto* monto = etiqueta(PedidosCard::money(d.subtotal), fila, std::nullopt, true);
        monto->setWordWrap(false);
        monto->setAlignment(Qt::AlignRight | Qt::AlignTop);
        h->addWidget(monto, 0, Qt::AlignTop);
        col->addWidget(fila);
    }
}

void PedidoItemsCard::alternar(const QString& id) {
    // After the event: the detail rebuilds its cards, this one included.
    if (auto f = onToggle_) QTimer::singleShot(0, qApp, [f, id] { f(id); });
}

bool PedidoItemsCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString id = watched->property("idDetalle").toString();
        if (!id.isEmpty()) {
            alternar(id);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
