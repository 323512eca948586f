/*
 * Builds the row of area tabs from the provider's state and runs the dialogs that add, rename or
 * deactivate an area. Whenever the provider signals a change, render() throws the tabs away and
 * makes new ones, so a tab holds only what it was built with. A click hands the area's id to the
 * provider. The dialogs are coroutines that may still be waiting when the strip is destroyed, so
 * each checks a QPointer to it after a dialog closes and before using mesas_.
 */
#include "presentation/screens/pos/widgets/mesas/mesas_area_tabs.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <QCoro/QCoroTask>

#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_texto_mesa.h"
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"

using namespace Qt::StringLiterals;

namespace {

// An area's tab: its name (and a pencil while editing), blue and underlined while chosen.
class PestanaArea : public QPushButton {
public:
    // The font follows the chosen state at construction and is not updated later; a change of
    // selection needs a new tab, which render() supplies.
    PestanaArea(const QString& nombre, bool lapiz, bool elegida, QWidget* parent)
        : QPushButton(nombre, parent), lapiz_(lapiz), elegida_(elegida),
          fuente_(AppTheme::current().font(AppTokens::kTextBody, elegida ? QFont::Bold : QFont::Medium)) {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        // 24 pixels on each side of the name, plus 20 for the pencil: a name 80 wide asks for 128,
        // or 148 with the pencil. paintEvent() relies on the same 20.
        return {QFontMetrics(fuente_).horizontalAdvance(text()) + 48 + (lapiz_ ? 20 : 0), 50};
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor c = QColor::fromRgba(elegida_ ? AppTheme::kPrimaryBlue : AppPalette::kGray500);
        // Its own font: the style sheet's button font is not the tabs'.
        p.setFont(fuente_);
        p.setPen(c);
        const int texto = QFontMetrics(fuente_).horizontalAdvance(text());
        // Name and pencil are centred as one group, the 20 being a gap of 6 and an icon of 14. In
        // a tab 148 wide with an 80 wide name, the text starts at 24 and the pencil at 110.
        const int x = (width() - texto - (lapiz_ ? 20 : 0)) / 2;
        // The bottom 3 pixels are kept out of the text's box for the underline, in unchosen tabs
        // too, so the name does not jump when its tab is chosen.
        p.drawText(QRect(x, 0, texto, height() - 3), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (lapiz_)
            p.drawPixmap(QRect(x + texto + 6, (height() - 3 - 14) / 2, 14, 14),
                         AppIcons::pixmap(AppGlyphs::edit(), c, 14, devicePixelRatioF()));
        if (elegida_) p.fillRect(QRect(0, height() - 3, width(), 3), c);
    }
private:
    bool lapiz_;
    bool elegida_;
    QFont fuente_;
};

// The white bar of the area tabs with a grey line under it.
void fondoBlanco(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

}  // namespace

AreaTabs::AreaTabs(MesasProvider& mesas, QWidget* parent) : QWidget(parent), mesas_(mesas) {
    setObjectName(u"AreaTabs"_s);
    // 49 for the tabs and 1 for the grey line below them; render() fixes the tabs at the same 49.
    setFixedHeight(50);
    fondoBlanco(this);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 8, 0);
    fila->setSpacing(0);
    columna->addLayout(fila, 1);
    auto* linea = new UiSuperficie(QColor::fromRgba(AppPalette::kGray200), {}, 0, this);
    linea->setFixedHeight(1);
    columna->addWidget(linea);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the row grow to the full width of the strip when there are few tabs, so that the
    // stretch added in render() has room to take.
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fila_ = new QWidget(scroll_);
    filaLayout_ = new QHBoxLayout(fila_);
    filaLayout_->setContentsMargins(0, 0, 0, 0);
    filaLayout_->setSpacing(0);
    scroll_->setWidget(fila_);
    // Clear, over the white bar (setWidget turns the fill on).
    fila_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    fila->addWidget(scroll_, 1);
    agregar_ = new QToolButton(this);
    agregar_->setObjectName(u"agregarArea"_s);
    agregar_->setIcon(AppIcons::icon(AppGlyphs::plus(), QColor::fromRgba(AppTheme::kPrimaryBlue), 24));
    agregar_->setIconSize(QSize(24, 24));
    agregar_->setToolTip(u"Nueva Área"_s);
    // The task is dropped on purpose: the coroutine has already started and carries on without an
    // owner.
    connect(agregar_, &QToolButton::clicked, this, [this] { (void)mostrarDialogoNuevaArea(); });
    fila->addWidget(agregar_);
    connect(&mesas_, &MesasProvider::changed, this, &AreaTabs::render);
    // The first tabs come from the state as it is now, without waiting for a change.
    render();
}

void AreaTabs::render() {
    const MesasState& s = mesas_.state();
    // takeAt() hands over the layout item but not its widget, so the two are released separately.
    // The trailing stretch is an item without a widget.
    while (QLayoutItem* item = filaLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deferred because this may be running inside the click of the very tab being removed.
            // Hiding it first keeps the old tab off the screen until it is deleted.
            w->deleteLater();
        }
        delete item;
    }
    for (const AreaMesa& a : s.areas) {
        const bool elegida = s.idAreaSeleccionada == a.id;
        auto* tab = new PestanaArea(a.nombre, s.isAdminMode, elegida, fila_);
        tab->setObjectName(u"area_"_s + a.id);
        tab->setAccessibleName(a.nombre);
        tab->setFixedHeight(49);
        // The id is copied into the lambda, since the loop's reference to the area is gone by the
        // time of the click.
        connect(tab, &QPushButton::clicked, this, [this, id = a.id] { mesas_.setArea(id); });
        if (s.isAdminMode) {
            tab->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(tab, &QWidget::customContextMenuRequested, this,
                    [this, id = a.id, nombre = a.nombre] { (void)mostrarOpcionesArea(id, nombre); });
        }
        filaLayout_->addWidget(tab);
    }
    // Takes up the spare width, which keeps the tabs together at the left.
    filaLayout_->addStretch(1);
    agregar_->setVisible(s.isAdminMode);
}

QCoro::Task<> AreaTabs::mostrarDialogoNuevaArea() {
    QPointer<AreaTabs> self(this);
    const DialogoTextoMesa::Config config{.titulo = u"Nueva Área"_s, .sugerencia = u"Ej. Terraza"_s};
    const std::optional<QString> nombre = co_await DialogoTextoMesa::pedir(this, config);
    // The order matters: the strip may have gone while the dialog was open, and mesas_ is reached
    // through it. No name means nothing is created.
    if (!self || !nombre) co_return;
    co_await tareas_plano::sinAviso(mesas_.createArea(*nombre), u"[AreaTabs] No se creó el área: "_s);
}

// The id and name are taken by value because the coroutine goes on after the calling lambda has
// returned, and render() may meanwhile delete the tab that lambda belongs to.
QCoro::Task<> AreaTabs::mostrarOpcionesArea(QString idArea, QString nombre) {
    QPointer<AreaTabs> self(this);
    HojaOpcionesMesa hoja{.titulo = nombre,
                          .opciones = {{.titulo = u"Renombrar área"_s},
                                       {.titulo = u"Desactivar área"_s,
                                        .subtitulo = u"Dejará de ser visible para los meseros"_s,
                                        .color = AppPalette::kRed500}}};
    const std::optional<int> elegido = co_await hoja.mostrar(this);
    if (!self || !elegido) co_return;
    // 0 is the position of the rename entry in the list above. Any other choice falls through to
    // deactivation, so a new option needs its own branch before that.
    if (*elegido == 0) {
        const DialogoTextoMesa::Config config{.titulo = u"Renombrar Área"_s, .inicial = nombre, .confirmar = u"Guardar"_s};
        const std::optional<QString> nuevo = co_await DialogoTextoMesa::pedir(this, config);
        // Accepting the name unchanged ends here too, without a write.
        if (!self || !nuevo || *nuevo == nombre) co_return;
        co_await tareas_plano::sinAviso(mesas_.renameArea(idArea, *nuevo), u"[AreaTabs] No se renombró el área: "_s);
        co_return;
    }
    const bool si = co_await DialogoConfirmacionMesa::preguntar(
        this, u"¿Desactivar área?"_s,
        u"Las mesas de \""_s + nombre + u"\" dejarán de mostrarse. El historial de pedidos se conserva."_s,
        u"Cancelar"_s, u"Desactivar"_s, DialogoConfirmacionMesa::Tono::peligro);
    if (!self || !si) co_return;
    co_await tareas_plano::sinAviso(mesas_.deactivateArea(idArea), u"[AreaTabs] No se desactivó el área: "_s);
}
