/*
 * Shows a menu of three export options and, once it has closed, runs the chosen one. The
 * constructor filters the provider's transactions into its own list and builds one button per
 * option; a click ends the menu with that option's code. show() copies the rows, the account name
 * and the finished ticket text out of the menu before awaiting it, because the actions run when
 * the menu may no longer exist. The CSV action works from the rows, while the ticket and summary
 * actions share the same text.
 */
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/erp/widgets/dialogo_ticket_erp.h"
#include "presentation/widgets/floating_messages.h"

#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

ModalExportarReporteErp::ModalExportarReporteErp(AppContainer& c, std::optional<QString> idCategoriaFiltro,
                                                 std::optional<QString> nombreCategoriaFiltro, QWidget* parent)
    : AdaptiveContent(parent), c_(c) {
    setObjectName(u"ModalExportarReporteErp"_s);
    UiEstilo::paginaOscura(this);
    const ErpProvider& erp = c_.get<ErpProvider>();
    // Starts from the rows the provider's current filters let through. Without a category id they
    // are all kept; with one, only the rows carrying that id. The list is a copy, so it stays as
    // it was when the menu opened.
    for (const ErpTransaccion& t : erp.transaccionesFiltradas())
        if (!idCategoriaFiltro || t.idCategoriaErp == idCategoriaFiltro) filas_.append(t);
    // A category name, when given, takes the place of the active group's name in the header, the
    // ticket and the CSV call. It is independent of the id, so pass both together or a filtered
    // export is labelled with the group's name.
    cuenta_ = nombreCategoriaFiltro.value_or(erp.nombreGrupoActivo());
    periodo_ = erp.etiquetaRangoActivo();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);
    auto* asa = new QFrame(this);
    asa->setProperty("sheetHandle", true);
    asa->setFixedSize(40, 4);
    col->addWidget(asa, 0, Qt::AlignHCenter);
    auto* cab = new QHBoxLayout;
    cab->addWidget(
        new UiTextoColor(AppGlyphs::file(), QColor::fromRgba(AppTheme::kBrightBlue), AppGlyphs::font(22), this));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(
        new UiTextoColor(u"Exportar Reporte ERP"_s, QColor::fromRgba(AppPalette::kSlate50), 17, QFont::Bold, this));
    // encabezado() reads filas_, cuenta_ and periodo_, so all three must be filled before this
    // label is built.
    QLabel* linea = new UiTextoColor(encabezado(), QColor::fromRgba(AppPalette::kSlate400), 12, QFont::Normal, this);
    linea->setObjectName(u"encabezadoExportar"_s);
    textos->addWidget(linea);
    cab->addLayout(textos, 1);
    col->addLayout(cab);
    struct Opcion {
        int accion;
        QString icono;
        QRgb color;
        QString titulo, subtitulo;
    };
    const QList<Opcion> lista{
        {kCsv, AppGlyphs::spreadsheet(), AppPalette::kEmerald500, u"Descargar / Compartir Excel (CSV)"_s,
         u"Archivo compatible con Excel, Sheets y tablas dinámicas"_s},
        {kTicket, AppGlyphs::printer(), AppTheme::kBrightBlue, u"Ver / Imprimir Ticket Térmico POS"_s,
         u"Formato físico compacto para impresora de tickets de 58/80mm"_s},
        {kResumen, AppGlyphs::copy(), AppPalette::kAmber500, u"Copiar Resumen de Texto"_s,
         u"Copia los totales y balance para compartir por WhatsApp o notas"_s},
    };
    for (const Opcion& o : lista) {
        auto* b = new QPushButton(this);
        b->setObjectName(u"opcionExportar"_s);
        // The button has no text of its own, only child labels, so screen readers need the title
        // set here.
        b->setAccessibleName(o.titulo);
        // QPushButton computes its size hint from its own text and icon and not from a layout
        // placed inside it, so the height has to be given explicitly.
        b->setMinimumHeight(64);
        UiEstilo::variante(b, UiEstilo::Variante::secondary);
        UiEstilo::compacto(b);
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
        auto* ic = new UiIcono(o.icono, 20, b);
        ic->setColor(QColor::fromRgba(o.color));
        ic->setDisco(AppTheme::withAlpha(o.color, 0.18), 40);
        h->addWidget(ic);
        auto* tv = new QVBoxLayout;
        tv->setSpacing(0);
        tv->addWidget(new UiTextoColor(o.titulo, QColor::fromRgba(AppPalette::kSlate50), 14, QFont::Bold, b));
        QLabel* sub = new UiTextoColor(o.subtitulo, QColor::fromRgba(AppPalette::kSlate400), 12, QFont::Normal, b);
        sub->setWordWrap(true);
        tv->addWidget(sub);
        h->addLayout(tv, 1);
        h->addWidget(new UiTextoColor(AppGlyphs::chevronRight(), QColor::fromRgba(AppPalette::kSlate400),
                                      AppGlyphs::font(16), b));
        // Copied by value because the click comes long after the local option list is gone; a
        // captured reference would dangle.
        const int accion = o.accion;
        connect(b, &QPushButton::clicked, this, [this, accion] {
            Haptics::medium();
            finish(accion);
        });
        // The buttons share one object name, so this property is what tells them apart in
        // opcion().
        b->setProperty("accion", accion);
        opciones_.append(b);
        col->addWidget(b);
    }
}

// Searches the buttons by their "accion" property. An unknown code, such as 4, gives nullptr, so
// callers must check.
QPushButton* ModalExportarReporteErp::opcion(int accion) const {
    for (QPushButton* b : opciones_)
        if (b->property("accion").toInt() == accion) return b;
    return nullptr;
}

// For an account "Casa", a period "Marzo" and 12 rows the result is "Casa • Marzo (12 reg.)".
QString ModalExportarReporteErp::encabezado() const {
    return cuenta_ + u" • "_s + periodo_ + u" ("_s + QString::number(filas_.size()) + u" reg.)"_s;
}

// The amounts are the provider's own aggregates and not sums over filas_, while the account and
// period labels were stored by the constructor. Call it while the provider is still on the period
// the menu was opened with, or labels and amounts will disagree.
ErpTicketDatos ModalExportarReporteErp::datosTicket() const {
    const ErpProvider& erp = c_.get<ErpProvider>();
    const std::optional<Negocio>& negocio = c_.get<NegocioProvider>().negocio();
    // The values are positional, so their order has to follow ErpTicketDatos.
    return {erp.categorias(),
            erp.montosPorCategoriaGastos(),
            erp.montosPorCategoriaIngresos(),
            cuenta_,
            negocio ? negocio->nombre : u"Mi Negocio"_s,
            erp.balanceNetoPeriodo(),
            erp.totalGastosPeriodo(),
            erp.totalIngresosPeriodo(),
            periodo_};
}

// The rows and the account name are taken by value so that the coroutine keeps its own copies
// while suspended; the container is a reference and must outlive the export. The period label is
// read from the provider at this point.
QCoro::Task<> ModalExportarReporteErp::exportarCsv(AppContainer& c, QList<ErpTransaccion> filas, QString cuenta) {
    FloatingMessages::info(u"Generando archivo CSV..."_s, 1000);
    const ErpProvider& erp = c.get<ErpProvider>();
    const std::optional<QString> ruta = co_await ErpReporteService::instance().exportarYCompartirCsv(
        erp.categorias(), erp.grupos(), cuenta, erp.etiquetaRangoActivo(), std::move(filas));
    // An empty result is reported as a failure; on success nothing further is shown here.
    if (!ruta) FloatingMessages::error(u"No fue posible exportar el reporte."_s, 4000);
}

// A null `pantalla` is accepted: the dialog is then created without a parent. Otherwise it is
// parented to the top-level window, not to the screen widget itself.
QCoro::Task<> ModalExportarReporteErp::verTicket(QWidget* pantalla, AppContainer& c, QString ticket) {
    auto* d = new DialogoTicketErp(c, std::move(ticket), pantalla ? pantalla->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(d);
}

QCoro::Task<> ModalExportarReporteErp::copiarResumen(QString ticket) {
    co_await ErpReporteService::instance().copiarResumenAlPortapapeles(std::move(ticket));
    FloatingMessages::success(u"Resumen copiado al portapapeles."_s, 4000);
}

QCoro::Task<> ModalExportarReporteErp::show(QWidget* context, AppContainer& c, std::optional<QString> idCategoriaFiltro,
                                            std::optional<QString> nombreCategoriaFiltro) {
    auto* body = new ModalExportarReporteErp(c, std::move(idCategoriaFiltro), std::move(nombreCategoriaFiltro));
    // Read before the menu goes: it is deleted once it closes.
    const QList<ErpTransaccion> filas = body->filas();
    const QString cuenta = body->cuenta();
    // Rendered before the menu opens, whichever option is chosen later, so the ticket and the
    // copied summary carry the time of opening.
    const QString ticket = ErpReporteService::instance().generarTicketTermicoTexto(body->datosTicket(), Clock::now());
    // The screen may be destroyed while the menu is awaited. The QPointer then turns null, which
    // verTicket() handles, where a raw pointer would dangle.
    QPointer<QWidget> ctx(context);
    const AdaptiveOptions opciones{.dialogMaxWidth = 460};
    const int accion = co_await presentAdaptive(context, body, opciones);
    // A code that matches none of the three options runs nothing.
    if (accion == kCsv) co_await exportarCsv(c, filas, cuenta);
    else if (accion == kTicket) co_await verTicket(ctx, c, ticket);
    else if (accion == kResumen) co_await copiarResumen(ticket);
}
