/*
 * Shows a ready-made ticket text and offers two ways out of the dialog, the clipboard and the
 * printer. Both work on ticket_, the text received by the constructor, and both are coroutines
 * that wait for a service, then check that the dialog still exists before touching it. Each closes
 * the dialog as accepted on success; the close button rejects it.
 */
#include "presentation/screens/erp/widgets/dialogo_ticket_erp.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "data/services/erp_reporte_service.h"
#include "data/services/report_fonts.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/widgets/floating_messages.h"

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

DialogoTicketErp::DialogoTicketErp(AppContainer& c, QString ticket, QWidget* parent)
    : QDialog(parent), c_(c), ticket_(std::move(ticket)) {
    setObjectName(u"DialogoTicketErp"_s);
    setWindowTitle(u"Ticket Térmico ERP"_s);
    UiEstilo::pagina(this);
    UiEstilo::temaOscuro(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    auto* cab = new QHBoxLayout;
    cab->addWidget(
        new UiTextoColor(AppGlyphs::printer(), QColor::fromRgba(AppTheme::kBrightBlue), AppGlyphs::font(18), this));
    cab->addWidget(
        new UiTextoColor(u"Ticket Térmico ERP"_s, QColor::fromRgba(AppPalette::kSlate50), 16, QFont::Bold, this), 1);
    auto* cerrar = new QToolButton(this);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 16));
    cerrar->setAutoRaise(true);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAccessibleName(u"Cerrar"_s);
    cab->addWidget(cerrar);
    col->addLayout(cab);
    texto_ = new QPlainTextEdit(ticket_, this);
    texto_->setObjectName(u"textoTicket"_s);
    texto_->setReadOnly(true);
    QFont mono(ReportFonts::get().mono);
    mono.setPixelSize(13);
    texto_->setFont(mono);
    texto_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Makes the box wide enough for 32 monospaced characters plus 52 pixels, up to 400. With an 8
    // pixel character that is 32 × 8 + 52 = 308; with 11 pixels it would be 404, so 400 is used.
    texto_->setFixedWidth(std::min(400, QFontMetrics(mono).horizontalAdvance(QString(32, u'=')) + 52));
    texto_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    texto_->setMinimumHeight(360);
    texto_->setMaximumHeight(420);
    // The paper of the printer: the light theme inside the dark dialog.
    UiEstilo::temaOscuro(texto_, false);
    col->addWidget(texto_, 0, Qt::AlignHCenter);
    auto* botones = new QHBoxLayout;
    copiar_ = new UiBoton(u"Copiar"_s, UiEstilo::Variante::secondary, this);
    imprimir_ = new UiBoton(u"Imprimir"_s, UiEstilo::Variante::primary, this);
    imprimir_->setObjectName(u"imprimirTicket"_s);
    for (QPushButton* b : {copiar_, imprimir_}) {
        b->setMinimumHeight(42);
        // Keeps the Enter key from triggering a button just because it has the focus.
        b->setAutoDefault(false);
    }
    botones->addWidget(copiar_, 1);
    botones->addWidget(imprimir_, 1);
    col->addLayout(botones);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    connect(copiar_, &QPushButton::clicked, this, [this] { (void)copiar(); });
    connect(imprimir_, &QPushButton::clicked, this, [this] { (void)imprimir(); });
}

QCoro::Task<> DialogoTicketErp::copiar() {
    QPointer<DialogoTicketErp> self(this);
    co_await ErpReporteService::instance().copiarResumenAlPortapapeles(ticket_);
    // A dialog that was closed during the wait may still exist but be hidden; in that case it is
    // neither accepted nor followed by the message.
    if (!self || !isVisible()) co_return;
    accept();
    FloatingMessages::success(u"Ticket copiado al portapapeles."_s, 4000);
}

QCoro::Task<> DialogoTicketErp::imprimir() {
    // Covers direct calls to this public method; disabling the button alone would stop only
    // clicks.
    if (imprimiendo_) co_return;
    imprimiendo_ = true;
    imprimir_->setEnabled(false);
    QPointer<DialogoTicketErp> self(this);
    QWidget* pantalla = parentWidget();
    // The bytes are held in a local variable, so they stay alive in the coroutine for as long as
    // the print job is awaited.
    const QByteArray bytes = ErpReporteService::ticketEscPos(ticket_);
    // The printers' holder shows its own result: the amber "no printers" or the green count.
    const bool ok = co_await c_.get<PrintersProvider>().imprimirBytesCustom(pantalla, bytes, u"Ticket ERP"_s);
    if (!self) co_return;
    // Restored on failure as well, so that a print that did not go out can be tried again from the
    // open dialog.
    imprimiendo_ = false;
    imprimir_->setEnabled(true);
    if (ok) accept();
}
