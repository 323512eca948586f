#include "presentation/screens/erp/categorias/erp_categoria_detalle_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/widgets/erp_estilo.h"
#include "presentation/screens/erp/widgets/erp_fecha_sub_bar.h"
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/erp_detalle_categoria.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/bottom_sheet.h"

using namespace Qt::StringLiterals;

namespace {


// A day header or a movement of the list; the item view draws their texts.
constexpr int kRolMovimiento = Qt::UserRole + 1;

}  // namespace

ErpCategoriaDetalleScreen::ErpCategoriaDetalleScreen(AppContainer& c, ErpCategoria categoria, QWidget* parent)
    : QWidget(parent), c_(c), erp_(c.get<ErpProvider>()), categoria_(std::move(categoria)) {
    setObjectName(u"ErpCategoriaDetalleScreen"_s);
    ErpEstilo::fondo(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new QWidget(this);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    QPushButton* atras = ErpEstilo::botonIcono(ErpEstilo::kChevronIzquierda, u"Volver"_s, barra);
    fila->addWidget(atras);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    titulos->addWidget(ErpEstilo::texto(categoria_.nombre.toUpper(), 15, QFont::Bold, AppPalette::kSlate50, barra));
    total_ = ErpEstilo::texto(QString(), 13, QFont::DemiBold, ErpIconHelper::parseColor(categoria_.color).rgba(), barra);
    total_->setObjectName(u"totalCategoria"_s);
    titulos->addWidget(total_);
    fila->addLayout(titulos, 1);
    lupa_ = ErpEstilo::botonIcono(ErpEstilo::kBuscar, u"Buscar"_s, barra);
    fila->addWidget(lupa_);
    QPushButton* exportar = ErpEstilo::botonIcono(ErpEstilo::kReporte, u"Exportar Reporte"_s, barra);
    fila->addWidget(exportar);
    raiz->addWidget(barra);
    connect(atras, &QPushButton::clicked, this, [this] { Navigator::navigatorKey()->popPage(this); });
    connect(lupa_, &QPushButton::clicked, this, &ErpCategoriaDetalleScreen::alternarBusqueda);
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
    cuenta_->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @panelRaised; color: @slate100; border: none; border-radius: 14px; padding: 6px 12px; font-weight: 600; }"_s));
    cuentaFila->addWidget(cuenta_);
    cuentaFila->addStretch();
    QPushButton* periodo = ErpEstilo::botonIcono(ErpEstilo::kCalendario, u"Cambiar periodo"_s, columna_);
    cuentaFila->addWidget(periodo);
    col->addLayout(cuentaFila);
    connect(cuenta_, &QPushButton::clicked, this, [this] { (void)ModalSelectorGrupo::show(this, erp_); });
    connect(periodo, &QPushButton::clicked, this, [this] { (void)abrirSelectorPeriodo(); });
    col->addWidget(new ErpFechaSubBar(erp_, columna_));

    filaChips_ = new QWidget(columna_);
    chipsLayout_ = new QHBoxLayout(filaChips_);
    chipsLayout_->setContentsMargins(0, 0, 0, 0);
    chipsLayout_->setSpacing(AppTheme::kSpaceS);
    auto* desplazar = new QScrollArea(columna_);
    desplazar->setWidget(filaChips_);
    desplazar->setWidgetResizable(true);
    desplazar->setFrameShape(QFrame::NoFrame);
    desplazar->setFixedHeight(44);
    desplazar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazar->setStyleSheet(AppPalette::hoja(u"QScrollArea, QScrollArea > QWidget > QWidget { background: @panel; }"_s));
    desplazar->setObjectName(u"filaSubcategorias"_s);
    col->addWidget(desplazar);

    busqueda_ = new QLineEdit(columna_);
    busqueda_->setObjectName(u"busquedaDetalle"_s);
    busqueda_->setPlaceholderText(u"Buscar por comentario o etiqueta..."_s);
    busqueda_->setStyleSheet(AppPalette::hoja(u"QLineEdit { background: @panelRaised; color: @slate50; border: 1px solid @slate700; border-radius: 12px; padding: 8px 12px; }"_s));
    busqueda_->hide();
    col->addWidget(busqueda_);
    connect(busqueda_, &QLineEdit::textChanged, this, &ErpCategoriaDetalleScreen::buscar);

    lista_ = new QListWidget(columna_);
    lista_->setObjectName(u"listaDetalle"_s);
    lista_->setUniformItemSizes(false);
    lista_->setWordWrap(true);
    lista_->setStyleSheet(AppPalette::hoja(u"QListWidget { background: @panel; border: none; color: @slate50; }"
                                           "QListWidget::item { padding: 8px; margin: 2px 0; border-radius: 12px; }"
                                           "QListWidget::item:hover { background: @slate700; }"_s));
    lista_->verticalScrollBar()->setStyleSheet(AppTheme::barraDesplazamientoDelgada());
    col->addWidget(lista_, 1);
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(kRolMovimiento).toString();
        for (const ErpTransaccion& t : listados_)
            if (!id.isEmpty() && t.idTransaccion == id)
                Navigator::navigatorKey()->push(new ErpTransaccionScreen(c_, t.tipo, t.idGrupo, t.idCategoriaErp, t));
    });
    vacio_ = ErpEstilo::texto(u"Sin transacciones en "_s + categoria_.nombre + u"\nPresiona (+) para registrar un nuevo movimiento"_s,
                              14, QFont::Normal, AppPalette::kSlate400, columna_);
    vacio_->setObjectName(u"vacioDetalle"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    col->addWidget(vacio_, 1);
    centro->addWidget(columna_, 1);
    raiz->addLayout(centro, 1);

    anadir_ = new QPushButton(ErpIcono{ErpEstilo::kMas}.texto(), this);
    anadir_->setToolTip(u"Añadir nuevo gasto o ingreso"_s);
    anadir_->setFixedSize(56, 56);
    anadir_->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @brightBlue; color: white; border: none; border-radius: 28px; %1 }"_s
                                                .arg(ErpEstilo::hojaGlifo(24))));
    connect(anadir_, &QPushButton::clicked, this, [this] {
        Navigator::navigatorKey()->push(
            new ErpTransaccionScreen(c_, categoria_.tipo, erp_.idGrupoSeleccionado(), categoria_.idCategoriaErp));
    });

    connect(&erp_, &ErpProvider::changed, this, &ErpCategoriaDetalleScreen::refrescar);
    refrescar();
}

void ErpCategoriaDetalleScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    columna_->setMaximumWidth(Breakpoints::isWide(width()) ? 600 : QWIDGETSIZE_MAX);
    anadir_->move((width() - anadir_->width()) / 2, height() - anadir_->height() - AppTheme::kSpaceL);
    anadir_->raise();
}

QString ErpCategoriaDetalleScreen::totalMostrado() const { return total_->text(); }

void ErpCategoriaDetalleScreen::alternarBusqueda() {
    mostrarBusqueda_ = !mostrarBusqueda_;
    lupa_->setText(ErpIcono{mostrarBusqueda_ ? ErpEstilo::kCerrar : ErpEstilo::kBuscar}.texto());
    busqueda_->setVisible(mostrarBusqueda_);
    if (mostrarBusqueda_) busqueda_->setFocus();
    else busqueda_->clear();
    refrescar();
}

void ErpCategoriaDetalleScreen::buscar(const QString& texto) {
    texto_ = texto.trimmed();
    refrescar();
}

void ErpCategoriaDetalleScreen::elegirSubcategoria(const std::optional<QString>& id) {
    idSub_ = id == idSub_ ? std::nullopt : id;
    refrescar();
}

void ErpCategoriaDetalleScreen::refrescar() {
    listados_ = ErpDetalleCategoria::filtrar(erp_, categoria_.idCategoriaErp, idSub_, texto_);
    total_->setText(ErpDetalleCategoria::totalTitulo(listados_));
    const QString grupo = erp_.nombreGrupoActivo();
    cuenta_->setText(grupo == u"Total"_s ? u"Todas las cuentas ▾"_s : grupo + u" ▾"_s);

    for (QPushButton* b : chips_) {
        b->hide();
        b->setParent(nullptr);
        b->deleteLater();
    }
    chips_.clear();
    const QList<ErpCategoria> subs = erp_.subcategoriasDe(categoria_.idCategoriaErp);
    findChild<QWidget*>(u"filaSubcategorias"_s)->setVisible(!subs.isEmpty());
    auto chip = [this](const QString& texto, bool sel, const QColor& color, std::optional<QString> id) {
        auto* b = new QPushButton(texto, filaChips_);
        b->setObjectName(u"chipSubcategoria"_s);
        b->setCheckable(true);
        b->setChecked(sel);
        b->setStyleSheet(u"QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 16px; padding: 6px 12px; font-weight: %4; }"_s
                             .arg(sel ? AppTheme::css(color) : AppTheme::css(QColor::fromRgba(AppTheme::kPanelRaised)),
                                  sel ? u"white"_s : AppTheme::css(QColor::fromRgba(AppPalette::kSlate300)),
                                  AppTheme::css(sel ? color : QColor::fromRgba(AppPalette::kSlate700)), sel ? u"700"_s : u"500"_s));
        connect(b, &QPushButton::clicked, this, [this, id] { id ? elegirSubcategoria(id) : elegirSubcategoria(idSub_); });
        chipsLayout_->addWidget(b);
        chips_.append(b);
    };
    if (!subs.isEmpty()) {
        chip(u"Todas ("_s + QString::number(listados_.size()) + u")"_s, !idSub_, QColor::fromRgba(ErpEstilo::acento()), std::nullopt);
        for (const ErpCategoria& s : subs)
            chip(s.nombre, idSub_ == s.idCategoriaErp, ErpIconHelper::parseColor(s.color), s.idCategoriaErp);
        chipsLayout_->addStretch();
    }

    lista_->clear();
    for (const auto& [dia, movimientos] : ErpDetalleCategoria::agruparPorFecha(listados_)) {
        auto* cab = new QListWidgetItem(dia, lista_);
        cab->setFlags(Qt::ItemIsEnabled);
        cab->setForeground(QColor::fromRgba(AppPalette::kSlate400));
        QFont f = lista_->font();
        f.setBold(true);
        cab->setFont(f);
        for (const ErpTransaccion& t : movimientos) {
            QString texto = categoria_.nombre + u"    "_s + ErpDetalleCategoria::totalTitulo({t}).trimmed().remove(u" MXN"_s);
            if (!t.etiquetas.isEmpty()) texto += u"\n#"_s + t.etiquetas.join(u"  #"_s);
            if (t.descripcion && !t.descripcion->isEmpty()) texto += u"\n"_s + t.descripcion->left(120);
            auto* item = new QListWidgetItem(texto, lista_);
            item->setData(kRolMovimiento, t.idTransaccion);
            item->setBackground(QColor::fromRgba(AppTheme::kPanelRaised));
        }
    }
    lista_->setVisible(!listados_.isEmpty());
    vacio_->setVisible(listados_.isEmpty());
}

QCoro::Task<> ErpCategoriaDetalleScreen::abrirSelectorPeriodo() {
    QPointer<ErpCategoriaDetalleScreen> self(this);
    auto* hoja = new BottomSheet;
    hoja->setObjectName(u"periodoDetalle"_s);
    auto* col = new QVBoxLayout(hoja);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->addWidget(ErpEstilo::texto(u"Periodo de Tiempo"_s, 16, QFont::Bold, AppPalette::kSlate50, hoja));
    const QList<std::pair<QString, ErpPeriodoFiltro>> opciones{
        {u"Día de Hoy"_s, ErpPeriodoFiltro::dia},
        {u"Esta Semana"_s, ErpPeriodoFiltro::semana},
        {u"Este Mes (Matriz 4x3)"_s, ErpPeriodoFiltro::mes},
        {u"Este Año"_s, ErpPeriodoFiltro::anio},
        {u"Período Personalizado / Todos"_s, ErpPeriodoFiltro::periodo},
    };
    const ErpPeriodoFiltro actual = erp_.state().filtroPeriodo;
    for (int i = 0; i < opciones.size(); ++i) {
        auto* b = new QPushButton(opciones[i].first + (opciones[i].second == actual ? u"  ✓"_s : QString()), hoja);
        b->setAccessibleName(opciones[i].first);
        b->setMinimumHeight(44);
        b->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @panelRaised; color: @slate100; border: none; border-radius: 12px; text-align: left; padding: 0 14px; }"_s));
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, i] { hoja->done(i + 1); });
        col->addWidget(b);
    }
    hoja->setStyleSheet(AppPalette::hoja(u"#periodoDetalle { background: @panel; }"_s));
    const int codigo = co_await Navigator::navigatorKey()->showSheet(hoja);
    if (!self || codigo < 1) co_return;
    switch (opciones[codigo - 1].second) {
    case ErpPeriodoFiltro::dia: erp_.setFiltroPeriodo(ErpPeriodoFiltro::dia); break;
    case ErpPeriodoFiltro::semana: co_await ModalFiltroSemana::show(this, erp_); break;
    case ErpPeriodoFiltro::mes: co_await ModalFiltroMes::show(this, erp_); break;
    case ErpPeriodoFiltro::anio: erp_.setFiltroPeriodo(ErpPeriodoFiltro::anio); break;
    case ErpPeriodoFiltro::periodo: co_await ModalFiltroPeriodo::show(this, erp_); break;
    }
}
