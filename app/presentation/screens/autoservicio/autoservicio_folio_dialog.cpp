/*
 * Shows the new order's folio in large type in a modal dialog and waits until it is dismissed. One
 * flag, whether the customer's ticket was printed, picks both the wording from AutoservicioReglas
 * and the colours of the hint box, so the two agree. Escape is swallowed, so that key does not
 * close the dialog before the customer has noted the number.
 */
#include "presentation/screens/autoservicio/autoservicio_folio_dialog.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/autoservicio/autoservicio_reglas.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

// Completes when the dialog is finished, or at once without showing anything when there is no
// navigator. venta is taken by value, so the coroutine holds its own copy, and the dialog copies
// the texts it needs into its labels.
QCoro::Task<> AutoservicioFolioDialog::show(QWidget* context, bool ticketImpreso, Venta venta) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    auto* dialog = new AutoservicioFolioDialog(ticketImpreso, venta, context ? context->window() : nullptr);
    co_await nav->showDialog(dialog);
}

AutoservicioFolioDialog::AutoservicioFolioDialog(bool impreso, const Venta& venta, QWidget* parent) : QDialog(parent) {
    setObjectName(u"AutoservicioFolioDialog"_s);
    setModal(true);
    // Both settings are needed for the round corners: the frame is dropped, and the window is left
    // transparent where the panel does not paint. Otherwise the corners would show as a square.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // At least 16 pixels stay free on each side of a narrow parent: 390 gives 358, while 1280
    // gives the full 560. It is fixed this early because the hint's height is worked out from
    // width() further down.
    setFixedWidth(parent ? std::min(560, parent->width() - 32) : 560);
    const AutoservicioReglas::TextosFolio t = AutoservicioReglas::textosFolio(impreso);

    // The white panel with round corners, drawn by the frame itself.
    auto* fuera = new QVBoxLayout(this);
    fuera->setContentsMargins(0, 0, 0, 0);
    auto* panel = new UiSuperficie(AppTheme::current().surface, {}, AppTokens::kRadiusL, this);
    fuera->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(24, 24, 24, 20);
    col->setSpacing(12);
    auto* badge = new UiIcono(AppGlyphs::check(), 36, panel);
    badge->setFixedSize(72, 72);
    badge->setColor(Qt::white);
    badge->setDisco(QColor::fromRgba(AppTheme::kSuccess), 72);
    col->addWidget(badge, 0, Qt::AlignHCenter);
    auto* titulo = new QLabel(u"¡Pedido creado!"_s, panel);
    titulo->setAlignment(Qt::AlignCenter);
    UiEstilo::colorTexto(titulo, AppTheme::current().text);
    UiEstilo::fuente(titulo, AppTokens::kTextHeadline, QFont::ExtraBold);
    col->addWidget(titulo);
    auto* mensaje = new QLabel(t.mensaje, panel);
    mensaje->setObjectName(u"folioMensaje"_s);
    mensaje->setAlignment(Qt::AlignCenter);
    // The message may need several lines at the fixed width; without wrapping, a long one would be
    // cut off.
    mensaje->setWordWrap(true);
    UiEstilo::colorTexto(mensaje, AppTheme::current().mutedText);
    UiEstilo::fuente(mensaje, 15);
    col->addWidget(mensaje);
    auto* folio = new QLabel(venta.folio, panel);
    folio->setObjectName(u"folioNumero"_s);
    folio->setAlignment(Qt::AlignCenter);
    UiEstilo::colorTexto(folio, AppTheme::current().primary);
    UiEstilo::fuente(folio, 44, QFont::Black, 2);
    col->addWidget(folio);
    // Blue when the ticket was printed, amber when the customer must photograph the screen.
    auto* caja = impreso ? new UiSuperficie(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08), AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.25), 14, panel)
                         : new UiSuperficie(QColor::fromRgba(AppPalette::kAmber100), QColor::fromRgba(AppPalette::kAmber300), 14, panel);
    caja->setObjectName(u"folioCaja"_s);
    auto* cc = new QVBoxLayout(caja);
    cc->setContentsMargins(14, 12, 14, 12);
    auto* pista = new QLabel(t.pista, caja);
    pista->setObjectName(u"folioPista"_s);
    pista->setWordWrap(true);
    pista->setAlignment(Qt::AlignCenter);
    // The text follows the same flag as the box behind it, primary on blue or dark amber on light
    // amber.
    UiEstilo::colorTexto(pista, impreso ? AppTheme::current().primary : QColor::fromRgba(AppPalette::kAmber800));
    // The font has to be set before the height is measured below, since heightForWidth depends on
    // it. In a dialog 358 wide the hint wraps at 358 - 48 - 28 = 282.
    UiEstilo::fuente(pista, AppTokens::kTextBody, QFont::DemiBold);
    // The whole hint, wrapped at the dialog's fixed width (its margins and the box's).
    pista->setMinimumHeight(pista->heightForWidth(width() - 2 * 24 - 2 * 14));
    cc->addWidget(pista);
    col->addWidget(caja);
    auto* listo = new UiBoton(t.boton, UiEstilo::Variante::primary, panel);
    listo->setObjectName(u"folioListo"_s);
    listo->setMinimumHeight(52);
    // Accepting ends the dialog, which lets the wait in show finish.
    connect(listo, &QPushButton::clicked, this, &QDialog::accept);
    col->addWidget(listo);
}

// QDialog would reject on Escape. Accepting the event here without passing it on stops that and
// keeps it from travelling to the parent; other keys keep their usual dialog behaviour.
void AutoservicioFolioDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
