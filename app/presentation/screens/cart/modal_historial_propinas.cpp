/*
 * Shows one employee's tips and payouts with a balance on top, in a dialog or a bottom sheet
 * depending on the width. mostrar() wraps the provider in a loader function and gives it to the
 * panel, whose constructor builds the fixed parts, enters the loading state and starts the request
 * itself. When the request ends, cargar() keeps the rows or the error text and mostrarEstado()
 * rebuilds the scroll body from nothing, with fila() making one row per movement. The balance is
 * displayed as the caller passed it and is not worked out from the rows. Closing goes through
 * finishRequested, which mostrar() ties to the host's done().
 */
#include "presentation/screens/cart/modal_historial_propinas.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"

namespace {

// The history's own marks: a payout in green, a tip in blue, its amount in red.
constexpr QRgb kVerdeAbono = AppPalette::kEmerald500;
constexpr QRgb kAzulCargo = AppTheme::kPrimaryBlue;
// Also colours the error notice in mostrarEstado(), so a change here reaches beyond the amounts.
constexpr QRgb kRojoMonto = AppPalette::kRed500;
constexpr int kDialogoAncho = 480;
constexpr int kDialogoAlto = 600;
constexpr double kAltoHoja = 0.8;

QWidget* divisor(QWidget* parent) { return UiEstilo::divisor(parent); }

// A text in a colour and a weight the history fixes.
QLabel* texto(const QString& t, QWidget* parent, QRgb color, int px, int peso = QFont::Normal) {
    auto* l = new QLabel(t, parent);
    // fromRgba keeps the alpha byte of the constant, which the plain QColor(QRgb) constructor
    // ignores. A constant written without its alpha byte would therefore be fully transparent
    // here.
    UiEstilo::colorTexto(l, QColor::fromRgba(color));
    UiEstilo::fuente(l, px, peso);
    return l;
}

// Pads with zeros to at least two characters: 7 gives "07" and 12 stays "12".
QString dosCifras(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// Uses the date and time as the value holds them, with no time zone conversion. The suffix comes
// from the 24-hour value, not from the reduced one: 3 June at 15:05 gives h12 = 3 and "03/06 03:05
// PM", while 12:30 keeps its 12 and gets PM.
QString ModalHistorialPropinas::formatFecha(const QDateTime& fecha) {
    const QDate d = fecha.date();
    const QTime t = fecha.time();
    const int h = t.hour();
    const int h12 = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    return dosCifras(d.day()) + QLatin1Char('/') + dosCifras(d.month()) + QLatin1Char(' ') + dosCifras(h12) +
           QLatin1Char(':') + dosCifras(t.minute()) + (h < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

// The loader holds a bare pointer, so the provider has to outlive every loader made here. Going
// through a function keeps the panel itself independent of the provider class.
ModalHistorialPropinas::Cargador ModalHistorialPropinas::cargadorDe(CortesCajaProvider& cortes) {
    CortesCajaProvider* p = &cortes;  // one for the application
    // A plain lambda that passes on the provider's task, not a coroutine of its own, so no
    // suspended frame depends on the lambda's capture.
    return [p](QString idNegocio, QString idUsuario) {
        return p->obtenerHistorialPropinas(std::move(idNegocio), std::move(idUsuario));
    };
}

// The strings are taken by value because a coroutine's reference parameters could dangle once it
// suspends. The provider reference is used only to build the loader, before the first co_await.
QCoro::Task<> ModalHistorialPropinas::mostrar(QWidget* context, CortesCajaProvider& cortes, QString idNegocio,
                                              QString idUsuario, QString nombre, double saldo) {
    Navigator* nav = Navigator::navigatorKey();
    // The constructor already starts the request, so loading is under way while the host below is
    // still being set up.
    auto* panel = new ModalHistorialPropinas(cargadorDe(cortes), std::move(idNegocio), std::move(idUsuario),
                                             std::move(nombre), saldo);
    // Decided once, on opening: a width of 600 gives the dialog and 599 the sheet. Resizing the
    // window later does not swap one for the other.
    const bool dialogo = adaptiveWidth(context) >= kAnchoDialogo;
    panel->setPresentedAsDialog(dialogo);
    if (dialogo) {
        panel->setHandleVisible(true);
        // The navigator's window is preferred as parent; without a navigator view the context's
        // window serves, and with neither the dialog has no parent.
        QWidget* parent = nav->exists() ? nav->view()->window() : (context ? context->window() : nullptr);
        auto* d = new AdaptiveDialog(panel, kDialogoAncho, parent);
        d->setObjectName(QStringLiteral("dialogoHistorialPropinas"));
        d->setMaximumHeight(kDialogoAlto);
        UiEstilo::propiedad(d, "kitDialog", true);
        d->resize(kDialogoAncho, kDialogoAlto);
        // Passing the dialog as the receiver ends the connection when the dialog is destroyed, so
        // the lambda can't run with a dangling pointer.
        QObject::connect(panel, &AdaptiveContent::finishRequested, d, [d](int code) { d->done(code); });
        co_await nav->showDialog(d);
        co_return;
    }
    panel->setHandleVisible(false);  // the sheet's grab handle is the panel's
    // Unlike the dialog, the sheet is placed on the navigator's view itself and not on its
    // top-level window.
    auto* sheet = new DraggableSheet(panel, nav->exists() ? nav->view() : (context ? context->window() : nullptr));
    sheet->setObjectName(QStringLiteral("hojaHistorialPropinas"));
    sheet->setHeightFactor(kAltoHoja);
    QObject::connect(panel, &AdaptiveContent::finishRequested, sheet, [sheet](int code) { sheet->done(code); });
    co_await nav->showSheet(sheet);
}

// Only the loader and the two identifiers are stored, since cargar() needs them after
// construction. The name and the balance go straight into labels and are not updated when the rows
// arrive.
ModalHistorialPropinas::ModalHistorialPropinas(Cargador cargador, QString idNegocio, QString idUsuario,
                                               QString nombre, double saldo, QWidget* parent)
    : AdaptiveContent(parent), cargador_(std::move(cargador)), idNegocio_(std::move(idNegocio)),
      idUsuario_(std::move(idUsuario)) {
    setObjectName(QStringLiteral("ModalHistorialPropinas"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl - 4, AppTheme::kSpaceS, AppTheme::kSpaceXl - 4, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);

    handle_ = new QWidget(this);
    handle_->setObjectName(QStringLiteral("historialHandle"));
    handle_->setFixedHeight(12);
    auto* hl = new QVBoxLayout(handle_);
    hl->setContentsMargins(0, 4, 0, 0);
    auto* barra = new QFrame(handle_);
    UiEstilo::propiedad(barra, "sheetHandle", true);
    hl->addWidget(barra, 0, Qt::AlignHCenter | Qt::AlignTop);
    col->addWidget(handle_);

    // Header: who, and what is still to collect.
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(AppTheme::kSpaceM);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    titulos->addWidget(new UiTexto(QStringLiteral("HISTORIAL DE PROPINAS"), UiEstilo::Rol::overline, this));
    auto* nombreLabel = texto(nombre, this, AppTheme::kInk, 19, QFont::ExtraBold);
    nombreLabel->setObjectName(QStringLiteral("historialNombre"));
    nombreLabel->setWordWrap(true);
    titulos->addWidget(nombreLabel);
    cabecera->addLayout(titulos, 1);
    auto* caja = new UiSuperficie(AppTheme::withAlpha(kVerdeAbono, 0.12), {}, AppTokens::kRadiusM, this);
    caja->setObjectName(QStringLiteral("historialSaldoCaja"));
    auto* cajaCol = new QVBoxLayout(caja);
    cajaCol->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    cajaCol->setSpacing(0);
    auto* porCobrar = texto(QStringLiteral("POR COBRAR"), caja, kVerdeAbono, 10, QFont::Bold);
    porCobrar->setAlignment(Qt::AlignRight);
    cajaCol->addWidget(porCobrar);
    auto* saldoLabel = texto(Formato::dineroSinSeparador(saldo), caja, kVerdeAbono, 18, QFont::ExtraBold);
    saldoLabel->setObjectName(QStringLiteral("historialSaldo"));
    saldoLabel->setAlignment(Qt::AlignRight);
    cajaCol->addWidget(saldoLabel);
    cabecera->addWidget(caja, 0, Qt::AlignTop);
    col->addLayout(cabecera);
    col->addWidget(divisor(this));

    // The movements, by the state of the request.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("historialLista"));
    // The scroll area resizes the body to its viewport, which lets long concepts wrap to the
    // available width and gives the stretch items of mostrarEstado() room to fill.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cuerpo_ = new QWidget(scroll);
    cuerpo_->setObjectName(QStringLiteral("historialCuerpo"));
    cuerpoLayout_ = new QVBoxLayout(cuerpo_);
    cuerpoLayout_->setContentsMargins(0, 0, AppTheme::kSpaceXs, 0);
    cuerpoLayout_->setSpacing(0);
    scroll->setWidget(cuerpo_);
    // The list takes the spare height, so the header and the close button stay in place however
    // many rows there are.
    col->addWidget(scroll, 1);

    cerrar_ = new UiBoton(QStringLiteral("Cerrar"), UiEstilo::Variante::secondary, this);
    cerrar_->setObjectName(QStringLiteral("historialCerrar"));
    cerrar_->setMinimumHeight(48);
    cerrar_->setCursor(Qt::PointingHandCursor);
    col->addWidget(cerrar_);
    connect(cerrar_, &QPushButton::clicked, this, [this] {
        Haptics::light();
        finish(0);
    });

    // The loading state has to come before the request. A QCoro task starts running at once, so a
    // loader that answers without suspending would reach its final state inside cargar(), and the
    // reverse order would cover that result with the progress bar. The task is not awaited; the
    // coroutine carries on by itself.
    mostrarEstado(Estado::cargando);
    cargar();
}

void ModalHistorialPropinas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().surface);
    p.drawRoundedRect(QRectF(rect()), AppTokens::kRadiusS * 2, AppTokens::kRadiusS * 2);
}

void ModalHistorialPropinas::setHandleVisible(bool visible) { handle_->setVisible(visible); }

// Runs the request once and turns its outcome into a state: error, empty or list. Exceptions end
// here, as nobody awaits the returned task.
QCoro::Task<> ModalHistorialPropinas::cargar() {
    // The panel can be closed and deleted while the request is pending. The pointer then becomes
    // null, and until it is checked the result lives only in locals of the coroutine.
    QPointer<ModalHistorialPropinas> self(this);
    QList<MovimientoPropinaHistorial> lista;
    QString error;
    bool fallo = false;
    try {
        lista = co_await cargador_(idNegocio_, idUsuario_);
    } catch (const std::exception& e) {
        // The failure is only noted here; showing it must wait for the check on self, because the
        // exception may arrive after the panel has gone.
        fallo = true;
        error = errorText(e);
    } catch (...) {
        fallo = true;
        error = QStringLiteral("error desconocido");
    }
    if (!self) co_return;
    if (fallo) {
        mostrarEstado(Estado::error, error);
        co_return;
    }
    movimientos_ = std::move(lista);
    mostrarEstado(movimientos_.isEmpty() ? Estado::vacio : Estado::lista);
}

void ModalHistorialPropinas::mostrarEstado(Estado estado, const QString& error) {
    estado_ = estado;
    // takeAt() hands over the layout item, which must be deleted here, but an item does not own
    // its widget, hence the separate deleteLater(). Spacings and stretches carry no widget and
    // skip that step.
    while (QLayoutItem* item = cuerpoLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // Common form of the error and empty notices; the stretch after the label keeps it at the top
    // of the body.
    auto aviso = [&](const QString& t, QRgb color, const QString& nombre) {
        auto* l = texto(t, cuerpo_, color, AppTokens::kTextBody);
        l->setObjectName(nombre);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(AppTokens::kSpaceS, AppTokens::kSpaceXl, AppTokens::kSpaceS, AppTokens::kSpaceXl);
        cuerpoLayout_->addWidget(l);
        cuerpoLayout_->addStretch(1);
    };
    switch (estado) {
    case Estado::cargando: {
        cuerpoLayout_->addSpacing(48);
        auto* espera = new QProgressBar(cuerpo_);
        espera->setObjectName(QStringLiteral("historialCargando"));
        // An equal minimum and maximum of zero makes Qt show a busy indicator, as the request
        // reports no progress.
        espera->setRange(0, 0);
        espera->setTextVisible(false);
        espera->setFixedSize(120, 6);
        cuerpoLayout_->addWidget(espera, 0, Qt::AlignHCenter);
        cuerpoLayout_->addStretch(1);
        break;
    }
    case Estado::error:
        aviso(QStringLiteral("Error al cargar historial: ") + error, kRojoMonto, QStringLiteral("historialError"));
        break;
    case Estado::vacio:
        aviso(QStringLiteral("Aún no hay registros de propinas ni liquidaciones para este empleado."), AppTheme::kMuted,
              QStringLiteral("historialVacio"));
        break;
    case Estado::lista:
        // A divider goes before each row but the first, so three movements get two dividers and a
        // single one gets none.
        for (int i = 0; i < movimientos_.size(); ++i) {
            if (i > 0) cuerpoLayout_->addWidget(divisor(cuerpo_));
            cuerpoLayout_->addWidget(fila(movimientos_[i]));
        }
        // Takes up the height left under a short list, so the rows stay together at the top.
        cuerpoLayout_->addStretch(1);
        break;
    }
}

// esAbono() alone decides the arrow, the disc colour, the sign and the amount's colour, so a row
// can't mix the two kinds.
QWidget* ModalHistorialPropinas::fila(const MovimientoPropinaHistorial& m) {
    const bool abono = m.esAbono();
    const QRgb tono = abono ? kVerdeAbono : kAzulCargo;
    auto* w = new QWidget(cuerpo_);
    w->setObjectName(QStringLiteral("historialFila"));
    w->setProperty("abono", abono);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, AppTheme::kSpaceM, 0, AppTheme::kSpaceM);
    row->setSpacing(AppTheme::kSpaceM);
    // A payout comes down to the employee, a tip goes up their balance: a white arrow on a disc.
    auto* icono = new UiIcono(abono ? AppGlyphs::download() : AppGlyphs::upload(), 16, w);
    icono->setObjectName(QStringLiteral("historialIcono"));
    icono->setProperty("tono", QColor(tono).name(QColor::HexArgb));
    icono->setColor(Qt::white);
    icono->setDisco(QColor(tono), 36);
    row->addWidget(icono);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* concepto = texto(m.concepto, w, AppTheme::kInk, AppTokens::kTextBody, QFont::DemiBold);
    concepto->setObjectName(QStringLiteral("historialConcepto"));
    concepto->setWordWrap(true);
    textos->addWidget(concepto);
    auto* detalle = texto(formatFecha(m.fecha) + QStringLiteral(" · ") + m.metodoPago.toUpper(), w, AppTheme::kMuted,
                          AppTokens::kTextCaption + 1);
    detalle->setObjectName(QStringLiteral("historialDetalle"));
    textos->addWidget(detalle);
    row->addLayout(textos, 1);
    // The sign is set here from the kind of movement: an amount of 50 is formatted as 50 in green
    // for a payout and as -50 in red for a tip. The red applies to the figure only; the tip's disc
    // stays blue.
    auto* monto = texto(Formato::dineroConSigno(abono ? m.monto : -m.monto), w, abono ? kVerdeAbono : kRojoMonto,
                        AppTokens::kTextButton, QFont::Bold);
    monto->setObjectName(QStringLiteral("historialMonto"));
    row->addWidget(monto);
    return w;
}
