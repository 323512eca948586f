#include "presentation/screens/erp/widgets/erp_dashboard_tab.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_donut_chart.h"
#include "presentation/screens/erp/widgets/erp_estilo.h"
#include "presentation/utils/erp_icon_helper.h"

#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecientes = 15;

QWidget* tarjeta(QWidget* parent) {
    auto* w = new QFrame(parent);
    w->setObjectName(u"tarjetaErp"_s);
    w->setProperty("card", true);
    return w;
}

QLabel* insignia(ErpIcono icono, const QColor& color, QWidget* parent) {
    auto* l = new UiIcono(icono.texto(), 18, parent);
    l->setColor(color);
    l->setDisco(QColor(color.red(), color.green(), color.blue(), 45), 38);
    return l;
}

QPushButton* filaBoton(QWidget* parent, const QString& nombreObjeto) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nombreObjeto);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(58);
    UiEstilo::variante(b, UiEstilo::Variante::secondary);
    UiEstilo::compacto(b);
    return b;
}

double montoDe(const ErpMontosPorCategoria& a, const QString& id) {
    for (const auto& [clave, valor] : a)
        if (clave == id) return valor;
    return 0;
}

}  // namespace

QString ErpDashboardTab::porcentaje(double monto, double total) {
    if (total <= 0) return u"0 %"_s;
    return QString::number(std::lround(monto / total * 100)) + u" %"_s;
}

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
    QLabel* contexto = ErpEstilo::texto(QString(), 13, QFont::DemiBold, AppPalette::kSlate300, resumen);
    contexto->setObjectName(u"contextoTab"_s);
    contexto->setAlignment(Qt::AlignCenter);
    rc->addWidget(contexto);
    donut_ = new ErpDonutChart(resumen);
    rc->addWidget(donut_, 0, Qt::AlignHCenter);
    col->addWidget(resumen);

    QPushButton* cartera = filaBoton(cuerpo_, u"tarjetaCartera"_s);
    auto* hc = new QHBoxLayout(cartera);
    hc->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    hc->addWidget(insignia(ErpIcono{ErpIconHelper::kCreditos}, QColor::fromRgba(ErpEstilo::gasto()), cartera));
    auto* tc = new QVBoxLayout;
    tc->setSpacing(0);
    tc->addWidget(ErpEstilo::texto(u"Cartera y Cuentas por Cobrar"_s, 14, QFont::DemiBold, AppPalette::kSlate50, cartera));
    tc->addWidget(ErpEstilo::texto(u"Control de fiados POS y préstamos a personal"_s, 12, QFont::Normal, AppPalette::kSlate400, cartera));
    hc->addLayout(tc, 1);
    hc->addWidget(ErpEstilo::glifo(ErpEstilo::kChevronDerecha, 16, AppPalette::kSlate400, cartera));
    connect(cartera, &QPushButton::clicked, this, [this] {
        if (acciones_.abrirCartera) acciones_.abrirCartera();
    });
    col->addWidget(cartera);

    auto* dinamico = new QWidget(cuerpo_);
    filas_ = new QVBoxLayout(dinamico);
    filas_->setContentsMargins(0, 0, 0, 0);
    filas_->setSpacing(AppTheme::kSpaceS);
    col->addWidget(dinamico);
    col->addStretch();
    setWidget(cuerpo_);
    refrescar();
}

void ErpDashboardTab::refrescar() {
    const bool gasto = tipo_ == u"gasto"_s;
    const double total = gasto ? erp_.totalGastosPeriodo() : erp_.totalIngresosPeriodo();
    const ErpMontosPorCategoria& montos = gasto ? erp_.montosPorCategoriaGastos() : erp_.montosPorCategoriaIngresos();
    const QList<ErpTransaccion>& movimientos = gasto ? erp_.transaccionesGastos() : erp_.transaccionesIngresos();
    QList<ErpCategoria> categorias;
    for (const ErpCategoria& c : erp_.categoriasParaContextoActivo())
        if (c.tipo == tipo_ && c.idCategoriaPadre.value_or(QString()).isEmpty()) categorias.append(c);

    const QString grupo = erp_.nombreGrupoActivo();
    cuerpo_->findChild<QLabel*>(u"contextoTab"_s)->setText(grupo == u"Total"_s ? u"Consolidado — Todos"_s : u"Cuenta: "_s + grupo);
    donut_->fromCategorias(categorias, gasto ? u"Total Egresos"_s : u"Total Ingresos"_s, montos, total);

    QWidget* dinamico = filas_->parentWidget();
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree now (a row may be the sender of the change), deleted later.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    if (categorias.isEmpty()) {
        QWidget* caja = tarjeta(dinamico);
        auto* l = new QVBoxLayout(caja);
        QLabel* t = ErpEstilo::texto(u"No hay categorías de "_s + tipo_ + u" configuradas."_s, 13, QFont::Normal,
                                     AppPalette::kSlate400, caja);
        t->setObjectName(u"sinCategorias"_s);
        t->setAlignment(Qt::AlignCenter);
        l->addWidget(t);
        filas_->addWidget(caja);
    } else {
        filas_->addWidget(ErpEstilo::texto(u"Distribución por Categorías"_s, 15, QFont::Bold, AppPalette::kSlate50, dinamico));
        for (const ErpCategoria& c : categorias) {
            const double a = montoDe(montos, c.idCategoriaErp);
            QPushButton* b = filaBoton(dinamico, u"filaCategoria"_s);
            b->setAccessibleName(c.nombre);
            auto* h = new QHBoxLayout(b);
            h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
            h->addWidget(insignia(ErpIconHelper::getIcon(c.icono), ErpIconHelper::parseColor(c.color), b));
            h->addWidget(ErpEstilo::texto(c.nombre, 14, QFont::DemiBold, AppPalette::kSlate50, b), 1);
            QLabel* pct = ErpEstilo::texto(porcentaje(a, total), 12, QFont::DemiBold, AppPalette::kSlate400, b);
            pct->setObjectName(u"porcentaje"_s);
            h->addWidget(pct);
            QLabel* monto = ErpEstilo::texto(ErpEstilo::moneda(a), 14, QFont::Bold,
                                             a > 0 ? AppPalette::kSlate50 : AppPalette::kSlate600, b);
            monto->setObjectName(u"montoCategoria"_s);
            h->addWidget(monto);
            h->addWidget(ErpEstilo::glifo(ErpEstilo::kChevronDerecha, 16, AppPalette::kSlate400, b));
            const ErpCategoria cat = c;
            connect(b, &QPushButton::clicked, this, [this, cat] {
                if (acciones_.abrirCategoria) acciones_.abrirCategoria(cat);
            });
            filas_->addWidget(b);
        }
    }
    if (!movimientos.isEmpty()) {
        QLabel* titulo = ErpEstilo::texto(u"Movimientos Recientes ("_s + QString::number(movimientos.size()) + u")"_s, 15,
                                          QFont::Bold, AppPalette::kSlate50, dinamico);
        titulo->setObjectName(u"tituloRecientes"_s);
        filas_->addWidget(titulo);
        QHash<QString, const ErpCategoria*> porId;
        for (const ErpCategoria& c : erp_.categorias())
            if (!porId.contains(c.idCategoriaErp)) porId.insert(c.idCategoriaErp, &c);
        for (qsizetype i = 0; i < std::min<qsizetype>(kRecientes, movimientos.size()); ++i) {
            const ErpTransaccion& m = movimientos[i];
            const ErpCategoria* g = m.idCategoriaErp ? porId.value(*m.idCategoriaErp) : nullptr;
            QPushButton* b = filaBoton(dinamico, u"filaMovimiento"_s);
            auto* h = new QHBoxLayout(b);
            h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
            h->addWidget(g ? insignia(ErpIconHelper::getIcon(g->icono), ErpIconHelper::parseColor(g->color), b)
                           : insignia(ErpIcono{ErpEstilo::kMovimiento}, ErpIconHelper::parseColor(QString()), b));
            auto* tv = new QVBoxLayout;
            tv->setSpacing(0);
            tv->addWidget(ErpEstilo::texto(g ? g->nombre : (m.esGasto() ? u"Gasto"_s : u"Ingreso"_s), 14, QFont::DemiBold,
                                           AppPalette::kSlate50, b));
            auto* sub = new QHBoxLayout;
            sub->setSpacing(6);
            sub->addWidget(ErpEstilo::texto(AppLocale::locale().toString(m.fecha, u"dd MMM, HH:mm"_s), 12, QFont::Normal,
                                            AppPalette::kSlate400, b));
            if (m.tipoAsignacion == u"prorrateo"_s || m.esMatriz()) {
                const bool prorrateo = m.tipoAsignacion == u"prorrateo"_s;
                const QRgb c = prorrateo ? ErpEstilo::acento() : AppPalette::kAmber500;
                auto* etiqueta = new UiTextoColor(prorrateo ? u"Prorrateo"_s : u"Matriz"_s, QColor::fromRgba(c), b);
                UiEstilo::fuente(etiqueta, 10, QFont::Bold);
                etiqueta->setFondo(0.18, 6);
                sub->addWidget(etiqueta);
            }
            sub->addStretch();
            tv->addLayout(sub);
            h->addLayout(tv, 1);
            QLabel* monto = ErpEstilo::texto((m.esGasto() ? u"-"_s : u"+"_s) + ErpEstilo::moneda(m.monto), 14, QFont::Bold,
                                             m.esGasto() ? ErpEstilo::gasto() : ErpEstilo::ingreso(), b);
            monto->setObjectName(u"montoMovimiento"_s);
            h->addWidget(monto);
            const ErpTransaccion copia = m;
            connect(b, &QPushButton::clicked, this, [this, copia] {
                if (acciones_.editarMovimiento) acciones_.editarMovimiento(copia);
            });
            filas_->addWidget(b);
        }
    }
}
