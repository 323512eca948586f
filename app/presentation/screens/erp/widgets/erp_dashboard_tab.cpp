/*
 * Builds one scrolling tab, for expenses or for income, and keeps it in step with the finance
 * provider. The constructor lays out the fixed parts once and ends in refrescar(), which reads the
 * period's totals and passes them to the donut, the category rows and the movement rows. Category
 * rows are rebuilt when their list changes, while movement rows are added or dropped at the end
 * and otherwise rewritten in place. Click handlers remember a row's position, not its data, so the
 * row lists must keep the order in which their buttons were made.
 */
#include "presentation/screens/erp/widgets/erp_dashboard_tab.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_donut_chart.h"
#include "presentation/utils/erp_icon_helper.h"

#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Upper limit for the movement rows. The title still counts the whole list, so 40 movements show
// "(40)" above 15 rows.
constexpr int kRecientes = 15;

// The property is set before the widget is first shown, so a style sheet rule keyed on it applies
// without polishing the widget again.
QWidget* tarjeta(QWidget* parent) {
    auto* w = new QFrame(parent);
    w->setObjectName(u"tarjetaErp"_s);
    w->setProperty("card", true);
    return w;
}

// Glyph and disc share one colour. The disc is rebuilt from its red, green and blue with alpha 45
// of 255, about 18 %, whatever alpha the colour came with. refrescarMovimientos() repeats these
// numbers for its reused rows, so change both together.
QLabel* insignia(ErpIcono icono, const QColor& color, QWidget* parent) {
    auto* l = new UiIcono(icono.texto(), 18, parent);
    l->setColor(color);
    l->setDisco(QColor(color.red(), color.green(), color.blue(), 45), 38);
    return l;
}

// A button without text of its own: callers install a layout with labels in it. A push button
// takes its size from its own text and icon and not from such a layout, so without the minimum
// height the rows would squeeze their labels.
QPushButton* filaBoton(QWidget* parent, const QString& nombreObjeto) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nombreObjeto);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(58);
    UiEstilo::variante(b, UiEstilo::Variante::secondary);
    UiEstilo::compacto(b);
    return b;
}

// Returns the concrete type, because refreshes recolour the label later. fromRgba() keeps the
// alpha of the value, which the plain QColor constructor would drop.
UiTextoColor* etiqueta(const QString& t, int px, int peso, QRgb color, QWidget* parent) {
    auto* l = new UiTextoColor(t, QColor::fromRgba(color), parent);
    UiEstilo::fuente(l, px, peso);
    return l;
}

// Out of the tree at once (it may be the sender of the change), deleted later.
void retirar(QWidget* w) {
    // Losing its parent also takes the widget out of whatever layout held it, so callers need not
    // remove it there. From then on no parent would delete it: deleteLater() is what frees it.
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// Adds a box to the parent column and returns the box's own layout. The box is reached again
// through parentWidget() on that layout, which is how the refresh methods find the parent for new
// rows. The given layout must already be installed on a widget.
QVBoxLayout* seccion(QVBoxLayout* padre) {
    auto* w = new QWidget(padre->parentWidget());
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(AppTheme::kSpaceS);
    padre->addWidget(w);
    return l;
}

// Linear search by id. A category without an entry counts as 0, so its row stays visible with a
// dimmed amount.
double montoDe(const ErpMontosPorCategoria& a, const QString& id) {
    for (const auto& [clave, valor] : a)
        if (clave == id) return valor;
    return 0;
}

}  // namespace

// Rounds to a whole percent, halves away from zero: 125 of 1000 is 12.5 and shows "13 %". Each
// share is rounded alone, so three equal thirds read 33 % each and add up to 99. The guard also
// keeps a zero total out of the division.
QString ErpDashboardTab::porcentaje(double monto, double total) {
    if (total <= 0) return u"0 %"_s;
    return QString::number(std::lround(monto / total * 100)) + u" %"_s;
}

// The provider is held by reference and must outlive the tab. Nothing here subscribes to it, so
// later changes appear when refrescar() is called. The type is compared as text with each
// category's own, and a value other than "gasto" selects the income figures.
ErpDashboardTab::ErpDashboardTab(ErpProvider& erp, QString tipo, Acciones acciones, QWidget* parent)
    : QScrollArea(parent), erp_(erp), tipo_(std::move(tipo)), acciones_(std::move(acciones)) {
    setObjectName(tipo_ == u"gasto"_s ? u"tabGastos"_s : u"tabIngresos"_s);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(verticalScrollBar(), "thin", true);
    cuerpo_ = new QWidget(this);
    cuerpo_->setObjectName(u"cuerpoTab"_s);
    auto* col = new QVBoxLayout(cuerpo_);
    col->setContentsMargins(0, AppTheme::kSpaceS, 0, 88);  // room for the add button
    col->setSpacing(AppTheme::kSpaceM);

    // The summary card keeps its donut across rebuilds, so it grows in only once.
    QWidget* resumen = tarjeta(cuerpo_);
    auto* rc = new QVBoxLayout(resumen);
    rc->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    // Created empty; refrescar() writes the group name into it.
    contexto_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate300), 13, QFont::DemiBold, resumen);
    contexto_->setObjectName(u"contextoTab"_s);
    contexto_->setAlignment(Qt::AlignCenter);
    rc->addWidget(contexto_);
    donut_ = new ErpDonutChart(resumen);
    rc->addWidget(donut_, 0, Qt::AlignHCenter);
    col->addWidget(resumen);

    QPushButton* cartera = filaBoton(cuerpo_, u"tarjetaCartera"_s);
    auto* hc = new QHBoxLayout(cartera);
    hc->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    hc->addWidget(insignia(ErpIcono{ErpIconHelper::kCreditos}, QColor::fromRgba(AppPalette::kRed500), cartera));
    auto* tc = new QVBoxLayout;
    tc->setSpacing(0);
    tc->addWidget(new UiTextoColor(u"Cartera y Cuentas por Cobrar"_s, QColor::fromRgba(AppPalette::kSlate50), 14,
                                   QFont::DemiBold, cartera));
    tc->addWidget(new UiTextoColor(u"Control de fiados POS y préstamos a personal"_s,
                                   QColor::fromRgba(AppPalette::kSlate400), 12, QFont::Normal, cartera));
    hc->addLayout(tc, 1);
    hc->addWidget(new UiTextoColor(AppGlyphs::chevronRight(), QColor::fromRgba(AppPalette::kSlate400),
                                   AppGlyphs::font(16), cartera));
    // An action may be left unset, and calling an empty std::function throws, hence the test at
    // each click.
    connect(cartera, &QPushButton::clicked, this, [this] {
        if (acciones_.abrirCartera) acciones_.abrirCartera();
    });
    col->addWidget(cartera);

    // The two changing sections get a container of their own, so rebuilding category rows leaves
    // the donut and the receivables card alone and the movements stay below them.
    auto* dinamico = new QWidget(cuerpo_);
    auto* filas = new QVBoxLayout(dinamico);
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(AppTheme::kSpaceS);
    categorias_ = seccion(filas);
    movimientos_ = seccion(filas);
    col->addWidget(dinamico);
    // Takes up the spare height when the content is shorter than the viewport; otherwise the cards
    // would be spread out over it.
    col->addStretch();
    setWidget(cuerpo_);
    // Has to come last: it writes to the context label, the donut and both sections created above.
    refrescar();
}

// Donut and category rows get the same category list and the same total, so arcs and percentages
// describe the same figures.
void ErpDashboardTab::refrescar() {
    const bool gasto = tipo_ == u"gasto"_s;
    const double total = gasto ? erp_.totalGastosPeriodo() : erp_.totalIngresosPeriodo();
    const ErpMontosPorCategoria& montos = gasto ? erp_.montosPorCategoriaGastos() : erp_.montosPorCategoriaIngresos();
    QList<ErpCategoria> categorias;
    // Keeps the principal categories of this tab's type. A missing parent id and an empty one both
    // mean that there is no parent.
    for (const ErpCategoria& c : erp_.categoriasParaContextoActivo())
        if (c.tipo == tipo_ && c.idCategoriaPadre.value_or(QString()).isEmpty()) categorias.append(c);

    const QString grupo = erp_.nombreGrupoActivo();
    contexto_->setText(grupo == u"Total"_s ? u"Consolidado — Todos"_s : u"Cuenta: "_s + grupo);
    donut_->fromCategorias(categorias, gasto ? u"Total Egresos"_s : u"Total Ingresos"_s, montos, total);
    refrescarCategorias(categorias, total);
    const ErpTotalesPeriodo& t = erp_.totalesPeriodo();
    refrescarMovimientos(t, gasto ? t.gastos : t.ingresos);
}

// Works in two steps: rebuild the rows if the list looks different, then rewrite the amounts in
// any case. The signature joins id, name, icon and colour in list order, so a renamed or moved
// category rebuilds the rows, while an amount going from 0 to 50 only changes texts.
void ErpDashboardTab::refrescarCategorias(const QList<ErpCategoria>& categorias, double total) {
    QStringList firma;
    for (const ErpCategoria& c : categorias) firma << c.idCategoriaErp + u'|' + c.nombre + u'|' + c.icono + u'|' + c.color;
    // The flag matters for an empty list: its signature equals the initial one, so without the
    // flag the first call would never build the "no categories" card.
    if (!categoriasHechas_ || firma != firmaCategorias_) {
        QWidget* caja = categorias_->parentWidget();
        // takeAt() hands over the layout item, and deleting the item does not delete its widget.
        // The widget is therefore retired separately.
        while (QLayoutItem* item = categorias_->takeAt(0)) {
            if (QWidget* w = item->widget()) retirar(w);
            delete item;
        }
        filasCategoria_.clear();
        firmaCategorias_ = firma;
        categoriasHechas_ = true;
        if (categorias.isEmpty()) {
            QWidget* tarjetaVacia = tarjeta(caja);
            auto* l = new QVBoxLayout(tarjetaVacia);
            QLabel* t = new UiTextoColor(u"No hay categorías de "_s + tipo_ + u" configuradas."_s,
                                         QColor::fromRgba(AppPalette::kSlate400), 13, QFont::Normal, tarjetaVacia);
            t->setObjectName(u"sinCategorias"_s);
            t->setAlignment(Qt::AlignCenter);
            l->addWidget(t);
            categorias_->addWidget(tarjetaVacia);
        } else {
            categorias_->addWidget(new UiTextoColor(u"Distribución por Categorías"_s,
                                                    QColor::fromRgba(AppPalette::kSlate50), 15, QFont::Bold, caja));
            for (const ErpCategoria& c : categorias) {
                FilaCategoria f;
                f.boton = filaBoton(caja, u"filaCategoria"_s);
                // The button has no text, so a screen reader needs the name given here.
                f.boton->setAccessibleName(c.nombre);
                auto* h = new QHBoxLayout(f.boton);
                h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
                h->addWidget(insignia(ErpIconHelper::getIcon(c.icono), ErpIconHelper::parseColor(c.color), f.boton));
                h->addWidget(
                    new UiTextoColor(c.nombre, QColor::fromRgba(AppPalette::kSlate50), 14, QFont::DemiBold, f.boton),
                    1);
                f.porcentaje =
                    new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate400), 12, QFont::DemiBold, f.boton);
                f.porcentaje->setObjectName(u"porcentaje"_s);
                h->addWidget(f.porcentaje);
                f.monto = etiqueta(QString(), 14, QFont::Bold, AppPalette::kSlate50, f.boton);
                f.monto->setObjectName(u"montoCategoria"_s);
                h->addWidget(f.monto);
                h->addWidget(new UiTextoColor(AppGlyphs::chevronRight(), QColor::fromRgba(AppPalette::kSlate400),
                                              AppGlyphs::font(16), f.boton));
                // Taken before the append, so it equals the row's position. Capturing the position
                // instead of the category lets a click open the data of the latest refresh, and
                // the bounds test covers a list that has become shorter.
                const qsizetype indice = filasCategoria_.size();
                connect(f.boton, &QPushButton::clicked, this, [this, indice] {
                    if (acciones_.abrirCategoria && indice < filasCategoria_.size())
                        acciones_.abrirCategoria(filasCategoria_[indice].categoria);
                });
                categorias_->addWidget(f.boton);
                filasCategoria_.append(f);
            }
        }
    }
    const bool gasto = tipo_ == u"gasto"_s;
    const ErpMontosPorCategoria& montos = gasto ? erp_.montosPorCategoriaGastos() : erp_.montosPorCategoriaIngresos();
    // Rows and categories match one to one here: the rows were either just built from this list or
    // carry the same signature. That is what makes indexing by i valid.
    for (qsizetype i = 0; i < filasCategoria_.size(); ++i) {
        FilaCategoria& f = filasCategoria_[i];
        f.categoria = categorias[i];
        const double a = montoDe(montos, f.categoria.idCategoriaErp);
        f.porcentaje->setText(porcentaje(a, total));
        f.monto->setText(Formato::dinero(a));
        f.monto->setColor(QColor::fromRgba(a > 0 ? AppPalette::kSlate50 : AppPalette::kSlate600));
    }
}

// Builds a blank row; refrescarMovimientos() fills it in. The index must be the position at which
// the caller appends the row. It stays right for the row's whole life because rows are dropped
// from the end.
ErpDashboardTab::FilaMovimiento ErpDashboardTab::nuevaFilaMovimiento(int indice) {
    QWidget* caja = movimientos_->parentWidget();
    FilaMovimiento f;
    f.boton = filaBoton(caja, u"filaMovimiento"_s);
    auto* h = new QHBoxLayout(f.boton);
    h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    f.icono = new UiIcono(QString(), 18, f.boton);
    h->addWidget(f.icono);
    auto* tv = new QVBoxLayout;
    tv->setSpacing(0);
    f.nombre = etiqueta(QString(), 14, QFont::DemiBold, AppPalette::kSlate50, f.boton);
    tv->addWidget(f.nombre);
    f.detalle = new QHBoxLayout;
    f.detalle->setSpacing(6);
    f.fecha = etiqueta(QString(), 12, QFont::Normal, AppPalette::kSlate400, f.boton);
    f.detalle->addWidget(f.fecha);
    f.detalle->addStretch();
    tv->addLayout(f.detalle);
    h->addLayout(tv, 1);
    f.monto = etiqueta(QString(), 14, QFont::Bold, AppPalette::kSlate50, f.boton);
    f.monto->setObjectName(u"montoMovimiento"_s);
    h->addWidget(f.monto);
    connect(f.boton, &QPushButton::clicked, this, [this, indice] {
        if (acciones_.editarMovimiento && indice < filasMovimiento_.size())
            acciones_.editarMovimiento(filasMovimiento_[indice].movimiento);
    });
    return f;
}

// The list holds positions that totales.en() turns into movements. Rows show the first ones in the
// order given; no sorting is done here.
void ErpDashboardTab::refrescarMovimientos(const ErpTotalesPeriodo& totales, const QList<qsizetype>& movimientos) {
    if (movimientos.isEmpty()) {
        // The pointer is cleared along with the label, so the next list with movements creates a
        // new title at the top.
        if (tituloRecientes_) retirar(tituloRecientes_);
        tituloRecientes_ = nullptr;
    } else if (!tituloRecientes_) {
        tituloRecientes_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate50), 15, QFont::Bold,
                                            movimientos_->parentWidget());
        tituloRecientes_->setObjectName(u"tituloRecientes"_s);
        movimientos_->insertWidget(0, tituloRecientes_);
    }
    if (tituloRecientes_)
        tituloRecientes_->setText(u"Movimientos Recientes ("_s + QString::number(movimientos.size()) + u")"_s);

    // With 15 rows on screen and 9 movements in the next refresh, the last 6 rows are retired and
    // the first 9 rewritten.
    const qsizetype n = std::min<qsizetype>(kRecientes, movimientos.size());
    while (filasMovimiento_.size() > n) retirar(filasMovimiento_.takeLast().boton);
    while (filasMovimiento_.size() < n) {
        filasMovimiento_.append(nuevaFilaMovimiento(int(filasMovimiento_.size())));
        movimientos_->addWidget(filasMovimiento_.last().boton);
    }
    // Covers the provider's whole category list, not just principal ones, so a movement filed
    // under a subcategory still finds its name and icon. For a repeated id the first category
    // wins.
    QHash<QString, const ErpCategoria*> porId;
    for (const ErpCategoria& c : erp_.categorias())
        if (!porId.contains(c.idCategoriaErp)) porId.insert(c.idCategoriaErp, &c);
    for (qsizetype i = 0; i < n; ++i) {
        FilaMovimiento& f = filasMovimiento_[i];
        const ErpTransaccion& m = totales.en(movimientos[i]);
        // The row keeps its own copy, which the click handler passes on for editing.
        f.movimiento = m;
        // Stays null when the movement has no category or its id is not in the list. The row then
        // falls back to a dollar glyph, the colour parsed from an empty string and the plain word
        // for its kind.
        const ErpCategoria* g = m.idCategoriaErp ? porId.value(*m.idCategoriaErp) : nullptr;
        const QString icono = g ? ErpIconHelper::getIcon(g->icono).texto() : AppGlyphs::circleDollar();
        const QColor color = ErpIconHelper::parseColor(g ? g->color : QString());
        f.icono->setSimbolo(icono);
        f.icono->setColor(color);
        f.icono->setDisco(QColor(color.red(), color.green(), color.blue(), 45), 38);
        f.nombre->setText(g ? g->nombre : (m.esGasto() ? u"Gasto"_s : u"Ingreso"_s));
        f.fecha->setText(AppLocale::locale().toString(m.fecha, u"dd MMM, HH:mm"_s));
        const bool prorrateo = m.tipoAsignacion == u"prorrateo"_s;
        // Rows are reused, so the tag must be added or removed each time: a row that showed
        // "Matriz" may now hold an ordinary movement. A prorated movement that is also a matrix is
        // tagged "Prorrateo".
        if (prorrateo || m.esMatriz()) {
            if (!f.etiqueta) {
                f.etiqueta = etiqueta(QString(), 10, QFont::Bold, AppPalette::kAmber500, f.boton);
                f.etiqueta->setFondo(0.18, 6);
                // Position 1 lies between the date and the stretch, which keeps the tag next to
                // the date.
                f.detalle->insertWidget(1, f.etiqueta);
            }
            f.etiqueta->setText(prorrateo ? u"Prorrateo"_s : u"Matriz"_s);
            f.etiqueta->setColor(QColor::fromRgba(prorrateo ? AppTheme::kBrightBlue : AppPalette::kAmber500));
        } else if (f.etiqueta) {
            retirar(f.etiqueta);
            f.etiqueta = nullptr;
        }
        // Sign and colour follow the movement's own kind, not the type of the tab.
        f.monto->setText((m.esGasto() ? u"-"_s : u"+"_s) + Formato::dinero(m.monto));
        f.monto->setColor(QColor::fromRgba(m.esGasto() ? AppPalette::kRed500 : AppPalette::kEmerald500));
    }
}
