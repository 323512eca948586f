/*
 * Lists one category's transactions by day, under its total, with filters by subcategory, text,
 * account and period. The subcategory and the text are kept here in idSub_ and texto_; the account
 * and the period belong to the shared ErpProvider. Whichever changes, refrescar() computes
 * listados_ afresh and rebuilds the total, the chips and the cards from it, so no widget is
 * patched in place. The sheets for account and period are coroutines that write to the provider,
 * whose changed signal leads back to refrescar(). Cards and the add button push the transaction
 * screen.
 */
#include "presentation/screens/erp/categorias/erp_categoria_detalle_screen.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QTextLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/widgets/erp_fecha_sub_bar.h"
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/erp_detalle_categoria.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/adaptive_content.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/flow_layout.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// The whole text a description label shortens to its width.
constexpr char kDescripcionCompleta[] = "descripcionCompleta";

// The text on at most two lines of this width, the second cut with an ellipsis.
QString dosLineas(const QString& texto, const QFont& fuente, int ancho) {
    // Turns line breaks and runs of blanks into single spaces, so that only the width decides
    // where the text is cut.
    const QString plano = texto.simplified();
    // A label not yet laid out has no usable width; the text stays whole until a later resize.
    if (ancho <= 0) return plano;
    QTextLayout layout(plano, fuente);
    layout.beginLayout();
    QTextLine primera = layout.createLine();
    primera.setLineWidth(ancho);
    // createLine() returns an invalid line once the text is used up, which here means that
    // everything fitted on the first.
    QTextLine segunda = layout.createLine();
    if (segunda.isValid()) segunda.setLineWidth(ancho);
    layout.endLayout();
    if (!segunda.isValid()) return plano;
    const QString arriba = plano.mid(primera.textStart(), primera.textLength()).trimmed();
    // Takes all the text from the second line's start, not just what fits there, so that
    // elidedText() has something to cut. If "uno dos" fills the first line, "tres cuatro cinco" is
    // what gets shortened.
    const QString resto = plano.mid(segunda.textStart()).trimmed();
    return arriba + u'\n' + QFontMetrics(fuente).elidedText(resto, Qt::ElideRight, ancho);
}

// A round tile with a glyph in a colour over a tint of it.
QLabel* insignia(ErpIcono icono, const QColor& color, int lado, QWidget* parent) {
    // The glyph takes half the tile's side: 20 in a tile of 40.
    auto* l = new UiIcono(icono.texto(), lado / 2, parent);
    l->setColor(color);
    // Alpha 45 of 255 gives the same colour at about 18 percent.
    l->setDisco(QColor(color.red(), color.green(), color.blue(), 45), lado);
    return l;
}

}  // namespace

// The category is taken by value and kept, so the title, icon and colour shown are those it had
// when the screen was opened.
ErpCategoriaDetalleScreen::ErpCategoriaDetalleScreen(AppContainer& c, ErpCategoria categoria, QWidget* parent)
    : QWidget(parent), c_(c), erp_(c.get<ErpProvider>()), categoria_(std::move(categoria)) {
    setObjectName(u"ErpCategoriaDetalleScreen"_s);
    UiEstilo::paginaOscura(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new QWidget(this);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    QPushButton* atras =
        new UiBotonIcono(AppGlyphs::chevronLeft(), u"Volver"_s, QColor::fromRgba(AppPalette::kSlate100), barra);
    fila->addWidget(atras);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    titulos->addWidget(
        new UiTextoColor(categoria_.nombre.toUpper(), QColor::fromRgba(AppPalette::kSlate50), 15, QFont::Bold, barra));
    // Starts empty; refrescar() fills it from the filtered list.
    total_ = new UiTextoColor(QString(), ErpIconHelper::parseColor(categoria_.color), 13, QFont::DemiBold, barra);
    total_->setObjectName(u"totalCategoria"_s);
    titulos->addWidget(total_);
    fila->addLayout(titulos, 1);
    lupa_ = new UiBotonIcono(AppGlyphs::search(), u"Buscar"_s, QColor::fromRgba(AppPalette::kSlate100), barra);
    fila->addWidget(lupa_);
    QPushButton* exportar =
        new UiBotonIcono(AppGlyphs::file(), u"Exportar Reporte"_s, QColor::fromRgba(AppPalette::kSlate100), barra);
    fila->addWidget(exportar);
    raiz->addWidget(barra);
    connect(atras, &QPushButton::clicked, this, [this] { Navigator::navigatorKey()->popPage(this); });
    connect(lupa_, &QPushButton::clicked, this, &ErpCategoriaDetalleScreen::alternarBusqueda);
    // Hands the category's id and name to the export dialog, along with the container.
    connect(exportar, &QPushButton::clicked, this, [this] {
        (void)ModalExportarReporteErp::show(this, c_, categoria_.idCategoriaErp, categoria_.nombre);
    });

    auto* centro = new QHBoxLayout;
    centro->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceM, 0);
    columna_ = new QWidget(this);
    auto* col = new QVBoxLayout(columna_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    auto* cuentaFila = new QHBoxLayout;
    cuenta_ = new QPushButton(columna_);
    cuenta_->setObjectName(u"selectorCuenta"_s);
    cuenta_->setProperty("chip", true);
    UiEstilo::compacto(cuenta_);
    {
        // The button's own text stays empty: icon, account name and arrow are children in a layout
        // inside it, which is why refrescar() has to set its width and accessible name by hand.
        auto* fila = new QHBoxLayout(cuenta_);
        fila->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceM, 0);
        fila->setSpacing(6);
        auto* icono = new UiIcono(ErpIcono{ErpIconHelper::kSelectorCuenta}.texto(), 16, cuenta_);
        icono->setColor(QColor::fromRgba(AppTheme::kBrightBlue));
        fila->addWidget(icono);
        cuentaTexto_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate100), AppTokens::kTextLabel,
                                        QFont::DemiBold, cuenta_);
        cuentaTexto_->setObjectName(u"textoCuenta"_s);
        fila->addWidget(cuentaTexto_);
        auto* flecha = new UiIcono(AppGlyphs::chevronDown(), 14, cuenta_);
        flecha->setColor(QColor::fromRgba(AppPalette::kSlate400));
        fila->addWidget(flecha);
    }
    cuenta_->setMinimumHeight(34);
    cuentaFila->addWidget(cuenta_);
    cuentaFila->addStretch();
    QPushButton* periodo = new UiBotonIcono(AppGlyphs::calendar(), u"Cambiar periodo"_s,
                                            QColor::fromRgba(AppPalette::kSlate100), columna_);
    cuentaFila->addWidget(periodo);
    col->addLayout(cuentaFila);
    connect(cuenta_, &QPushButton::clicked, this, [this] { (void)abrirFiltroCuenta(); });
    connect(periodo, &QPushButton::clicked, this, [this] { (void)abrirSelectorPeriodo(); });
    col->addWidget(new ErpFechaSubBar(erp_, columna_));

    filaChips_ = new QWidget(columna_);
    chipsLayout_ = new QHBoxLayout(filaChips_);
    chipsLayout_->setContentsMargins(0, 0, 0, 0);
    chipsLayout_->setSpacing(AppTheme::kSpaceS);
    auto* desplazar = new QScrollArea(columna_);
    desplazar->setWidget(filaChips_);
    // Lets the scroll area resize the row inside it as chips are added and removed.
    desplazar->setWidgetResizable(true);
    desplazar->setFrameShape(QFrame::NoFrame);
    desplazar->setFixedHeight(44);
    desplazar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazar->setObjectName(u"filaSubcategorias"_s);
    col->addWidget(desplazar);

    busqueda_ = new QLineEdit(columna_);
    busqueda_->setObjectName(u"busquedaDetalle"_s);
    busqueda_->setPlaceholderText(u"Buscar por comentario o etiqueta..."_s);
    busqueda_->hide();
    col->addWidget(busqueda_);
    // Filters on every keystroke; clearing the field goes the same way.
    connect(busqueda_, &QLineEdit::textChanged, this, &ErpCategoriaDetalleScreen::buscar);

    lista_ = new QScrollArea(columna_);
    lista_->setObjectName(u"listaDetalle"_s);
    lista_->setWidgetResizable(true);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(lista_->verticalScrollBar(), "thin", true);
    filas_ = new QWidget(lista_);
    filas_->setObjectName(u"filasDetalle"_s);
    filasLayout_ = new QVBoxLayout(filas_);
    filasLayout_->setContentsMargins(0, 0, 0, 88);  // room for the add button
    filasLayout_->setSpacing(AppTheme::kSpaceS);
    lista_->setWidget(filas_);
    col->addWidget(lista_, 1);
    // Shares the remaining height with lista_; refrescar() shows exactly one of the two.
    vacio_ = new UiTextoColor(
        u"Sin transacciones en "_s + categoria_.nombre + u"\nPresiona (+) para registrar un nuevo movimiento"_s,
        QColor::fromRgba(AppPalette::kSlate400), 14, QFont::Normal, columna_);
    vacio_->setObjectName(u"vacioDetalle"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    col->addWidget(vacio_, 1);
    centro->addWidget(columna_, 1);
    raiz->addLayout(centro, 1);

    // Not added to any layout, so that it floats over the list; resizeEvent() places it.
    auto* anadir = new UiBotonRedondo(AppGlyphs::plus(), u"Añadir nuevo gasto o ingreso"_s, 56, this);
    anadir->setDestacado(true);
    anadir_ = anadir;
    anadir_->setToolTip(u"Añadir nuevo gasto o ingreso"_s);
    // The group is read at the moment of the click, so the new transaction starts with the account
    // selected then.
    connect(anadir_, &QPushButton::clicked, this, [this] {
        Navigator::navigatorKey()->push(
            new ErpTransaccionScreen(c_, categoria_.tipo, erp_.idGrupoSeleccionado(), categoria_.idCategoriaErp));
    });

    // Covers changes made elsewhere too, such as a transaction saved on the screen pushed over
    // this one.
    connect(&erp_, &ErpProvider::changed, this, &ErpCategoriaDetalleScreen::refrescar);
    // Comes last because it uses nearly every widget made above.
    refrescar();
}

void ErpCategoriaDetalleScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // On a wide page the column stops at 600 pixels; QWIDGETSIZE_MAX lifts the limit again when
    // the page narrows.
    columna_->setMaximumWidth(Breakpoints::isWide(width()) ? 600 : QWIDGETSIZE_MAX);
    // Centres the button at a fixed distance from the bottom edge: one 56 wide on a page 400 wide
    // gets x = 172.
    anadir_->move((width() - anadir_->width()) / 2, height() - anadir_->height() - AppTheme::kSpaceL);
    // Keeps the button above the column, which covers the same area and would otherwise be able to
    // take its clicks.
    anadir_->raise();
}

QString ErpCategoriaDetalleScreen::totalMostrado() const { return total_->text(); }

void ErpCategoriaDetalleScreen::alternarBusqueda() {
    mostrarBusqueda_ = !mostrarBusqueda_;
    lupa_->setText(mostrarBusqueda_ ? AppGlyphs::close() : AppGlyphs::search());
    busqueda_->setVisible(mostrarBusqueda_);
    // Closing clears the field, which runs buscar() through textChanged, so a hidden search does
    // not go on filtering the list.
    if (mostrarBusqueda_) busqueda_->setFocus();
    else busqueda_->clear();
    refrescar();
}

void ErpCategoriaDetalleScreen::buscar(const QString& texto) {
    // Trimmed, so blanks alone count as no search.
    texto_ = texto.trimmed();
    refrescar();
}

void ErpCategoriaDetalleScreen::elegirSubcategoria(const std::optional<QString>& id) {
    // Choosing the selected subcategory again clears the filter, so a chip works as a toggle. The
    // "Todas" chip relies on this by passing idSub_ itself.
    idSub_ = id == idSub_ ? std::nullopt : id;
    refrescar();
}

// Rebuilds all that depends on the filters. listados_ is computed first, since the total, the
// count on the first chip, the cards and the empty message are taken from it.
void ErpCategoriaDetalleScreen::refrescar() {
    listados_ = ErpDetalleCategoria::filtrar(erp_, categoria_.idCategoriaErp, idSub_, texto_);
    total_->setText(ErpDetalleCategoria::totalTitulo(listados_));
    const QString grupo = erp_.nombreGrupoActivo();
    // The provider's name for no particular group is "Total"; the selector words it as all
    // accounts.
    cuentaTexto_->setText(grupo == u"Total"_s ? u"Todas las cuentas"_s : grupo);
    cuenta_->setAccessibleName(cuentaTexto_->text());
    // A push button's size hint ignores a layout placed inside it, so the width is taken from that
    // layout each time the account name changes.
    cuenta_->setMinimumWidth(cuenta_->layout()->sizeHint().width());

    // Usually reached from a chip's own click, so the chips cannot be deleted on the spot: the
    // running slot still uses the id captured with the connection. deleteLater() waits for the
    // event loop.
    for (QPushButton* b : chips_) {
        b->hide();
        b->setParent(nullptr);
        b->deleteLater();
    }
    chips_.clear();
    const QList<ErpCategoria> subs = erp_.subcategoriasDe(categoria_.idCategoriaErp);
    // Looked up by name because the scroll area has no member; hiding it also closes the gap it
    // would leave in a category without subcategories.
    findChild<QWidget*>(u"filaSubcategorias"_s)->setVisible(!subs.isEmpty());
    // Adds one chip and records it in chips_, from which the next refresh removes it.
    auto chip = [this](const QString& texto, bool sel, const QColor& color, std::optional<QString> id) {
        auto* b = new QPushButton(texto, filaChips_);
        b->setObjectName(u"chipSubcategoria"_s);
        b->setCheckable(true);
        b->setChecked(sel);
        b->setProperty("chip", true);
        // An invalid colour is passed for chips that are not selected, so only the chosen one gets
        // its own outline colour.
        UiEstilo::colorContorno(b, sel ? color : QColor());
        // Without an id, the current filter is passed back and elegirSubcategoria() toggles it
        // off; if none is set, it stays unset.
        connect(b, &QPushButton::clicked, this, [this, id] { id ? elegirSubcategoria(id) : elegirSubcategoria(idSub_); });
        chipsLayout_->addWidget(b);
        chips_.append(b);
    };
    if (!subs.isEmpty()) {
        chip(u"Todas ("_s + QString::number(listados_.size()) + u")"_s, !idSub_,
             QColor::fromRgba(AppTheme::kBrightBlue), std::nullopt);
        for (const ErpCategoria& s : subs)
            chip(s.nombre, idSub_ == s.idCategoriaErp, ErpIconHelper::parseColor(s.color), s.idCategoriaErp);
        chipsLayout_->addStretch();
    }

    // takeAt() hands over the layout item but not its widget, so each is disposed of separately;
    // the closing stretch is an item with no widget.
    while (QLayoutItem* item = filasLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Unparenting at once keeps discarded rows out of cabecerasDia() and tarjetas(), which
            // search the children of filas_, although deletion comes later.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // Each group becomes a day heading followed by its cards, in the order agruparPorFecha()
    // returns them.
    for (const auto& [dia, movimientos] : ErpDetalleCategoria::agruparPorFecha(listados_)) {
        QLabel* cab = new UiTextoColor(dia, QColor::fromRgba(AppPalette::kSlate400), 13, QFont::Bold, filas_);
        cab->setObjectName(u"cabeceraDia"_s);
        cab->setContentsMargins(AppTheme::kSpaceXs, AppTheme::kSpaceS, 0, 0);
        filasLayout_->addWidget(cab);
        for (const ErpTransaccion& t : movimientos) filasLayout_->addWidget(tarjeta(t, filas_));
    }
    // Takes up the spare height, so a short list stays at the top.
    filasLayout_->addStretch();
    lista_->setVisible(!listados_.isEmpty());
    vacio_->setVisible(listados_.isEmpty());
}

// Shows the period choices, then either sets the filter directly or opens a second dialog for the
// details. The list is not refreshed here; that follows from the provider's changed signal.
QCoro::Task<> ErpCategoriaDetalleScreen::abrirSelectorPeriodo() {
    // The page may be destroyed while the sheet is open, so it is checked before erp_ is used
    // again.
    QPointer<ErpCategoriaDetalleScreen> self(this);
    auto* hoja = new BottomSheet;
    hoja->setObjectName(u"periodoDetalle"_s);
    auto* col = new QVBoxLayout(hoja);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->addWidget(
        new UiTextoColor(u"Periodo de Tiempo"_s, QColor::fromRgba(AppPalette::kSlate50), 16, QFont::Bold, hoja));
    // The position in this list is also the sheet's result, so one table serves for building the
    // buttons and reading the answer.
    const QList<std::pair<QString, ErpPeriodoFiltro>> opciones{
        {u"Día de Hoy"_s, ErpPeriodoFiltro::dia},
        {u"Esta Semana"_s, ErpPeriodoFiltro::semana},
        {u"Este Mes (Matriz 4x3)"_s, ErpPeriodoFiltro::mes},
        {u"Este Año"_s, ErpPeriodoFiltro::anio},
        {u"Período Personalizado / Todos"_s, ErpPeriodoFiltro::periodo},
    };
    const ErpPeriodoFiltro actual = erp_.state().filtroPeriodo;
    for (int i = 0; i < opciones.size(); ++i) {
        auto* b = new UiBoton(opciones[i].first, UiEstilo::Variante::secondary, hoja);
        if (opciones[i].second == actual) b->setIcono(AppGlyphs::check());
        b->setAccessibleName(opciones[i].first);
        b->setMinimumHeight(44);
        // Results are shifted by one to keep 0 free for a sheet closed without a choice: "Esta
        // Semana" is at 1, returns 2 and is read back as opciones[1].
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, i] { hoja->done(i + 1); });
        col->addWidget(b);
    }
    UiEstilo::temaOscuro(hoja);
    const int codigo = co_await Navigator::navigatorKey()->showSheet(hoja);
    // Leaves the filter as it was when nothing was chosen, and keeps the index below from going
    // under 0.
    if (!self || codigo < 1) co_return;
    // Day and year need no more input; week, month and custom period get it from their own
    // dialogs, which receive the provider.
    switch (opciones[codigo - 1].second) {
    case ErpPeriodoFiltro::dia: erp_.setFiltroPeriodo(ErpPeriodoFiltro::dia); break;
    case ErpPeriodoFiltro::semana: co_await ModalFiltroSemana::show(this, erp_); break;
    case ErpPeriodoFiltro::mes: co_await ModalFiltroMes::show(this, erp_); break;
    case ErpPeriodoFiltro::anio: erp_.setFiltroPeriodo(ErpPeriodoFiltro::anio); break;
    case ErpPeriodoFiltro::periodo: co_await ModalFiltroPeriodo::show(this, erp_); break;
    }
}

// Builds a button whose content is a layout of labels, since a push button's own text could not
// hold the icon, tags, description and amount. The category's icon, colour and name come from the
// screen, not from the transaction.
QPushButton* ErpCategoriaDetalleScreen::tarjeta(const ErpTransaccion& t, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(u"tarjetaMovimiento"_s);
    b->setAccessibleName(categoria_.nombre + u" "_s + ErpDetalleCategoria::pesos(t.monto));
    b->setCursor(Qt::PointingHandCursor);
    UiEstilo::variante(b, UiEstilo::Variante::secondary);
    UiEstilo::compacto(b);
    auto* h = new QHBoxLayout(b);
    h->setSizeConstraint(QLayout::SetMinimumSize);  // the card grows with its tags and description
    h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    h->setSpacing(AppTheme::kSpaceM);
    h->addWidget(insignia(ErpIconHelper::getIcon(categoria_.icono), ErpIconHelper::parseColor(categoria_.color), 40, b),
                 0, Qt::AlignTop);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(4);
    QLabel* nombre =
        new UiTextoColor(categoria_.nombre, QColor::fromRgba(AppPalette::kSlate50), 14, QFont::DemiBold, b);
    // Ignored lets the name give way to the amount on a narrow card instead of forcing the card
    // wider.
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(nombre);
    if (!t.etiquetas.isEmpty()) {
        auto* chips = new FlowLayout(nullptr, 4, 4);
        for (const QString& e : t.etiquetas) {
            QLabel* chip = new UiChip(e, UiEstilo::Tono::neutral, b);
            chip->setObjectName(u"etiquetaMovimiento"_s);
            chips->addWidget(chip);
        }
        textos->addLayout(chips);
    }
    // A missing or blank description gets no label, so the card has no empty line.
    if (t.descripcion && !t.descripcion->trimmed().isEmpty()) {
        QLabel* desc = new UiTextoColor(t.descripcion->simplified(), QColor::fromRgba(AppPalette::kSlate400), 12,
                                        QFont::Normal, b);
        desc->setObjectName(u"descripcionMovimiento"_s);
        // Keeps the full text beside the shown one: each resize shortens from here, so a card that
        // widens again gets back the words it had lost.
        desc->setProperty(kDescripcionCompleta, *t.descripcion);
        // With the text's own width ignored, the layout alone decides the label's width.
        // Shortening the text therefore cannot change the width it was shortened for.
        desc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        desc->setToolTip(*t.descripcion);
        // The label's width is known only when it is laid out, so the shortening waits for its
        // resize event in eventFilter().
        desc->installEventFilter(this);
        textos->addWidget(desc);
    }
    h->addLayout(textos, 1);

    QLabel* monto = new UiTextoColor(ErpDetalleCategoria::pesos(t.monto),
                                     QColor::fromRgba(t.esIngreso() ? AppPalette::kEmerald500 : AppPalette::kRed500),
                                     15, QFont::Bold, b);
    monto->setObjectName(u"montoMovimiento"_s);
    monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(monto, 0, Qt::AlignRight | Qt::AlignTop);

    // The reference points into a list that lasts only while refrescar() runs, whereas the click
    // comes later, so the lambda carries its own copy.
    const ErpTransaccion copia = t;
    connect(b, &QPushButton::clicked, this, [this, copia] {
        // Passing the transaction as the last argument is what sets this call apart from the add
        // button's, which gives only type, group and category.
        Navigator::navigatorKey()->push(new ErpTransaccionScreen(c_, copia.tipo, copia.idGrupo, copia.idCategoriaErp, copia));
    });
    return b;
}

// Shortens the descriptions whenever their width changes. A resize caused by the new text's height
// repeats the same cut for the same width, so it settles.
bool ErpCategoriaDetalleScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize) {
        // The property marks the description labels; anything else passes through untouched.
        if (auto* l = qobject_cast<QLabel*>(o); l && l->property(kDescripcionCompleta).isValid())
            l->setText(dosLineas(l->property(kDescripcionCompleta).toString(), l->font(), l->width()));
    }
    // The event is not consumed, so the label still handles its own resize.
    return QWidget::eventFilter(o, e);
}

QList<QLabel*> ErpCategoriaDetalleScreen::cabecerasDia() const {
    // Searches direct children only, so labels inside the cards are not looked at.
    return filas_->findChildren<QLabel*>(u"cabeceraDia"_s, Qt::FindDirectChildrenOnly);
}

QList<QPushButton*> ErpCategoriaDetalleScreen::tarjetas() const {
    return filas_->findChildren<QPushButton*>(u"tarjetaMovimiento"_s, Qt::FindDirectChildrenOnly);
}

// Offers the consolidated view and each group, and applies the choice as soon as a row is clicked.
// Nothing of the page is used after the sheet closes, so no check that it still exists is needed
// there.
QCoro::Task<> ErpCategoriaDetalleScreen::abrirFiltroCuenta() {
    auto* hoja = new AdaptiveContent;
    hoja->setObjectName(u"filtroCuenta"_s);
    // Raised over the page, so the centred dialog stands out from the console behind it.
    UiEstilo::temaOscuro(hoja);
    auto* col = new QVBoxLayout(hoja);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceXs);
    QLabel* titulo = new UiTextoColor(u"Filtrar por Cuenta / Centro"_s, QColor::fromRgba(AppPalette::kSlate50), 17,
                                      QFont::Bold, hoja);
    titulo->setContentsMargins(0, AppTheme::kSpaceS, 0, AppTheme::kSpaceS);
    col->addWidget(titulo);

    // nullopt means that no group is selected, which marks the consolidated row; comparing it with
    // a group's id is then false for every other row.
    const std::optional<QString> seleccion = erp_.idGrupoSeleccionado();
    // Adds one row; hoja is captured by value because the click handler inside runs long after
    // this lambda has returned.
    auto fila = [this, hoja, col](const QString& nombre, QLabel* icono, bool elegida, std::optional<QString> id) {
        auto* b = new QPushButton(hoja);
        b->setObjectName(u"filaCuenta"_s);
        b->setAccessibleName(nombre);
        b->setCheckable(true);
        b->setChecked(elegida);
        b->setMinimumHeight(52);
        b->setCursor(Qt::PointingHandCursor);
        UiEstilo::variante(b, UiEstilo::Variante::text);
        UiEstilo::compacto(b);
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceXs, AppTheme::kSpaceS, AppTheme::kSpaceXs);
        h->setSpacing(AppTheme::kSpaceM);
        // The consolidated row passes no icon. A given one was made as a child of the sheet and
        // moves into its row here.
        if (icono) {
            icono->setParent(b);
            h->addWidget(icono);
        }
        h->addWidget(new UiTextoColor(nombre, QColor::fromRgba(AppPalette::kSlate50), 14,
                                      elegida ? QFont::Bold : QFont::Normal, b),
                     1);
        if (elegida)
            h->addWidget(
                new UiTextoColor(AppGlyphs::check(), QColor::fromRgba(AppTheme::kBrightBlue), AppGlyphs::font(18), b));
        // The group is set before the sheet is closed; an id of nullopt goes back to all accounts.
        // With hoja as context, the connection ends with the sheet.
        connect(b, &QPushButton::clicked, hoja, [this, hoja, id] {
            erp_.seleccionarGrupo(id);
            hoja->finish(1);
        });
        col->addWidget(b);
    };
    fila(u"Todas las Cuentas (Consolidado)"_s, nullptr, !seleccion, std::nullopt);
    col->addWidget(UiEstilo::divisor(hoja));
    for (const GrupoNegocio& g : erp_.grupos())
        fila(g.nombre, insignia(ErpIconHelper::getIcon(g.icono), ErpIconHelper::parseColor(g.color), 36, hoja),
             seleccion == g.idGrupo, g.idGrupo);
    col->addStretch();
    // The limit applies to the dialog form, which would otherwise be free to grow wider than these
    // short rows need.
    const AdaptiveOptions opciones{.dialogMaxWidth = 480};
    co_await presentAdaptive(this, hoja, opciones);
}
