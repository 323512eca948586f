/*
 * Shows payment receipts as a column of rows built from raw JSON objects, or a placeholder when
 * there are none. setFilas empties the column and builds it anew on each call, so no row widget
 * outlives an update. The look of a row comes from aspecto(), which textoEstado() also uses, so
 * the text given to callers matches the one drawn. A row with a receipt address gets an eye button
 * that starts verComprobante(), a coroutine that builds the picture dialog and waits in it until
 * it closes.
 */
#include "presentation/screens/negocio/historial_liquidaciones_list.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/negocio/negocio_estilo.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;

namespace {

// What one state looks like: its text, the ink and background of the badge and the pill, and the
// badge's glyph.
struct Aspecto {
    QString texto;
    QRgb tinta, fondo;
    QString icono;
};

// A missing or non-text "estado" reads as "pendiente", and case is ignored, so "AUTORIZADO" counts
// as approved. A value that is neither "autorizado" nor "rechazado" also ends in the pending look,
// so a new state shows as pending until it gets its own line here.
Aspecto aspecto(const QJsonObject& fila) {
    const QString e = fila.value(u"estado"_s).toString(u"pendiente"_s).toLower();
    if (e == u"autorizado") return {u"Aprobado y Liberado"_s, AppPalette::kEmerald700, AppPalette::kEmerald100, AppGlyphs::check()};
    if (e == u"rechazado") return {u"Rechazado"_s, AppPalette::kRed700, AppPalette::kRed100, AppGlyphs::close()};
    return {u"Pendiente de aprobación"_s, AppPalette::kAmber700, AppPalette::kAmber100, AppGlyphs::clock()};
}

}  // namespace

HistorialLiquidacionesList::HistorialLiquidacionesList(QWidget* parent) : QFrame(parent) {
    setObjectName(u"historialLiquidaciones"_s);
    UiEstilo::propiedad(this, "card", true);
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 4, 0, 4);
    col_->setSpacing(0);
    // Draws the placeholder at once, so the card is not blank before the first data. col_ has to
    // exist by now, as setFilas fills it.
    setFilas({});
}

QString HistorialLiquidacionesList::textoEstado(const QJsonObject& fila) { return aspecto(fila).texto; }

QString HistorialLiquidacionesList::fecha(const QJsonObject& fila) {
    QString f = fila.value(u"fecha_deposito"_s).toString();
    // An absent, null or empty deposit date falls back to the creation date; with neither, the
    // result is empty.
    if (f.isEmpty()) f = fila.value(u"creado_en"_s).toString();
    // "2030-05-03T10:15:00" gives "2030-05-03"; a text without a "T" comes back whole. The date is
    // cut as text, with no time zone conversion.
    return f.section(u'T', 0, 0);
}

void HistorialLiquidacionesList::setFilas(const QList<QJsonObject>& filas) {
    // Has to come first: both branches below append to the column, so rows of an earlier call
    // would otherwise stay above the new ones.
    negocio_estilo::vaciar(col_);
    const AppTheme& t = AppTheme::current();
    if (filas.isEmpty()) {
        auto* vacio = new QWidget(this);
        vacio->setObjectName(u"sinComprobantes"_s);
        auto* v = new QVBoxLayout(vacio);
        v->setContentsMargins(20, 28, 20, 28);
        auto* icono = new UiIcono(AppGlyphs::receipt(), 32, vacio);
        v->addWidget(icono, 0, Qt::AlignHCenter);
        auto* titulo = new QLabel(u"Sin comprobantes registrados"_s, vacio);
        titulo->setAlignment(Qt::AlignCenter);
        titulo->setFont(t.font(15, QFont::Bold));
        v->addWidget(titulo);
        auto* linea = new QLabel(u"Cuando envíes comprobantes de transferencia aparecerán aquí."_s, vacio);
        linea->setAlignment(Qt::AlignCenter);
        linea->setWordWrap(true);
        UiEstilo::rol(linea, UiEstilo::Rol::muted);
        v->addWidget(linea);
        col_->addWidget(vacio);
        return;
    }
    for (int i = 0; i < filas.size(); ++i) {
        const QJsonObject& f = filas[i];
        const Aspecto a = aspecto(f);
        // The rule goes before each row but the first, so three rows get two rules and none hangs
        // at the end.
        if (i > 0) {
            auto* regla = new QFrame(this);
            regla->setProperty("divider", true);
            regla->setFixedHeight(1);
            col_->addWidget(regla);
        }
        auto* filaW = new QWidget(this);
        // The number is the row's place in this call's list, not an id of the receipt, so it can
        // point to another receipt after an update.
        filaW->setObjectName(u"liquidacion_"_s + QString::number(i));
        auto* h = new QHBoxLayout(filaW);
        h->setContentsMargins(14, 10, 14, 10);
        h->setSpacing(12);
        auto* insignia = new UiIcono(a.icono, 18, filaW);
        insignia->setFixedSize(36, 36);
        insignia->setColor(QColor::fromRgba(a.tinta));
        insignia->setDisco(QColor::fromRgba(a.fondo), 36);
        h->addWidget(insignia);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        // Ungrouped, as the balance screens write amounts.
        auto* monto = new QLabel(Money::format(f.value(u"monto"_s).toDouble(0)) + u" MXN"_s, filaW);
        monto->setObjectName(u"montoLiquidacion"_s);
        monto->setFont(t.font(15, QFont::Bold));
        textos->addWidget(monto);
        auto* cuando = new QLabel(fecha(f), filaW);
        UiEstilo::rol(cuando, UiEstilo::Rol::muted);
        textos->addWidget(cuando);
        // The state under the amount and date, so a phone row stays within its width.
        auto* caja = new UiSuperficie(QColor::fromRgba(a.fondo), {}, 10, filaW);
        auto* enCaja = new QHBoxLayout(caja);
        enCaja->setContentsMargins(10, 3, 10, 3);
        auto* pastilla = new QLabel(a.texto, caja);
        pastilla->setObjectName(u"estadoLiquidacion"_s);
        UiEstilo::colorTexto(pastilla, QColor::fromRgba(a.tinta));
        UiEstilo::fuente(pastilla, 12, QFont::Bold);
        enCaja->addWidget(pastilla);
        textos->addWidget(caja, 0, Qt::AlignLeft);
        h->addLayout(textos, 1);
        const QString url = f.value(u"url_comprobante"_s).toString();
        // Without a receipt address there is nothing to open, so the row ends after its texts.
        if (!url.isEmpty()) {
            auto* ver = new UiBoton(QString(), UiEstilo::Variante::tonal, filaW);
            ver->setIcono(AppGlyphs::eye());
            UiEstilo::compacto(ver);
            ver->setObjectName(u"verComprobante"_s);
            ver->setToolTip(u"Ver Comprobante"_s);
            ver->setAccessibleName(u"Ver Comprobante"_s);
            ver->setFixedSize(36, 36);
            // The address is captured by value: f refers into the caller's list, which may be gone
            // by the time of the tap.
            connect(ver, &QPushButton::clicked, this, [this, url] { verComprobante(url); });
            h->addWidget(ver);
        }
        col_->addWidget(filaW);
    }
}

// Takes the address by value so that the coroutine's frame owns a copy for as long as the dialog
// is open. The dialog hangs from the top-level window, not from this list, so a redraw of the rows
// leaves it alone.
QCoro::Task<> HistorialLiquidacionesList::verComprobante(QString url) {
    auto* d = new QDialog(window());
    d->setObjectName(u"dialogoComprobante"_s);
    d->setWindowTitle(u"Comprobante de Pago"_s);
    d->setMaximumSize(520, 600);
    d->resize(520, 600);
    d->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(d, "kitDialog", true);
    auto* col = new QVBoxLayout(d);
    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(u"Comprobante de Pago"_s, d);
    titulo->setFont(AppTheme::current().font(16, QFont::Bold));
    cabecera->addWidget(titulo, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::text, d);
    cerrar->setIcono(AppGlyphs::close());
    UiEstilo::compacto(cerrar);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAccessibleName(u"Cerrar"_s);
    cerrar->setObjectName(u"cerrarComprobante"_s);
    cerrar->setFixedSize(36, 36);
    connect(cerrar, &QPushButton::clicked, d, &QDialog::accept);
    cabecera->addWidget(cerrar);
    col->addLayout(cabecera);
    auto* espera = new QProgressBar(d);
    espera->setObjectName(u"cargandoComprobante"_s);
    // A range of 0 to 0 makes Qt draw a busy bar with no percentage, as the progress of the load
    // is not tracked here.
    espera->setRange(0, 0);
    espera->setTextVisible(false);
    espera->setMaximumWidth(120);
    col->addWidget(espera, 0, Qt::AlignHCenter);
    CobaluCachedImage::Options o;
    o.imageUrl = url;
    o.contain = true;
    // Makes the widget that stands in for a picture that fails to load. It captures nothing, so it
    // does not depend on this list still being there.
    o.errorBuilder = [](const QString&, QWidget* parent) -> QWidget* {
        auto* l = new QLabel(u"No se pudo cargar la imagen del comprobante."_s, parent);
        l->setObjectName(u"errorComprobante"_s);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        return l;
    };
    auto* imagen = new CobaluCachedImage(o, d);
    col->addWidget(imagen, 1);
    // The wait shows until the picture or its fallback does.
    auto* vigia = new QTimer(d);
    vigia->setInterval(100);
    // Asks every 100 ms whether the load is over, then hides the bar and stops itself. The dialog
    // is the connection's context and the parent of all three captured widgets, so the handler
    // cannot run once they are destroyed with it.
    connect(vigia, &QTimer::timeout, d, [espera, imagen, vigia] {
        if (imagen->isLoading()) return;
        espera->hide();
        vigia->stop();
    });
    // Has to start before the wait below, which lasts as long as the dialog and would otherwise
    // leave the bar showing.
    vigia->start();
    co_await Navigator::navigatorKey()->showDialog(d);
}
