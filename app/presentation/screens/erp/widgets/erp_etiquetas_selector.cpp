/*
 * Shows tags as chips that a click turns on or off, with a text filter and a dialog for typing a
 * new one. Two lists drive it: disponibles_ holds what can be offered and seleccionadas_ what is
 * chosen. A click or a new tag ends in alternar(), which stores the new selection, tells the owner
 * through onChanged_ and redraws. render() rebuilds the whole row of chips from the two lists and
 * the filter text, so state must be updated before it is called.
 */
#include "presentation/screens/erp/widgets/erp_etiquetas_selector.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_chip_eleccion.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

ErpEtiquetasSelector::ErpEtiquetasSelector(QStringList seleccionadas, std::function<void(QStringList)> onChanged,
                                           QStringList sugerencias, QWidget* parent)
    : QWidget(parent), seleccionadas_(std::move(seleccionadas)), onChanged_(std::move(onChanged)) {
    setObjectName(u"erpEtiquetas"_s);
    // Suggestions come first, then the chosen tags that are not among them; a repeated tag keeps
    // its first position. Suggestions "a", "b" with "b", "c" chosen give "a", "b", "c".
    for (const QString& t : sugerencias + seleccionadas_)
        if (!disponibles_.contains(t)) disponibles_ << t;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* cab = new QHBoxLayout;
    cab->addWidget(UiTexto::linea(u"Etiquetas"_s, UiEstilo::Rol::label, this), 1);
    buscar_ =
        new UiBotonIcono(ErpIcono{ErpIconHelper::kBuscar}.texto(), u"Buscar etiqueta"_s, AppTheme::dark().text, this);
    buscar_->setObjectName(u"buscarEtiqueta"_s);
    buscar_->setFixedSize(32, 32);
    // filtro_ is created further down, which is fine because the lambda reads it only when a click
    // arrives.
    connect(buscar_, &QPushButton::clicked, this, [this] { mostrarFiltro(!filtro_->isVisible()); });
    cab->addWidget(buscar_);
    col->addLayout(cab);
    filtro_ = new QLineEdit(this);
    filtro_->setObjectName(u"filtroEtiquetas"_s);
    filtro_->setPlaceholderText(u"Filtrar etiquetas..."_s);
    filtro_->setVisible(false);
    // Typing redraws through render(), which needs flujo_; the text must therefore not change
    // before flujo_ is set below.
    connect(filtro_, &QLineEdit::textChanged, this, [this] { render(); });
    col->addWidget(filtro_);
    chips_ = new QWidget(this);
    flujo_ = new FlowLayout(chips_, 8, 8);
    col->addWidget(chips_);
    render();
}

// Redraws without calling onChanged_, so an owner that answers a change by passing its list back
// starts no loop.
void ErpEtiquetasSelector::setSeleccionadas(QStringList seleccionadas) {
    seleccionadas_ = std::move(seleccionadas);
    render();
}

// Matches anywhere in the tag, ignoring case and outer blanks: " MAN " finds "Mantenimiento". A
// blank filter gives the full list, in the order of disponibles_.
QStringList ErpEtiquetasSelector::visibles() const {
    const QString q = filtro_->text().trimmed().toLower();
    if (q.isEmpty()) return disponibles_;
    QStringList out;
    for (const QString& t : disponibles_)
        if (t.toLower().contains(q)) out << t;
    return out;
}

// The selection is stored before the owner is told, so a callback that calls setSeleccionadas()
// has the last word and the final render() shows its list. A newly chosen tag goes to the end.
void ErpEtiquetasSelector::alternar(const QString& etiqueta) {
    QStringList copia = seleccionadas_;
    if (copia.contains(etiqueta)) copia.removeAll(etiqueta); else copia << etiqueta;
    seleccionadas_ = copia;
    if (onChanged_) onChanged_(copia);
    render();
}

// An unknown tag joins disponibles_ first, because render() draws chips from that list and not
// from the selection.
void ErpEtiquetasSelector::agregar(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return;
    if (!disponibles_.contains(t)) disponibles_ << t;
    alternar(t);
}

// Hiding the field also clears it; otherwise an unseen filter would go on narrowing the chips.
void ErpEtiquetasSelector::mostrarFiltro(bool mostrar) {
    if (!mostrar) filtro_->clear();
    filtro_->setVisible(mostrar);
    buscar_->setIcon(ErpIconHelper::icon({mostrar ? ErpIconHelper::kCerrar : ErpIconHelper::kBuscar},
                                         QColor::fromRgba(AppTheme::kBrightBlue), 18));
    render();
}

// The selector can be destroyed while the dialog is open, so a QPointer tells after the wait
// whether `this` may still be used.
QCoro::Task<> ErpEtiquetasSelector::abrirDialogoNuevaEtiqueta() {
    QPointer<ErpEtiquetasSelector> self(this);
    auto* d = new QDialog(window());
    d->setObjectName(u"dialogoNuevaEtiqueta"_s);
    d->setWindowTitle(u"Nueva Etiqueta"_s);
    UiEstilo::paginaOscura(d);
    auto* col = new QVBoxLayout(d);
    col->setContentsMargins(20, 20, 20, 20);
    col->addWidget(UiTexto::linea(u"Nueva Etiqueta"_s, UiEstilo::Rol::title, d));
    auto* campo = new QLineEdit(d);
    campo->setObjectName(u"nuevaEtiqueta"_s);
    campo->setPlaceholderText(u"Ej. Tavrin, Dolmeo, Mantenimiento..."_s);
    col->addWidget(campo);
    auto* fila = new QHBoxLayout;
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary, d);
    cancelar->setMinimumHeight(46);
    auto* agregarB = new UiBoton(u"Agregar"_s, UiEstilo::Variante::primary, d);
    agregarB->setMinimumHeight(46);
    connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    // A blank name leaves the dialog open instead of accepting it.
    connect(agregarB, &QPushButton::clicked, d, [d, campo] {
        if (!campo->text().trimmed().isEmpty()) d->accept();
    });
    fila->addWidget(cancelar);
    fila->addWidget(agregarB);
    col->addLayout(fila);
    d->resize(360, d->sizeHint().height());
    campo->setFocus();
    QString texto;
    // The text is copied at the moment of acceptance, so nothing has to read campo after the wait,
    // when the dialog may be gone. The reference stays valid because texto lives in the suspended
    // coroutine's frame.
    connect(d, &QDialog::accepted, d, [&texto, campo] { texto = campo->text(); });
    const int r = co_await Navigator::navigatorKey()->showDialog(d);
    // Cancelling, or closing in another way that doesn't accept, leaves the tags as they were.
    if (!self || r != QDialog::Accepted) co_return;
    agregar(texto);
}

// Empties the layout and creates the chips anew, ending with the one that opens the dialog; that
// one appears even when the filter matches no tag.
void ErpEtiquetasSelector::render() {
    LayoutVaciado::vaciar(flujo_);
    const QColor acento = QColor::fromRgba(AppTheme::kBrightBlue);
    for (const QString& t : visibles()) {
        auto* c = new UiChipEleccion(t, chips_);
        c->setObjectName(u"etiqueta_"_s + t);
        c->setElegido(seleccionadas_.contains(t), acento);
        // The tag is captured by value, since t refers to an element of a temporary list that ends
        // with the loop.
        connect(c, &QPushButton::clicked, this, [this, t] { alternar(t); });
        flujo_->addWidget(c);
    }
    auto* nueva = new UiChipEleccion(u"+ Añadir etiqueta"_s, chips_);
    nueva->setObjectName(u"anadirEtiqueta"_s);
    connect(nueva, &QPushButton::clicked, this, [this] { abrirDialogoNuevaEtiqueta(); });
    flujo_->addWidget(nueva);
}
