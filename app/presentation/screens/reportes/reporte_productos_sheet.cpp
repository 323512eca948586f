/*
 * Shows product sales for a date range, splits the total between a partner and the business, and
 * prints, previews or shares the result. The filters (dates, categories, exclusions, partner) live
 * in the sheet, while the rows, loading flag, error and percentage live in DashboardProvider. A
 * filter change stores the new values, redraws and starts a query; the provider's changed signal
 * then redraws again with what arrived. Each redraw replaces the whole content, so no widget
 * inside it may be kept from one to the next. The coroutines watch the sheet through a QPointer,
 * since it can be closed while they wait.
 */
#include "presentation/screens/reportes/reporte_productos_sheet.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "data/services/reporte_pdf_service.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/providers/reportes/socios_provider.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/caja/dialogo_imprimir_informe.h"
#include "presentation/widgets/aviso_archivo_guardado.h"
#include "presentation/screens/caja/dialogo_rango_fechas_cortes.h"
#include "presentation/screens/reportes/selector_filtro_dialog.h"
#include "presentation/screens/reportes/socio_calculator_card.h"
#include "presentation/screens/reportes/socio_form_dialog.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

// Key and label of each quick range, in chip order. The key goes to rangoRapido and into the
// chip's object name. The fifth value filtroRapido_ can take, "custom", is not here because the
// date dialog sets it.
const QList<std::pair<QString, QString>> kRapidos{
    {u"hoy"_s, u"Hoy"_s}, {u"ayer"_s, u"Ayer"_s}, {u"semana"_s, u"Esta Semana"_s}, {u"mes"_s, u"Este Mes"_s}};

// One line by default; a caller whose text may be long turns wrapping on again, as the subtitle in
// render does.
QLabel* texto(const QString& t, UiEstilo::Rol rol, QWidget* parent) {
    auto* l = new UiTexto(t, rol, parent);
    l->setWordWrap(false);
    return l;
}

// Bold at a size, in the text's colour.
QLabel* cifra(const QString& t, int px, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    UiEstilo::fuente(l, px, QFont::ExtraBold);
    return l;
}

// Decides whether a quantity is shown without decimals. The tolerance absorbs the residue of
// adding fractions: 2.9999999999 is 1e-10 away from 3 and counts as whole, while 2.5 does not.
bool entero(double v) { return std::abs(v - std::round(v)) < 1e-9; }

// One row card per product, painted: the lists can be long.
class FilaReporteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height of 64 has to agree with the figure construirContenido multiplies by the number of
    // rows; if they differ, the list is cut short or leaves a gap.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 64}; }
    // Reads the name from DisplayRole, the quantity badge from UserRole + 1, the grey detail line
    // from + 2 and the amount from + 3, as construirContenido fills them. Badge and amount are
    // measured first and never shortened; the name and detail share the width left between them
    // and are elided.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // Trimming 3 above and below leaves a card 58 high in a row of 64, with a gap of 6 between
        // neighbours.
        const QRectF r = QRectF(o.rect).adjusted(0, 3, 0, -3);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(AppPalette::kSlate200), 1));
        p->setBrush(QColor(AppPalette::kWhite));
        p->drawRoundedRect(r, 10, 10);
        const QString badge = i.data(Qt::UserRole + 1).toString();
        QFont f = o.font;
        f.setBold(true);
        f.setPixelSize(12);
        p->setFont(f);
        // Short quantities share a width of 40, so the names beside them line up. A text 50 wide
        // gives 50 + 14 = 64 and pushes its name to the right.
        const double anchoBadge = std::max(40.0, QFontMetricsF(f).horizontalAdvance(badge) + 14);
        const QRectF caja(r.left() + 10, r.center().y() - 15, anchoBadge, 30);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(AppPalette::kIndigo50));
        p->drawRoundedRect(caja, 8, 8);
        p->setPen(QColor(AppTheme::kPrimaryBlue));
        p->drawText(caja, Qt::AlignCenter, badge);
        const QString total = i.data(Qt::UserRole + 3).toString();
        f.setPixelSize(14);
        p->setFont(f);
        const double anchoTotal = QFontMetricsF(f).horizontalAdvance(total) + 8;
        p->setPen(QColor(AppPalette::kGray900));
        p->drawText(QRectF(r.right() - 12 - anchoTotal, r.top(), anchoTotal, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                    total);
        // For a card from 0 to 600 with a badge of 40 and anchoTotal 78, x is 50 + 10 = 60 and w
        // is 600 - 12 - 78 - 8 - 60 = 442.
        const double x = caja.right() + 10, w = r.right() - 12 - anchoTotal - 8 - x;
        f.setPixelSize(13);
        p->setFont(f);
        p->drawText(QRectF(x, r.top() + 10, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(f).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, w));
        f.setBold(false);
        f.setPixelSize(11);
        p->setFont(f);
        p->setPen(QColor(AppPalette::kGray500));
        p->drawText(QRectF(x, r.top() + 30, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(f).elidedText(i.data(Qt::UserRole + 2).toString(), Qt::ElideRight, w));
        // The view uses the same painter for the next row, so the font, pen, brush and render hint
        // must go back to what they were.
        p->restore();
    }
};

}  // namespace

// The dashboard and partner providers are required and used without a test. The other three are
// optional, and the rest of the class checks each pointer before using it. The sheet borrows them,
// so the providers must outlive it.
ReporteProductosSheet::Servicios ReporteProductosSheet::serviciosDe(AppContainer& c) {
    Servicios s;
    s.tablero = &c.get<DashboardProvider>();
    s.socios = &c.get<SociosProvider>();
    if (c.has<NegocioProvider>()) s.negocio = &c.get<NegocioProvider>();
    if (c.has<CatalogoProvider>()) s.catalogo = &c.get<CatalogoProvider>();
    if (c.has<PrintersProvider>()) s.impresoras = &c.get<PrintersProvider>();
    return s;
}

// Finishes when presentAdaptive does, so a caller that awaits it resumes once the presentation is
// over.
QCoro::Task<> ReporteProductosSheet::show(QWidget* context, Servicios servicios) {
    auto* hoja = new ReporteProductosSheet(servicios);
    const QWidget* ventana = context ? context->window() : nullptr;
    // A wide layout gets a minimum size so that the dialog does not shrink around a short report.
    // In a window of 1280 x 800 that is 720 x 672, from 800 * 0.9 - 48. On a narrow one no minimum
    // is set, as it could force the sheet wider than the screen.
    if (ventana && Breakpoints::isWide(adaptiveWidth(context)))
        hoja->setMinimumSize(std::min(720, ventana->width() - 48), int(ventana->height() * 0.9) - 48);
    AdaptiveOptions o;
    o.dialogMaxWidth = 720;
    o.sheetHeightFactor = 0.94;
    o.sheetMaxFactor = 0.94;
    co_await presentAdaptive(context, hoja, o);
}

// Returns the first and last day, both included, in local time. "hoy" has no branch of its own: it
// reaches the last return, as does an unknown key. On Wednesday the 14th, "ayer" gives the 13th
// twice, "semana" the 12th to the 14th and "mes" the 1st to the 14th.
std::pair<QDate, QDate> ReporteProductosSheet::rangoRapido(const QString& clave, const QDateTime& ahora) {
    const QDateTime local = ahora.toLocalTime();
    const QDate hoy = local.date();
    if (clave == u"ayer"_s) {
        const QDate ayer = local.addSecs(-86400).date();
        return {ayer, ayer};
    }
    // dayOfWeek counts Monday as 1, so Monday goes back no days and Sunday goes back six.
    if (clave == u"semana"_s) return {local.addSecs(-qint64(hoy.dayOfWeek() - 1) * 86400).date(), hoy};
    if (clave == u"mes"_s) return {QDate(hoy.year(), hoy.month(), 1), hoy};
    return {hoy, hoy};
}

QDateTime ReporteProductosSheet::inicioDe(QDate dia) { return QDateTime(dia, QTime(0, 0)); }

// Gives 23:59:59 of the day, so a range whose two ends are the same date covers that day from
// 00:00:00.
QDateTime ReporteProductosSheet::finDe(QDate dia) { return QDateTime(dia, QTime(23, 59)).addSecs(59); }

// For the overall total: whole values go through Formato::entero and fractions are formatted with
// 1, where the rows use 2.
QString ReporteProductosSheet::unidades(double cantidad) {
    return entero(cantidad) ? Formato::entero(std::llround(cantidad)) : Formato::numero(cantidad, 1);
}

QString ReporteProductosSheet::cantidadFila(double cantidad) {
    // A quantity sold (kilos too), not money.
    return entero(cantidad) ? Formato::entero(std::llround(cantidad)) : Formato::numero(cantidad, 2);
}

// Has no extension; generarPdf adds ".pdf" for the preview. Without a partner the middle part is
// "General".
QString ReporteProductosSheet::nombrePdf(const QDate& hoy) const {
    return u"Reporte_"_s + (socio_ ? socio_->nombre : u"General"_s) + u"_"_s + hoy.toString(u"yyyyMMdd"_s);
}

ReporteProductosSheet::ReporteProductosSheet(Servicios servicios, QWidget* parent)
    : AdaptiveContent(parent), s_(servicios) {
    setObjectName(u"ReporteProductosSheet"_s);
    setAttribute(Qt::WA_StyledBackground, true);
    UiEstilo::pagina(this);
    // Passing false sets the dates and nothing else. Drawing here would use zona_, which does not
    // exist until a few lines below.
    establecerFiltroRapido(u"hoy"_s, false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // Holds the content widget that render swaps, so the outer layout stays untouched through
    // every redraw.
    zona_ = new QVBoxLayout();
    zona_->setContentsMargins(0, 0, 0, 0);
    v->addLayout(zona_, 1);
    connect(s_.tablero, &DashboardProvider::changed, this, &ReporteProductosSheet::render);
    connect(s_.socios, &SociosProvider::changed, this, &ReporteProductosSheet::render);
    QPointer<ReporteProductosSheet> self(this);
    // Loading starts on the next turn of the event loop, after the constructor has returned and
    // the first render has drawn the sheet. The partners need a business to be present;
    // consultarReporte makes its own check.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        if (self->s_.negocio && self->s_.negocio->negocio()) self->s_.socios->cargarSocios(self->s_.negocio->negocio()->id);
        self->consultarReporte();
    });
    render();
}

// The dashboard's business wins over the one in NegocioProvider. With neither there is no id, and
// consultarReporte returns without asking for anything.
std::optional<QString> ReporteProductosSheet::idNegocio() const {
    if (s_.tablero->state().idNegocio) return s_.tablero->state().idNegocio;
    if (s_.negocio && s_.negocio->negocio()) return s_.negocio->negocio()->id;
    return std::nullopt;
}

// Rows left from an earlier query do not count while a new one loads, so the ticket and the PDF
// cannot start from figures about to be replaced.
bool ReporteProductosSheet::hayFilas() const {
    return !s_.tablero->state().reporteProductos.isEmpty() && !s_.tablero->state().isLoadingReporte;
}

// Both dates come from one reading of the clock, so a change of day cannot fall between them.
void ReporteProductosSheet::establecerFiltroRapido(const QString& clave, bool ejecutarConsulta) {
    const auto [inicio, fin] = rangoRapido(clave, Clock::now());
    filtroRapido_ = clave;
    fechaInicio_ = inicio;
    fechaFin_ = fin;
    if (!ejecutarConsulta) return;
    // Drawn before the query so that the chosen chip is marked at once, without waiting for the
    // rows.
    render();
    consultarReporte();
}

// The range in use changes only if the dialog is accepted; cancelling leaves the dates, the chip
// and the report as they were.
QCoro::Task<> ReporteProductosSheet::seleccionarRangoFechas() {
    const QDate hoy = Clock::now().date();
    auto* dialogo = new DialogoRangoFechasCortes(hoy, fechaInicio_, fechaFin_, window());
    // Days up to a year ahead can be chosen. The range is set again after the limits, so the
    // dialog opens on the dates now in use.
    dialogo->setLimites(QDate(2022, 1, 1), hoy.addDays(365));
    dialogo->setRango(fechaInicio_, fechaFin_);
    QPointer<ReporteProductosSheet> self(this);
    QPointer<DialogoRangoFechasCortes> d(dialogo);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(dialogo);
    // The dates are read from the dialog after the wait, so it has to be alive as well as the
    // sheet.
    if (!self || !d || codigo != QDialog::Accepted) co_return;
    // This key matches no entry of kRapidos: the quick chips go unchecked and the custom chip
    // shows the dates instead.
    filtroRapido_ = u"custom"_s;
    fechaInicio_ = d->desde();
    fechaFin_ = d->hasta();
    render();
    co_await consultarReporte();
}

// Returns no rows: the result is read from the provider's state when its changed signal calls
// render. Several callers do not await it, which works because a QCoro task starts running as soon
// as it is called.
QCoro::Task<> ReporteProductosSheet::consultarReporte() {
    const std::optional<QString> id = idNegocio();
    if (!id) co_return;
    // An empty list is sent as nullopt, so the provider gets either no list or one with at least
    // one id.
    const std::optional<QStringList> cats = categorias_.isEmpty() ? std::nullopt : std::optional<QStringList>(categorias_);
    const std::optional<QStringList> excl = excluidos_.isEmpty() ? std::nullopt : std::optional<QStringList>(excluidos_);
    // Named before the wait: temporaries in a co_await's arguments are not safe with this compiler.
    const QDateTime inicio = inicioDe(fechaInicio_), fin = finDe(fechaFin_);
    co_await s_.tablero->cargarReporteProductos(inicio, fin, *id, cats, excl);
}

// A partner brings a filter of their own, which replaces whatever was chosen by hand. Choosing
// none clears both lists but leaves the percentage in the provider as it was.
void ReporteProductosSheet::onSocioSelected(std::optional<SocioNegocio> socio) {
    socio_ = std::move(socio);
    if (socio_) {
        categorias_ = socio_->idsCategorias;
        // The list sizes are shown on the calculator card, so a repeated id would be counted
        // twice: A, B, A has to give 2.
        categorias_.removeDuplicates();
        excluidos_ = socio_->idsProductosExcluidos;
        excluidos_.removeDuplicates();
        // Comes after both lists are in place, because a changed signal from the provider redraws
        // the sheet from those fields.
        s_.tablero->setPorcentajeSocio(socio_->porcentajeComision);
    } else {
        categorias_.clear();
        excluidos_.clear();
    }
    render();
    consultarReporte();
}

// Without a partner the form creates one; with a partner it edits that one. Either way the saved
// partner becomes the selected one, so the report is filtered and queried again with the new data.
// Cancelling changes nothing.
QCoro::Task<> ReporteProductosSheet::abrirDialogoSocio(std::optional<SocioNegocio> socio) {
    if (!s_.negocio || !s_.negocio->negocio()) co_return;
    QPointer<ReporteProductosSheet> self(this);
    // The id and both lists are copied before the wait, so the form does not depend on what the
    // providers hold later.
    const QString id = s_.negocio->negocio()->id;
    const QList<Categoria> categorias = s_.catalogo ? s_.catalogo->categorias() : QList<Categoria>{};
    const QList<Producto> productos = s_.catalogo ? s_.catalogo->productos() : QList<Producto>{};
    const std::optional<SocioNegocio> guardado =
        co_await SocioFormDialog::show(this, *s_.socios, id, socio, categorias, productos);
    if (!self || !guardado) co_return;
    onSocioSelected(guardado);
}

// Replaces the two lists and nothing else: a selected partner stays selected, with the same
// percentage, and still names the ticket and the PDF.
QCoro::Task<> ReporteProductosSheet::abrirFiltroAvanzado() {
    QPointer<ReporteProductosSheet> self(this);
    const QList<Categoria> categorias = s_.catalogo ? s_.catalogo->categorias() : QList<Categoria>{};
    const QList<Producto> productos = s_.catalogo ? s_.catalogo->productos() : QList<Producto>{};
    const QStringList seleccion = categorias_, excluidos = excluidos_;
    const std::optional<SelectorFiltroDialogResult> r =
        co_await SelectorFiltroDialog::show(this, categorias, seleccion, excluidos, productos);
    if (!self || !r) co_return;
    categorias_ = r->categorias;
    excluidos_ = r->excluidos;
    render();
    co_await consultarReporte();
}

// Prints the short settlement if a partner is selected and resumen is true; every other case
// prints the product list. Without a partner resumen has no effect.
QCoro::Task<> ReporteProductosSheet::imprimirTicket(bool resumen) {
    // The button is disabled under the same conditions, but a menu action or a second click can
    // still arrive, so they are tested again here.
    if (!s_.impresoras || imprimiendo_ || !hayFilas()) co_return;
    // A copy, because the provider's state can change while the printer is awaited and the ticket
    // must keep one set of figures.
    const DashboardState st = s_.tablero->state();
    const QDateTime inicio = inicioDe(fechaInicio_), fin = finDe(fechaFin_);
    QPointer<ReporteProductosSheet> self(this);
    imprimiendo_ = true;
    render();
    // Both tickets take the end of the range before the start, as does the PDF;
    // cargarReporteProductos takes the start first. The four dates are all QDateTime, so a swap
    // would compile.
    if (socio_ && resumen) {
        co_await s_.impresoras->printTicketResumenLiquidacion(this, fin, inicio, socio_->nombre, socio_->telefono,
                                                              st.porcentajeSocio, st.totalVentaReporte(),
                                                              st.totalPiezasVendidas());
    } else {
        // Heading of the detailed ticket: the partner's name, else the names of the chosen
        // categories, else nothing.
        std::optional<QString> categoria;
        if (socio_) {
            categoria = socio_->nombre;
        } else if (!categorias_.isEmpty() && s_.catalogo) {
            // A free report narrowed to some categories names them.
            QStringList nombres;
            // The outer loop runs over the selection, so the names keep the order in which they
            // were chosen. An id that is not in the catalogue adds no name.
            for (const QString& id : categorias_)
                for (const Categoria& c : s_.catalogo->categorias())
                    if (c.idCategoria == id) nombres.append(c.nombre);
            if (!nombres.isEmpty()) categoria = nombres.join(u", "_s);
        }
        co_await s_.impresoras->printReporteProductosTicket(this, fin, inicio, st.reporteProductos, st.porcentajeSocio,
                                                            categoria);
    }
    // The sheet may have been closed during the print, and then neither the flag nor the content
    // exists any more.
    if (!self) co_return;
    imprimiendo_ = false;
    render();
}

// Builds the bytes once, then either shares them or opens the preview. The flag disables the
// button and marks it busy until the whole path ends, including the time the preview stays open.
QCoro::Task<> ReporteProductosSheet::generarPdf(bool compartir) {
    if (generandoPdf_ || !hayFilas()) co_return;
    QPointer<ReporteProductosSheet> self(this);
    generandoPdf_ = true;
    render();
    // The state, business, name, dates and partner are fixed in locals before the first wait, so a
    // filter changed meanwhile cannot mix two reports in one PDF.
    const DashboardState st = s_.tablero->state();
    const std::optional<Negocio> negocio = s_.negocio ? s_.negocio->negocio() : std::nullopt;
    const QString nombre = nombrePdf(Clock::now().date());
    try {
        const QDateTime fin = finDe(fechaFin_), inicio = inicioDe(fechaInicio_);
        const std::optional<SocioNegocio> socio = socio_;
        const QByteArray bytes = co_await ReportePdfService::generateReportePdfBytes(fin, inicio, st.reporteProductos,
                                                                                     negocio, socio, st.porcentajeSocio);
        if (compartir) {
            co_await ReportePdfService::compartirReportePdf(nombre, bytes);
        } else {
            // The preview and the printer choice; without a printer, the PDF saved instead.
            const auto r = co_await DialogoImprimirInforme::mostrar(self, bytes, ReportePdfService::nombreArchivo(nombre) + u".pdf"_s);
            // The file is saved here, not by the dialog, which only answers that saving is wanted.
            // If the sheet has gone by then, nothing is saved.
            if (r == DialogoImprimirInforme::guardarPdf && self)
                AvisoArchivoGuardado::mostrar(ReportePdfService::guardarReportePdf(nombre, bytes));
        }
    } catch (const std::exception& e) {
        // Reported while the sheet is still open; after it closes the failure is dropped silently.
        if (self)
            FloatingMessages::error((compartir ? u"Error al compartir PDF: "_s : u"Error al preparar PDF: "_s) + errorText(e));
    }
    // Reached after success and after a caught exception alike, so a failed PDF leaves the button
    // usable again.
    if (!self) co_return;
    generandoPdf_ = false;
    render();
}

// Draws everything anew from the sheet's fields and the provider's state. Whatever lives only in
// the widgets, such as the scroll position, is lost, so anything that must last belongs in a field
// or a provider.
void ReporteProductosSheet::render() {
    if (contenido_) {
        // Out of the sheet at once (a button of it may be emitting right now), deleted later.
        contenido_->hide();
        contenido_->setParent(nullptr);
        contenido_->deleteLater();
    }
    auto* c = new QWidget(this);
    c->setObjectName(u"contenidoReporteProductos"_s);
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Header.
    auto* cabecera = new QWidget(c);
    cabecera->setObjectName(u"cabeceraReporte"_s);
    cabecera->setAttribute(Qt::WA_StyledBackground, true);
    UiEstilo::propiedad(cabecera, "appBar", true);
    auto* hc = new QHBoxLayout(cabecera);
    hc->setContentsMargins(16, 12, 12, 12);
    auto* icono = new UiIcono(AppGlyphs::file(), 22, cabecera);
    icono->setColor(AppTheme::current().primary);
    hc->addWidget(icono);
    auto* titulos = new QVBoxLayout();
    auto* titulo = cifra(u"Reporte de Ventas y Liquidación a Socios"_s, AppTokens::kTextSubtitle, cabecera);
    titulo->setWordWrap(true);
    titulos->addWidget(titulo);
    // Shows the commission stored with the partner, not the percentage in the provider, so moving
    // the latter on the card does not alter this line. It is rounded to a whole number: 12.5 reads
    // as 13%.
    const QString sub = socio_ ? u"Liquidación: "_s + socio_->nombre + u" ("_s +
                                     QString::number(qint64(std::llround(socio_->porcentajeComision))) + u"%)"_s
                               : u"Filtro por múltiples categorías y excepciones"_s;
    auto* subtitulo = texto(sub, UiEstilo::Rol::caption, cabecera);
    subtitulo->setObjectName(u"subtituloReporte"_s);
    subtitulo->setWordWrap(true);
    titulos->addWidget(subtitulo);
    hc->addLayout(titulos, 1);
    auto* cerrar = new IconBtn(AppGlyphs::close(), u"Cerrar"_s, 36, cabecera);
    cerrar->setObjectName(u"cerrarReporte"_s);
    connect(cerrar, &QAbstractButton::clicked, this, [this] { finish(0); });
    hc->addWidget(cerrar);
    v->addWidget(cabecera);

    // Range chips.
    auto* chipsScroll = new QScrollArea(c);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setFixedHeight(52);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* chips = new QWidget(chipsScroll);
    auto* hchips = new QHBoxLayout(chips);
    hchips->setContentsMargins(16, 8, 16, 8);
    // The chosen range stays checked whatever a tap does: the state decides.
    for (const auto& [clave, etiqueta] : kRapidos) {
        auto* b = new UiChipFiltro(etiqueta, chips);
        b->setObjectName(u"rapido_"_s + clave);
        b->setChecked(filtroRapido_ == clave);
        // The key is copied into the lambda with its own initialiser, since a structured binding
        // cannot be captured by name in every C++ standard.
        connect(b, &QPushButton::clicked, this, [this, b, clave = clave] {
            b->setChecked(filtroRapido_ == clave);
            // Redraws the sheet, which takes this very chip out of it, so nothing may touch b
            // after this call.
            establecerFiltroRapido(clave);
        });
        hchips->addWidget(b);
    }
    auto* personal = new UiChipFiltro(filtroRapido_ == u"custom"_s
                                          ? fechaInicio_.toString(u"dd/MM"_s) + u" - "_s + fechaFin_.toString(u"dd/MM"_s)
                                          : u"Personalizado..."_s,
                                      chips);
    personal->setObjectName(u"rapido_custom"_s);
    personal->setIcon(AppIcons::icon(AppGlyphs::calendar(), AppTheme::current().text, 16));
    personal->setChecked(filtroRapido_ == u"custom"_s);
    connect(personal, &QPushButton::clicked, this, [this, personal] {
        // Cancelling the date dialog triggers no redraw, so the mark has to be put right before it
        // opens.
        personal->setChecked(filtroRapido_ == u"custom"_s);
        seleccionarRangoFechas();
    });
    hchips->addWidget(personal);
    hchips->addStretch();
    chipsScroll->setWidget(chips);
    v->addWidget(chipsScroll);

    // Stretch 1 gives the report the spare height and keeps the action bar at the bottom, outside
    // the scrolling part.
    v->addWidget(construirContenido(), 1);
    v->addWidget(construirAcciones());
    zona_->addWidget(c);
    contenido_ = c;
}

// Draws one of four views, tested in this order: loading, error, no sales, product list. The first
// two replace everything, while the last two sit under the calculator card. Loading goes first, so
// an old error or old rows are not shown during a new query. The returned widget has no parent
// until render adds it to a layout.
QWidget* ReporteProductosSheet::construirContenido() {
    // A reference is enough because nothing here waits, unlike in the printing and PDF coroutines.
    const DashboardState& st = s_.tablero->state();
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lienzo = new QWidget(scroll);
    lienzo->setObjectName(u"lienzoReporteProductos"_s);
    auto* v = new QVBoxLayout(lienzo);
    v->setContentsMargins(16, 8, 16, 16);
    v->setSpacing(12);
    scroll->setWidget(lienzo);
    if (st.isLoadingReporte) {
        auto* barra = new QProgressBar(lienzo);
        barra->setObjectName(u"progresoReporte"_s);
        // Equal limits of 0 turn the bar into a busy indicator, as the progress is unknown.
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        barra->setFixedSize(120, 6);
        v->addStretch();
        v->addWidget(barra, 0, Qt::AlignHCenter);
        v->addStretch();
        return scroll;
    }
    if (st.errorReporte) {
        auto* e = new UiTexto(u"Error: "_s + *st.errorReporte, UiEstilo::Rol::body, UiEstilo::Tono::danger, lienzo);
        e->setObjectName(u"errorReporte"_s);
        e->setWordWrap(true);
        e->setAlignment(Qt::AlignCenter);
        v->addStretch();
        v->addWidget(e);
        v->addStretch();
        return scroll;
    }
    // Filled by position, so the values must follow the order of the fields in Datos; several
    // neighbours are doubles and a swap would go unnoticed.
    SocioCalculatorCard::Datos datos{socio_,
                                     s_.socios->socios(),
                                     st.porcentajeSocio,
                                     st.totalVentaReporte(),
                                     st.montoSocio(),
                                     st.montoNegocio(),
                                     AppTheme::current().isDark(),
                                     int(categorias_.size()),
                                     int(excluidos_.size())};
    // The callbacks go through a QPointer, so one that fires after the sheet is gone does nothing.
    QPointer<ReporteProductosSheet> self(this);
    SocioCalculatorCard::Acciones acciones;
    acciones.onSocioSelected = [self](std::optional<SocioNegocio> s) {
        if (self) self->onSocioSelected(std::move(s));
    };
    acciones.onPorcentajeChanged = [self](double p) {
        // The percentage goes to the provider alone and no query is started here: it alters how
        // the total is split, not which sales are in it.
        if (self) self->s_.tablero->setPorcentajeSocio(p);
    };
    acciones.onNuevoSocio = [self] {
        if (self) self->abrirDialogoSocio(std::nullopt);
    };
    acciones.onEditarSocio = [self](SocioNegocio s) {
        if (self) self->abrirDialogoSocio(std::move(s));
    };
    acciones.onFiltroAvanzado = [self] {
        if (self) self->abrirFiltroAvanzado();
    };
    v->addWidget(new SocioCalculatorCard(std::move(datos), std::move(acciones), lienzo));

    // The card stays above this message, so the partner and the filters can still be changed to
    // find sales.
    if (st.reporteProductos.isEmpty()) {
        v->addSpacing(20);
        auto* vacio = new UiEstadoVacio(AppGlyphs::package(), u"Sin ventas para los filtros seleccionados"_s,
                                        u"Prueba ampliando el rango de fechas o seleccionando otras categorías."_s, lienzo);
        vacio->titulo()->setObjectName(u"sinVentasReporte"_s);
        v->addWidget(vacio);
        v->addStretch();
        return scroll;
    }
    auto* encabezado = new QHBoxLayout();
    // Counts rows, whereas the total beside it adds quantities: two products with 3 and 2.5 sold
    // show (2) and 5.5 un.
    auto* cuenta = cifra(u"Productos Vendidos ("_s + QString::number(st.reporteProductos.size()) + u")"_s, AppTokens::kTextBody,
                         lienzo);
    cuenta->setObjectName(u"conteoProductos"_s);
    encabezado->addWidget(cuenta, 1);
    auto* piezas = texto(u"Total: "_s + unidades(st.totalPiezasVendidas()) + u" un."_s, UiEstilo::Rol::label, lienzo);
    piezas->setObjectName(u"totalPiezas"_s);
    encabezado->addWidget(piezas);
    v->addLayout(encabezado);
    auto* lista = new QListWidget(lienzo);
    lista->setObjectName(u"listaReporte"_s);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted together.
    lista->setItemDelegate(new FilaReporteDelegate(lista));
    lista->setFrameShape(QFrame::NoFrame);
    lista->viewport()->setAutoFillBackground(false);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    // The list is given its full height below, 64 for each row plus 4, so ten products make 644
    // and its own bar is never needed.
    lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const ReporteProductoItem& r : st.reporteProductos) {
        // Giving the list as parent also appends the item, so the rows keep the provider's order.
        auto* item = new QListWidgetItem(r.nombreProducto, lista);
        item->setData(Qt::UserRole + 1, cantidadFila(r.cantidadTotal) + u"x"_s);
        item->setData(Qt::UserRole + 2, r.nombreCategoria + u"  •  P. Prom: "_s + Formato::dinero(r.precioPromedio));
        item->setData(Qt::UserRole + 3, Formato::dinero(r.totalGenerado));
    }
    // The outer page scrolls; the list shows every row.
    lista->setFixedHeight(int(st.reporteProductos.size()) * 64 + 4);
    v->addWidget(lista);
    v->addStretch();
    return scroll;
}

// Rebuilt with each redraw, which is how the buttons follow the loading state, the two busy flags
// and the selected partner.
QWidget* ReporteProductosSheet::construirAcciones() {
    auto* barra = new QWidget();
    barra->setObjectName(u"accionesReporte"_s);
    barra->setAttribute(Qt::WA_StyledBackground, true);
    UiEstilo::propiedad(barra, "appBar", true);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(16, 10, 16, 12);
    const bool filas = hayFilas();
    QPointer<ReporteProductosSheet> self(this);
    // A button with a menu shows the style's drop-down mark.
    auto* ticket = new UiBoton(socio_ ? u"Ticket Térmico"_s : u"Imprimir Ticket"_s, UiEstilo::Variante::primary, barra);
    ticket->setIcono(AppGlyphs::printer());
    ticket->setObjectName(u"botonTicket"_s);
    // Matches the conditions imprimirTicket tests on entry, so an enabled button is one whose
    // action will run.
    ticket->setEnabled(filas && !imprimiendo_ && s_.impresoras);
    if (socio_) {
        ticket->setToolTip(u"Opciones de Impresión Térmica"_s);
        // With a partner there are two tickets to choose from, so a click opens this menu. Without
        // one the button has no menu and prints the detailed ticket directly.
        auto* menu = new QMenu(ticket);
        menu->setObjectName(u"menuTicket"_s);
        menu->addAction(u"Ticket Resumen (Liquidación corta con firmas)"_s, this, [self] {
            if (self) self->imprimirTicket(true);
        })->setObjectName(u"resumen"_s);
        menu->addAction(u"Ticket Detallado (Todos los productos)"_s, this, [self] {
            if (self) self->imprimirTicket(false);
        })->setObjectName(u"completo"_s);
        ticket->setMenu(menu);
    } else {
        connect(ticket, &QPushButton::clicked, this, [self] {
            if (self) self->imprimirTicket(false);
        });
    }
    h->addWidget(ticket, 1);
    auto* pdf = new UiBoton(u"Reporte PDF"_s, UiEstilo::Variante::secondary, barra);
    pdf->setIcono(AppGlyphs::download());
    pdf->setObjectName(u"botonPdf"_s);
    pdf->setToolTip(u"Reporte PDF"_s);
    pdf->setEnabled(filas && !generandoPdf_);
    pdf->setOcupado(generandoPdf_);
    auto* menu = new QMenu(pdf);
    menu->setObjectName(u"menuPdf"_s);
    menu->addAction(u"Ver / Imprimir PDF formal"_s, this, [self] {
        // The flag selects the path in generarPdf: false opens the preview, true shares the file.
        if (self) self->generarPdf(false);
    })->setObjectName(u"ver"_s);
    menu->addAction(u"Compartir por WhatsApp (PDF)"_s, this, [self] {
        if (self) self->generarPdf(true);
    })->setObjectName(u"compartir"_s);
    pdf->setMenu(menu);
    h->addWidget(pdf, 1);
    // The two share the row whatever their texts: a phone sheet stays 390 wide.
    for (UiBoton* b : {ticket, pdf}) {
        b->setTamano(UiEstilo::Tamano::small);
        b->setMinimumHeight(AppTokens::kTouchMin);
        // Ignored leaves the text width out of the layout's sums, and the equal stretch splits
        // what there is. In a sheet of 390 the margins take 32, and the buttons share the
        // remaining 358 less the gap between them.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    return barra;
}
