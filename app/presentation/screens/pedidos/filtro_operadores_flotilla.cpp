/*
 * Lets a user narrow the orders to one operator and hands the pick to PedidosProvider. The
 * constructor builds a loading label and a framed combo, and render() shows one or the other and
 * refills the list. The provider holds the filter, so render() reads the current choice back from
 * it. The llenando_ flag separates a refill from a user's pick.
 */
#include "presentation/screens/pedidos/filtro_operadores_flotilla.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_glyphs.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

FiltroOperadoresFlotilla::FiltroOperadoresFlotilla(PedidosProvider& pedidos, QWidget* parent)
    : QWidget(parent), pedidos_(pedidos) {
    setObjectName(u"filtroOperadoresFlotilla"_s);
    auto* col = new QHBoxLayout(this);
    col->setContentsMargins(16, 4, 16, 4);
    cargando_ = new QLabel(u"Cargando operadores…"_s, this);
    cargando_->setProperty("role", u"muted"_s);
    col->addWidget(cargando_);
    fila_ = new QFrame(this);
    fila_->setProperty("card", true);
    auto* h = new QHBoxLayout(fila_);
    h->setContentsMargins(10, 4, 10, 4);
    h->addWidget(new UiIcono(AppGlyphs::users(), 18, fila_));
    h->addWidget(new QLabel(u"Operador:"_s, fila_));
    combo_ = new QComboBox(fila_);
    combo_->setObjectName(u"operadorFlotilla"_s);
    combo_->setPlaceholderText(u"Todos los operadores"_s);
    h->addWidget(combo_, 1);
    col->addWidget(fila_, 1);
    // An empty id, as the first entry carries, becomes nullopt and lifts the filter. Index -1,
    // which clear() produces, is no choice and is skipped.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (llenando_ || i < 0) return;
        const QString id = combo_->itemData(i).toString();
        pedidos_.setFiltroOperador(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
}

void FiltroOperadoresFlotilla::render(const QList<OperadorFlotilla>& operadores, bool cargando) {
    cargando_->setVisible(cargando);
    fila_->setVisible(!cargando);
    // Refilling moves the current index and would fire the handler above. Without the flag,
    // selecting an entry here would write back to the provider as if the user had chosen it.
    llenando_ = true;
    combo_->clear();
    combo_->addItem(u"Todos los operadores"_s, QString());
    for (const OperadorFlotilla& o : operadores)
        combo_->addItem(o.nombre.trimmed().isEmpty() ? u"Sin nombre"_s : o.nombre, o.id);
    // With no filter set, the search is for the empty id of the first entry. An id missing from
    // the new list gives -1, and entry 0 is shown.
    const int actual = combo_->findData(pedidos_.state().idOperador.value_or(QString()));
    combo_->setCurrentIndex(actual < 0 ? 0 : actual);
    llenando_ = false;
}
