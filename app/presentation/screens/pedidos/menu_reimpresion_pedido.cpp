/*
 * Offers two reprint choices in a bottom sheet and returns the one taken. The constructor wires
 * each entry to close the sheet with its Opcion value as the result code, and elegir() shows the
 * sheet, waits for that code and turns it back into an Opcion. Nothing is printed here, so the
 * caller acts on the answer.
 */
#include "presentation/screens/pedidos/menu_reimpresion_pedido.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace {

// The button itself has no text, since its two lines are child labels in a layout, so the title is
// also set as the accessible name for screen readers.
QPushButton* entrada(const QString& titulo, const QString& subtitulo, const QString& nombre, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nombre);
    b->setProperty("variant", u"text"_s);
    b->setAccessibleName(titulo);
    b->setMinimumHeight(64);
    // As tall as the title and the wrapped subtitle.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* col = new QVBoxLayout(b);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(2);
    auto* t = new QLabel(titulo, b);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    auto* s = new QLabel(subtitulo, b);
    s->setProperty("role", u"muted"_s);
    s->setWordWrap(true);  // a phone's sheet is narrower than the line
    for (QLabel* l : {t, s}) {
        // The labels cover much of the button. Letting the mouse through them makes a click on the
        // text count as a click on the button.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(l);
    }
    return b;
}

}  // namespace

MenuReimpresionPedido::MenuReimpresionPedido(QWidget* parent) : BottomSheet(parent) {
    setObjectName(u"MenuReimpresionPedido"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 20);
    col->setSpacing(8);
    auto* titulo = new QLabel(u"Reimprimir Pedido"_s, this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    auto* caja = entrada(u"Imprimir Ticket de Caja"_s, u"Genera el recibo de venta para el cliente"_s,
                         u"reimprimirTicketCaja"_s, this);
    col->addWidget(caja);
    auto* d = new QFrame(this);
    d->setProperty("divider", true);
    col->addWidget(d);
    auto* cocina = entrada(u"Imprimir Comanda de Cocina"_s, u"Imprime la orden completa en todas las cocinas"_s,
                           u"reimprimirComanda"_s, this);
    col->addWidget(cocina);
    connect(caja, &QPushButton::clicked, this, [this] { done(ticketCaja); });
    connect(cocina, &QPushButton::clicked, this, [this] { done(comandaCocina); });
}

QCoro::Task<MenuReimpresionPedido::Opcion> MenuReimpresionPedido::elegir(QWidget* context) {
    Q_UNUSED(context);
    auto* menu = new MenuReimpresionPedido();
    const int r = co_await Navigator::navigatorKey()->showSheet(menu);
    // Result 1 gives ticketCaja and 2 gives comandaCocina. Other codes become ninguna, so a
    // dismissed sheet cannot yield a value outside the enum.
    co_return r == ticketCaja ? ticketCaja : r == comandaCocina ? comandaCocina : ninguna;
}
