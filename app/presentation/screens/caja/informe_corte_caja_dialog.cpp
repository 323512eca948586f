/*
 * Shows a summary of one cash-register session and runs print, save or share on its PDF. The
 * summary is laid out once in the constructor; afterwards render() only switches the buttons
 * according to ocupado_. Each action goes through ejecutarAccion(), which takes the bytes from
 * obtenerPdfBytes(), hands them to the platform and then tells the user the result. Since the
 * dialog can be destroyed during an await, the coroutines copy what they need first and check a
 * QPointer before touching members again.
 */
#include "presentation/screens/caja/informe_corte_caja_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <climits>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "data/services/corte_caja_pdf_service.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/caja/caja_estilo.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/dialogo_imprimir_informe.h"
#include "presentation/widgets/aviso_archivo_guardado.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

using CajaEstilo::etiqueta;

// A line with a small icon before its text.
QWidget* conIcono(const QString& glifo, QLabel* texto, QWidget* parent) {
    // The label may arrive with another parent; it is moved into this row, so it lives and dies
    // with it. Stretch 1 gives the label the width the icon leaves.
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(AppTokens::kSpaceXs + 2);
    auto* icono = new UiIcono(glifo, 14, w);
    icono->setColor(CajaEstilo::color(AppPalette::kGray700));
    h->addWidget(icono);
    texto->setParent(w);
    h->addWidget(texto, 1);
    return w;
}

QString fechaHora(const QDateTime& t) { return CorteCajaFormato::fecha(t) + u' ' + CorteCajaFormato::hora(t); }

}  // namespace

InformeCorteCajaDialog::InformeCorteCajaDialog(ReporteCorteCaja reporte, NegocioProvider* negocio, QWidget* parent)
    : QDialog(parent), reporte_(std::move(reporte)), negocio_(negocio) {
    setObjectName(u"InformeCorteCajaDialog"_s);
    setWindowTitle(u"Informe de corte de caja"_s);
    setMaximumWidth(560);
    setMinimumWidth(340);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    // The order matters: render() uses the three buttons, which are null until construir() has
    // made them.
    construir();
    render();
}

QString InformeCorteCajaDialog::shiftCode() const { return CorteCajaPdfService::shiftCode(reporte_.corte.idCorte); }

// Asked of the provider at each call rather than stored, so an action uses the business current
// when it starts; without a provider there is none.
std::optional<Negocio> InformeCorteCajaDialog::negocio() const {
    return negocio_ ? negocio_->negocio() : std::nullopt;
}

void InformeCorteCajaDialog::construir() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 20);
    raiz->setSpacing(12);

    auto* cab = new QHBoxLayout;
    auto* icono = new UiIcono(AppGlyphs::file(), 24, this);
    icono->setColor(CajaEstilo::color(AppTheme::kPrimaryBlue));
    cab->addWidget(icono);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    titulos->addWidget(
        etiqueta(u"INFORME DE CORTE DE CAJA"_s,
                 CajaEstilo::Letra{CajaEstilo::tenue(), 11, 700, 1}, this));
    titulos->addWidget(etiqueta(u"Corte Turno "_s + shiftCode() + u" (PDF)"_s,
                                CajaEstilo::Letra{CajaEstilo::tinta(), 18, 800}, this));
    cab->addLayout(titulos, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    cerrar->setIcono(AppGlyphs::close());
    cerrar->setObjectName(u"cerrarInforme"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setFixedSize(36, 36);
    UiEstilo::compacto(cerrar);
    // reject() makes the dialog emit finished, which is what show() waits for when there is no
    // navigator.
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    raiz->addLayout(cab);

    // Summary card.
    auto* card = new UiSuperficie(AppTheme::current().background, AppTheme::current().border, AppTokens::kRadius, this);
    card->setObjectName(u"resumenInforme"_s);
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(14, 12, 14, 12);
    auto* fila1 = new QHBoxLayout;
    auto* turno = new UiPildora(u"Turno "_s + shiftCode(), CajaEstilo::color(AppPalette::kGray900), card);
    // A fully opaque dark background, so the white text set next stays readable.
    turno->setOpacidadFondo(1.0);
    UiEstilo::colorTexto(turno->etiqueta(), CajaEstilo::color(AppPalette::kWhite));
    fila1->addWidget(turno);
    fila1->addWidget(etiqueta(reporte_.estacion, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kGray700), 0, 600}, card), 1);
    // Whatever state is not cerrada gets the ABIERTO chip.
    const bool cerrada = reporte_.corte.estado == CorteCajaEstado::cerrada;
    fila1->addWidget(new UiChip(cerrada ? u"CERRADO"_s : u"ABIERTO"_s,
                                cerrada ? UiEstilo::Tono::neutral : UiEstilo::Tono::success, card));
    c->addLayout(fila1);
    auto* fila2 = new QHBoxLayout;
    auto* cajero = etiqueta(reporte_.nombreCajero, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kGray700)}, card);
    // A QLabel guesses the format by default; plain text keeps a name containing markup from being
    // rendered as rich text.
    cajero->setTextFormat(Qt::PlainText);
    fila2->addWidget(conIcono(AppGlyphs::user(), cajero, card), 1);
    fila2->addWidget(conIcono(AppGlyphs::calendar(),
                              etiqueta(fechaHora(reporte_.corte.fechaApertura),
                                       CajaEstilo::Letra{CajaEstilo::color(AppPalette::kGray700)}, card),
                              card));
    c->addLayout(fila2);
    c->addWidget(UiEstilo::divisor(card));

    const TotalesVentasCorte& t = reporte_.totales;
    // The total is summed here from the four payment methods: 100 cash, 50 card, 25 transfer and 0
    // digital show as 175.
    const double totalVentas = t.efectivo + t.tarjeta + t.transferencia + t.digital;
    // Rounded before the comparisons, so a floating-point residue far below a cent counts as exact
    // instead of showing as a surplus or a shortage of zero.
    const double d = Money::roundCents(reporte_.diferencia);
    QString dif;
    QColor colorDif;
    if (d == 0) {
        dif = u"Exacto ($0.00)"_s;
        colorDif = CajaEstilo::color(AppPalette::kBalanceExact);
    } else if (d > 0) {
        dif = u"+"_s + CorteCajaFormato::montoHistorial(d);
        colorDif = CajaEstilo::color(AppPalette::kBalanceOver);
    } else {
        // The sign is written by hand and the amount passed as positive: a difference of -12.5 is
        // formatted from 12.5 with "-" in front.
        dif = u"-"_s + CorteCajaFormato::montoHistorial(-d);
        colorDif = CajaEstilo::color(AppPalette::kBalanceShort);
    }
    auto* grid = new QGridLayout;
    const struct {
        QString caption, valor;
        QColor colorValor;
        QString pie;
        QColor colorPie;
    } columnas[] = {
        {u"VENTAS TOTALES"_s, CorteCajaFormato::montoHistorial(totalVentas), CajaEstilo::tinta(),
         Formato::conteo(t.count, u"pedido"_s),
         CajaEstilo::tenue()},
        {u"EFECTIVO ESPERADO"_s, CorteCajaFormato::montoHistorial(reporte_.efectivoEsperado),
         CajaEstilo::color(AppTheme::kPrimaryBlue),
         u"Fondo: "_s + CorteCajaFormato::montoHistorial(reporte_.corte.fondoInicial),
         CajaEstilo::tenue()},
        {u"EFECTIVO CONTADO"_s, CorteCajaFormato::montoHistorial(reporte_.efectivoContado),
         CajaEstilo::tinta(), dif, colorDif},
    };
    // Each entry fills one grid column: caption in row 0, value in row 1, footer in row 2. The
    // index also ends the object names, so valorInforme2 is the counted cash and pieInforme2 the
    // difference beneath it.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(
            etiqueta(columnas[i].caption, CajaEstilo::Letra{CajaEstilo::tenue(), 10, 700}, card),
            0, i);
        auto* v = etiqueta(columnas[i].valor, CajaEstilo::Letra{columnas[i].colorValor, 16, 800}, card);
        v->setObjectName(u"valorInforme"_s + QString::number(i));
        grid->addWidget(v, 1, i);
        auto* pie = etiqueta(columnas[i].pie, CajaEstilo::Letra{columnas[i].colorPie, 11, 600}, card);
        pie->setObjectName(u"pieInforme"_s + QString::number(i));
        grid->addWidget(pie, 2, i);
    }
    c->addLayout(grid);
    raiz->addWidget(card);

    auto* nota = new UiAviso(UiEstilo::Tono::info, this);
    nota->setText(u"El reporte PDF incluye desglose por método de pago, arqueo de efectivo, entradas/salidas "
                  "auditadas y firmas de auditoría."_s);
    raiz->addWidget(nota);

    imprimir_ = new UiBoton(u"Imprimir / Ver Informe PDF"_s, UiEstilo::Variante::primary, this);
    imprimir_->setIcono(AppGlyphs::printer());
    imprimir_->setObjectName(u"imprimir"_s);
    // The discarded task still runs to its end: a QCoro task starts at once and doesn't need its
    // handle kept. Errors derived from std::exception are handled inside ejecutarAccion().
    connect(imprimir_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::imprimir); });
    raiz->addWidget(imprimir_);
    auto* fila = new QHBoxLayout;
    guardar_ = new UiBoton(u"Guardar PDF"_s, UiEstilo::Variante::secondary, this);
    guardar_->setIcono(AppGlyphs::download());
    guardar_->setObjectName(u"guardarPdf"_s);
    compartir_ = new UiBoton(u"Compartir"_s, UiEstilo::Variante::secondary, this);
    compartir_->setIcono(AppGlyphs::share());
    compartir_->setObjectName(u"compartir"_s);
    connect(guardar_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::guardar); });
    connect(compartir_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::compartir); });
    // The buttons share what a phone leaves them.
    for (QPushButton* b : {static_cast<QPushButton*>(imprimir_), static_cast<QPushButton*>(guardar_),
                           static_cast<QPushButton*>(compartir_)})
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fila->addWidget(guardar_);
    fila->addWidget(compartir_);
    raiz->addLayout(fila);
}

// Must be called after each change of ocupado_, as nothing else updates the buttons. Only the
// print button shows the progress text and hourglass, whichever action is running.
void InformeCorteCajaDialog::render() {
    imprimir_->setText(ocupado_ ? u"Generando…"_s : u"Imprimir / Ver Informe PDF"_s);
    imprimir_->setIcono(ocupado_ ? AppGlyphs::hourglass() : AppGlyphs::printer());
    imprimir_->setEnabled(!ocupado_);
    guardar_->setEnabled(!ocupado_);
    compartir_->setEnabled(!ocupado_);
}

QCoro::Task<QByteArray> InformeCorteCajaDialog::obtenerPdfBytes() {
    // Filled by the first successful build; a build that throws leaves it empty, so the next
    // action tries again.
    if (bytes_) co_return *bytes_;
    QPointer<InformeCorteCajaDialog> self(this);
    // Own copies, moved into the generator, so the build doesn't read from a dialog that may be
    // closed meanwhile.
    ReporteCorteCaja reporte = reporte_;
    std::optional<Negocio> negocio = this->negocio();
    const QByteArray bytes = co_await CorteCajaPdfService::generateCortePdfBytes(std::move(reporte), std::move(negocio));
    // With the dialog gone only the caching is skipped; the caller still gets its bytes.
    if (self) {
        bytes_ = bytes;
        ++generados_;
    }
    co_return bytes;
}

QCoro::Task<> InformeCorteCajaDialog::ejecutarAccion(Accion accion) {
    // No await lies between this test and setting the flag, so two quick taps can't both start a
    // build.
    if (ocupado_) co_return;
    QPointer<InformeCorteCajaDialog> self(this);
    ocupado_ = true;
    render();
    Haptics::light();
    // The business name, shift code and job name are taken before the first await; the steps after
    // it can then work from locals even if the dialog has been destroyed.
    const std::optional<Negocio> negocio = this->negocio();
    const std::optional<QString> nombreNegocio = negocio ? std::optional<QString>(negocio->nombre) : std::nullopt;
    const QString turno = shiftCode();
    const QString trabajo = u"Corte_"_s + turno + u"_"_s + reporte_.estacion + u".pdf"_s;
    // The outcome is collected in these two strings and shown after the try block. Both stay empty
    // when there is nothing to tell, as after a share that didn't throw.
    QString fallo;
    QString guardado;
    try {
        const QByteArray bytes = co_await obtenerPdfBytes();
        if (self) {
            // Enabled again while the platform's dialog is open: a further tap reuses the bytes.
            ocupado_ = false;
            render();
        }
        // Reached even if the sheet was closed during the build, so a requested save is still
        // carried out, though without its notice.
        switch (accion) {
        case Accion::imprimir:
            // The preview and the printer choice; without a printer, the PDF saved instead.
            if (co_await DialogoImprimirInforme::mostrar(self, bytes, trabajo) == DialogoImprimirInforme::guardarPdf)
                guardado = co_await CorteCajaPdfService::savePdfLocally(bytes, nombreNegocio, turno);
            break;
        case Accion::guardar:
            guardado = co_await CorteCajaPdfService::savePdfLocally(bytes, nombreNegocio, turno);
            break;
        case Accion::compartir:
            co_await CorteCajaPdfService::sharePdf(bytes, nombreNegocio, turno);
            break;
        }
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // Everything below touches members, so a destroyed dialog ends here and neither an error nor a
    // saved path is shown.
    if (!self) co_return;
    if (!fallo.isEmpty()) {
        FloatingMessages::error(u"Error al procesar el reporte: "_s + fallo);
    } else if (!guardado.isEmpty()) {
        ultimoGuardado_ = guardado;
        mostrarGuardado(guardado);
    }
    // Needed for a failed build, which jumps over the earlier reset and would otherwise leave the
    // buttons disabled.
    ocupado_ = false;
    render();
}

void InformeCorteCajaDialog::mostrarGuardado(const QString& ruta) { AvisoArchivoGuardado::mostrar(ruta); }

QCoro::Task<> InformeCorteCajaDialog::show(QWidget* context, ReporteCorteCaja reporte, NegocioProvider* negocio) {
    // The parent is the top-level window of `context`, or none when `context` is null.
    auto* dialogo = new InformeCorteCajaDialog(std::move(reporte), negocio, context ? context->window() : nullptr);
    dialogo->setWindowFlag(Qt::Dialog, true);
    // With a live navigator the dialog is handed to it and awaited there; the opening and deletion
    // below serve only when there is none.
    if (Navigator* nav = Navigator::navigatorKey(); nav && nav->exists()) {
        co_await nav->showDialog(dialogo);
        co_return;
    }
    QPointer<InformeCorteCajaDialog> guard(dialogo);
    // open() returns at once, unlike exec(), so the wait is the await on finished and no nested
    // event loop runs.
    dialogo->open();
    co_await qCoro(dialogo, &QDialog::finished);
    // The parent may have deleted the dialog by now, hence the guard. deleteLater() puts the
    // deletion off to the event loop, as the finished signal may still be being delivered.
    if (guard) guard->deleteLater();
}

QSize InformeCorteCajaDialog::sizeHint() const {
    QSize s = QDialog::sizeHint();
    // The program's window, also when opened over another dialog (a session's detail).
    const QWidget* w = parentWidget() ? parentWidget()->window() : nullptr;
    while (w && w->parentWidget()) w = w->parentWidget()->window();
    // Only ever narrows the hint, leaving a margin on both sides, and stops at the minimum width:
    // in a 300-wide window the limit is 340, not 300 less the margins. A window without a width
    // yet sets no limit.
    if (w && w->width() > 0) s.setWidth(qMin(s.width(), qMax(minimumWidth(), w->width() - 2 * AppTokens::kSpaceL)));
    return s;
}
