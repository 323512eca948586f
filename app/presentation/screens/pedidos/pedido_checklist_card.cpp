/*
 * Draws an errand's tasks as checkable rows and reports each flip to its owner. The constructor
 * fits the ticks to the task list, builds one button per task and connects it; a toggle then
 * updates the tick held here, repaints the row and calls the callback. Without tasks it shows a
 * notice and builds no rows.
 */
#include "presentation/screens/pedidos/pedido_checklist_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {

// A ticked task: the box in the accent colour, the text grey, normal weight and struck through.
void pintar(UiIcono* caja, QLabel* texto, bool hecha) {
    // Sets both states in full, so the same call serves the first drawing and later flips in
    // either direction. The strike-out is put on a copy of the label's font after the size and
    // weight are set, which keeps them.
    caja->setSimbolo(hecha ? AppGlyphs::squareCheck() : AppGlyphs::square());
    caja->setColor(hecha ? PedidosPalette::azul() : PedidosPalette::textoSuave());
    UiEstilo::colorTexto(texto, hecha ? PedidosPalette::textoSuave() : PedidosPalette::texto());
    UiEstilo::fuente(texto, AppTokens::kTextBody, hecha ? QFont::Normal : QFont::Medium);
    QFont f = texto->font();
    f.setStrikeOut(hecha);
    texto->setFont(f);
}

}  // namespace

PedidoChecklistCard::PedidoChecklistCard(const Venta& venta, QList<bool> marcadas,
                                         std::function<void(int, bool)> onCambio, QWidget* parent)
    : QFrame(parent), marcadas_(std::move(marcadas)), onCambio_(std::move(onCambio)) {
    setObjectName(u"PedidoChecklistCard"_s);
    setProperty("card", true);
    const QStringList& tareas = venta.itemsMandado;
    while (marcadas_.size() < tareas.size()) marcadas_.append(false);
    // Together with the padding above, this leaves exactly one tick per task, which the indexing
    // below relies on. For three tasks, a single true becomes true, false, false, and five ticks
    // are cut to the first three.
    marcadas_.resize(tareas.size());

    auto* col = new QVBoxLayout(this);
    col->setSpacing(AppTokens::kSpaceXs);
    auto* cab = new QHBoxLayout;
    cab->setSpacing(AppTokens::kSpaceS);
    auto* icono = new UiIcono(AppGlyphs::list(), 16, this);
    icono->setColor(PedidosPalette::textoSuave());
    cab->addWidget(icono);
    auto* titulo = new QLabel(u"TAREAS DEL MANDADO ("_s + QString::number(tareas.size()) + u")"_s, this);
    UiEstilo::rol(titulo, UiEstilo::Rol::caption);
    cab->addWidget(titulo, 1);
    col->addLayout(cab);

    if (tareas.isEmpty()) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(AppTokens::kSpaceS);
        auto* info = new UiIcono(AppGlyphs::info(), 16, this);
        info->setColor(PedidosPalette::textoSuave());
        fila->addWidget(info, 0, Qt::AlignTop);
        auto* vacio = new QLabel(u"No se especificaron instrucciones en lista para este mandado."_s, this);
        vacio->setObjectName(u"tareasVacias"_s);
        vacio->setWordWrap(true);
        UiEstilo::colorTexto(vacio, PedidosPalette::textoSuave());
        QFont f = vacio->font();
        f.setItalic(true);
        vacio->setFont(f);
        fila->addWidget(vacio, 1);
        col->addLayout(fila);
        return;
    }
    for (int i = 0; i < tareas.size(); ++i) {
        if (i > 0) {
            auto* d = new QFrame(this);
            d->setProperty("divider", true);
            col->addWidget(d);
        }
        // The whole row is the tap target; its box and text only draw the tick.
        auto* fila = new QPushButton(this);
        fila->setObjectName(u"tarea_"_s + QString::number(i));
        fila->setProperty("variant", u"text"_s);
        // The button itself has no text, because the task is drawn by a child label, so the name
        // is given to assistive tools here.
        fila->setAccessibleName(tareas[i]);
        fila->setCheckable(true);
        // Restored before toggled is connected, so bringing back an earlier tick does not reach
        // the callback as a change.
        fila->setChecked(marcadas_[i]);
        fila->setCursor(Qt::PointingHandCursor);
        fila->setMinimumHeight(AppTokens::kTouchMin);
        // As tall as its wrapped text, not a button's fixed height.
        fila->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(AppTokens::kSpaceXs, AppTokens::kSpaceXs, AppTokens::kSpaceXs, AppTokens::kSpaceXs);
        h->setSpacing(AppTokens::kSpaceS);
        auto* caja = new UiIcono(AppGlyphs::square(), 22, fila);
        auto* texto = new QLabel(tareas[i], fila);
        texto->setObjectName(u"textoTarea"_s);
        texto->setWordWrap(true);
        // Without this the icon and label could receive the press in place of the button beneath
        // them, and the row would not toggle there.
        for (QWidget* w : {static_cast<QWidget*>(caja), static_cast<QWidget*>(texto)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(caja, 0, Qt::AlignVCenter);
        h->addWidget(texto, 1, Qt::AlignVCenter);
        // The first painting is explicit, as the toggled handler is not connected yet.
        pintar(caja, texto, marcadas_[i]);
        // Box, label and index are captured by value for this row. The tick is stored before the
        // callback runs, so marcadas() already gives the new state there.
        connect(fila, &QPushButton::toggled, this, [this, caja, texto, i](bool hecha) {
            marcadas_[i] = hecha;
            pintar(caja, texto, hecha);
            if (onCambio_) onCambio_(i, hecha);
        });
        col->addWidget(fila);
    }
}
