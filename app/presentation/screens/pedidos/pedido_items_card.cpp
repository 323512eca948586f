/*
 * Draws the order's lines as rows of a card and reports which line was clicked. The constructor
 * does the building in one pass: for each line it asks PedidoTotalesReglas for the texts and lays
 * them out in a three-column grid. The card keeps no selection of its own; the ticks come from the
 * list it is given, and a click only sends the line's id through alternar() to the callback.
 * Checkbox and row share that path, and a changed selection shows once the owner builds a new
 * card.
 */
#include "presentation/screens/pedidos/pedido_items_card.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/pedidos/pedido_totales_reglas.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {

// Without a color the label keeps the one of the theme. Wrapping is on from the start, so callers
// that need a single line, such as the amount, turn it off again.
QLabel* etiqueta(const QString& t, QWidget* parent, std::optional<QRgb> color = std::nullopt, bool negrita = false,
                 int puntos = AppTokens::kTextBody) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    UiEstilo::fuente(l, puntos, negrita ? QFont::Bold : QFont::Normal);
    if (color) UiEstilo::colorTexto(l, QColor::fromRgba(*color));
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
    col->setContentsMargins(AppTokens::kSpaceL, 14, AppTokens::kSpaceL, 14);
    col->setSpacing(10);
    auto* titulo = new QLabel(u"ITEMS"_s, this);
    UiEstilo::rol(titulo, UiEstilo::Rol::caption);
    col->addWidget(titulo);
    for (const DetalleVenta& d : v.detalles) {
        const PedidoTotalesReglas::Item it = PedidoTotalesReglas::item(v, d, drafts);
        auto* fila = new QWidget(this);
        fila->setObjectName(u"item_"_s + d.idDetalle);
        // Box or paid mark and quantity | name, options, note | amount; the markup line
        // runs under the name and the amount both.
        auto* g = new QGridLayout(fila);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(AppTokens::kSpaceS);
        g->setVerticalSpacing(2);
        g->setColumnStretch(1, 1);
        auto* h = new QHBoxLayout;
        h->setSpacing(AppTokens::kSpaceS);
        // A paid line gets no checkbox even in split mode, so it cannot be picked for another
        // charge. Outside split mode no row installs the event filter, and the rows do not react
        // to clicks.
        const bool seleccionable = modoDivision && !d.pagado;
        if (seleccionable) {
            auto* check = new QCheckBox(fila);
            check->setObjectName(u"linea_"_s + d.idDetalle);
            check->setFixedSize(24, 24);
            check->setChecked(seleccionados.contains(d.idDetalle));
            const QString id = d.idDetalle;
            // clicked comes only from the user, not from setChecked(), so filling in the initial
            // tick reports nothing. The id is copied because d refers into the caller's order,
            // which may be gone by the time of the click.
            connect(check, &QCheckBox::clicked, this, [this, id] { alternar(id); });
            h->addWidget(check, 0, Qt::AlignTop);
            // The whole row toggles the line too.
            fila->setProperty("idDetalle", d.idDetalle);
            // The filter sees events that reach the row itself. Labels ignore the mouse and let
            // the click through to the row, while the checkbox handles its own, so one click does
            // not toggle the line twice.
            fila->installEventFilter(this);
            fila->setCursor(Qt::PointingHandCursor);
        }
        if (d.pagado) {
            auto* pagado = new UiIcono(AppGlyphs::checkCircle(), 18, fila);
            pagado->setObjectName(u"pagado_"_s + d.idDetalle);
            pagado->setColor(QColor::fromRgba(AppPalette::kGreen700));
            if (modoDivision) pagado->setFixedWidth(24);  // in the boxes' column
            h->addWidget(pagado, 0, Qt::AlignTop);
        }
        auto* cantidad = etiqueta(QString::number(d.cantidad) + u"×"_s, fila, std::nullopt, true);
        cantidad->setObjectName(u"itemCantidad"_s);
        // The fixed width makes the names start at the same place in each row, whatever the
        // quantity.
        cantidad->setFixedWidth(28);
        h->addWidget(cantidad, 0, Qt::AlignTop);
        auto* datos = new QVBoxLayout;
        datos->setSpacing(2);
        auto* nombre = etiqueta(it.nombre, fila, std::nullopt, true);
        nombre->setObjectName(u"itemNombre"_s);
        datos->addWidget(nombre);
        if (!it.opciones.isEmpty()) {
            auto* opciones = etiqueta(it.opciones, fila, AppPalette::kSlate500, false, AppTokens::kTextLabel);
            opciones->setObjectName(u"itemOpciones"_s);
            datos->addWidget(opciones);
        }
        if (!it.nota.isEmpty()) {
            auto* filaNota = new QHBoxLayout;
            filaNota->setSpacing(AppTokens::kSpace2Xs);
            auto* icono = new UiIcono(AppGlyphs::edit(), AppTokens::kTextLabel, fila);
            icono->setColor(QColor::fromRgba(AppPalette::kAmber700));
            filaNota->addWidget(icono, 0, Qt::AlignTop);
            auto* nota = etiqueta(it.nota, fila, AppPalette::kAmber700, false, AppTokens::kTextLabel);
            nota->setObjectName(u"itemNota"_s);
            QFont f = nota->font();
            f.setItalic(true);
            nota->setFont(f);
            filaNota->addWidget(nota, 1);
            datos->addLayout(filaNota);
        }
        // costoOriginal is read below without a test of its own, so PedidoTotalesReglas::item()
        // has to set it whenever it sets markup.
        if (it.markup) {
            auto* m = new QHBoxLayout;
            m->setSpacing(AppTokens::kSpaceS);
            auto* costo = etiqueta(u"Costo original: "_s + PedidosCard::money(*it.costoOriginal), fila,
                                   AppPalette::kSlate500, false, AppTokens::kTextLabel);
            auto* markup =
                etiqueta(u"Markup: +"_s + PedidosCard::money(*it.markup), fila, AppPalette::kBlue700, true, AppTokens::kTextLabel);
            costo->setObjectName(u"itemCosto"_s);
            markup->setObjectName(u"itemMarkup"_s);
            // On a narrow phone the cost gives way to a second line; the markup stays whole.
            markup->setWordWrap(false);
            m->addWidget(costo);
            m->addWidget(markup, 0, Qt::AlignTop);
            m->addStretch(1);
            g->addLayout(m, 1, 1, 1, 2);
        }
        g->addLayout(h, 0, 0, Qt::AlignTop);
        g->addLayout(datos, 0, 1);
        auto* monto = etiqueta(PedidosCard::money(d.subtotal), fila, std::nullopt, true);
        monto->setObjectName(u"itemMonto"_s);
        // The amount stays on one line. Only column 1 stretches, so when space is short it is the
        // name that wraps.
        monto->setWordWrap(false);
        monto->setAlignment(Qt::AlignRight | Qt::AlignTop);
        g->addWidget(monto, 0, 2, Qt::AlignTop);
        col->addWidget(fila);
    }
}

// Posts the toggle to the event loop instead of calling it directly. Deleting the card inside the
// callback while the checkbox or the filter is still on the stack would leave them running in a
// destroyed object. The callback is copied and qApp is the timer's context, so the call arrives
// even if the card goes first.
void PedidoItemsCard::alternar(const QString& id) {
    // After the event: the detail rebuilds its cards, this one included.
    if (auto f = onToggle_) QTimer::singleShot(0, qApp, [f, id] { f(id); });
}

// The idDetalle property is both marker and value: only selectable rows carry it, so for another
// object the string is empty and the event goes on to the base class. Returning true ends the
// release here.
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
