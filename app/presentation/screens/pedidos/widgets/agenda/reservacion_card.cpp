/*
 * Lays out one reservation as a column of rows, built once in the constructor from the copy the
 * card keeps. Optional rows are left out when their data is missing, and finished reservations end
 * before the buttons. The card changes no data itself: the state chip and the seating button hand
 * the stored reservation to callbacks that may be empty, while the WhatsApp button builds a link
 * and puts it on the clipboard. Lateness is judged against the clock at construction, so a card
 * left standing does not turn late by itself.
 */
#include "presentation/screens/pedidos/widgets/agenda/reservacion_card.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/clock.h"
#include "core/utils/formato.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Goes through fromRgba because the plain QColor(QRgb) constructor drops the alpha and makes the
// colour opaque.
QColor c(QRgb v) { return QColor::fromRgba(v); }

// A small badge: the text in `color` on a faint fill of it, with an optional glyph.
QWidget* insignia(const QString& texto, QRgb color, const QString& glifo, QWidget* parent) {
    auto* w = new UiSuperficie(AppTheme::withAlpha(color, 0.12), {}, AppTokens::kRadiusS, parent);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(AppTokens::kSpaceS, 3, AppTokens::kSpaceS, 3);
    fila->setSpacing(AppTokens::kSpaceXs);
    // An empty glyph adds no icon, so the text sits alone in the badge.
    if (!glifo.isEmpty()) {
        auto* i = new UiIcono(glifo, 13, w);
        i->setColor(c(color));
        fila->addWidget(i);
    }
    auto* l = new UiTextoColor(texto, c(color), w);
    UiEstilo::fuente(l, AppTokens::kTextCaption, QFont::Bold);
    fila->addWidget(l);
    return w;
}

}  // namespace

ReservacionCard::ReservacionCard(Reservacion reservacion, Acciones acciones, QWidget* parent)
    : UiSuperficie(c(AppPalette::kWhite), c(AppPalette::kGray200), 14, parent), reservacion_(std::move(reservacion)),
      acciones_(std::move(acciones)) {
    setObjectName(u"ReservacionCard"_s);
    // Reads from the member, not the parameter: the initializer list has already moved the
    // parameter away.
    const Reservacion& r = reservacion_;
    const bool tarde = agenda_eventos::retrasada(r, Clock::now());
    // Being late shows twice, here as a red border at 30 % opacity over the same white fill, and
    // below as a badge beside the time.
    if (tarde) setColores(c(AppPalette::kWhite), AppTheme::withAlpha(AppPalette::kRed500, 0.3));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    auto* horaCaja = new UiSuperficie(c(AppPalette::kSlate100), {}, AppTokens::kRadiusS, this);
    auto* horaFila = new QHBoxLayout(horaCaja);
    horaFila->setContentsMargins(AppTokens::kSpaceS, 3, AppTokens::kSpaceS, 3);
    auto* hora = new UiTextoColor(agenda_eventos::hora12(r.fechaHora), c(AppTheme::kInk), horaCaja);
    UiEstilo::fuente(hora, AppTokens::kTextBody, QFont::Bold);
    horaFila->addWidget(hora);
    arriba->addWidget(horaCaja);
    if (tarde) arriba->addWidget(insignia(u"Retrasado (+15m)"_s, AppPalette::kRed700, AppGlyphs::hourglass(), this));
    // The stretch takes the spare width, which keeps the time and late badge on the left and the
    // state chip on the right.
    arriba->addStretch(1);
    const QRgb color = agenda_eventos::colorEstatus(r.estatus);
    auto* chip = new UiChipColores(agenda_eventos::etiquetaEstatus(r.estatus), this);
    chip->setObjectName(u"estatusReservacion"_s);
    chip->setIcono(AppGlyphs::circleDot());
    chip->setIconoFinal(AppGlyphs::chevronDown());
    chip->colores(AppTheme::withAlpha(color, 0.12), AppTheme::withAlpha(color, 0.12), c(color), c(color));
    // The callback gets the card's own copy by reference, so a receiver that waits before using it
    // must copy it first. Without a callback the tap does nothing.
    connect(chip, &QPushButton::clicked, this, [this] {
        if (acciones_.cambiarEstatus) acciones_.cambiarEstatus(reservacion_);
    });
    arriba->addWidget(chip);
    col->addLayout(arriba);

    auto* nombre = new QLabel(r.nombreCliente, this);
    UiEstilo::colorTexto(nombre, c(AppTheme::kInk));
    UiEstilo::fuente(nombre, AppTokens::kTextSubtitle, QFont::ExtraBold);
    nombre->setWordWrap(true);
    col->addWidget(nombre);
    auto* linea = new QHBoxLayout;
    linea->setSpacing(AppTokens::kSpaceXs);
    // Appends icon, text and a trailing gap to the same row, so the entries stand in the order of
    // the calls. The capture holds the layout pointer by value.
    auto dato = [this, linea](const QString& glifo, const QString& texto) {
        auto* i = new UiIcono(glifo, 14, this);
        i->setColor(AppTheme::current().mutedText);
        linea->addWidget(i);
        auto* l = new QLabel(texto, this);
        UiEstilo::rol(l, UiEstilo::Rol::muted);
        linea->addWidget(l);
        linea->addSpacing(AppTokens::kSpaceM);
    };
    dato(AppGlyphs::users(), Formato::conteo(r.numeroPersonas, u"persona"_s));
    // The optional must be both present and non-empty; an empty phone would otherwise leave an
    // icon with nothing beside it.
    if (r.telefonoCliente && !r.telefonoCliente->isEmpty()) dato(AppGlyphs::phone(), *r.telefonoCliente);
    linea->addStretch(1);
    col->addLayout(linea);
    if (r.notas && !r.notas->isEmpty()) {
        auto* caja = new UiSuperficie(c(AppPalette::kSlate50), {}, AppTokens::kRadiusS, this);
        auto* cajaFila = new QHBoxLayout(caja);
        cajaFila->setContentsMargins(AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS);
        auto* notas = new UiTextoColor(*r.notas, c(AppPalette::kGray600), caja);
        notas->setWordWrap(true);
        // Changes a copy of the label's font, so family and size stay and only the slant differs.
        QFont f = notas->font();
        f.setItalic(true);
        notas->setFont(f);
        cajaFila->addWidget(notas);
        col->addWidget(caja);
    }
    // Seated and cancelled cards stop here, without divider or buttons. Pending, confirmed and
    // no-show ones go on, so a guest marked as absent can still be seated. Anything added below
    // this line is missing from the finished cards.
    if (r.estatus == EstatusReservacion::sentada || r.estatus == EstatusReservacion::cancelada) return;
    col->addWidget(UiEstilo::divisor(this));
    auto* botones = new QHBoxLayout;
    auto* wa = new UiBoton(u"Confirmar WA"_s, UiEstilo::Variante::secondary, this);
    UiEstilo::colorContorno(wa, c(AppPalette::kEmerald600));
    connect(wa, &QPushButton::clicked, this, &ReservacionCard::confirmarPorWhatsApp);
    auto* sentar = new UiBoton(u"Sentar Comensal"_s, UiEstilo::Variante::primary, this);
    connect(sentar, &QPushButton::clicked, this, [this] {
        if (acciones_.sentar) acciones_.sentar(reservacion_);
    });
    // Two equal halves of a phone's card: their labels shrink rather than widen it.
    wa->setEncogible();
    sentar->setEncogible();
    botones->addWidget(wa, 1);
    botones->addWidget(sentar, 1);
    col->addLayout(botones);
}

// Makes the confirmation link from the chat base, the reservation and the business name, then
// copies it; no chat is opened from here. Without a link the clipboard keeps its old content and
// an error is shown.
void ReservacionCard::confirmarPorWhatsApp() {
    // A missing callback and a callback that returns an empty name both end in the fallback name,
    // so the message always names a business.
    QString negocio = acciones_.nombreNegocio ? acciones_.nombreNegocio() : QString();
    if (negocio.isEmpty()) negocio = u"Cobalu"_s;
    const std::optional<QString> enlace = agenda_eventos::enlaceConfirmacion(acciones_.chatBase, reservacion_, negocio);
    if (!enlace) {
        FloatingMessages::error(u"Esta reservación no tiene teléfono de contacto."_s, 4000);
        return;
    }
    QGuiApplication::clipboard()->setText(*enlace);
    // The copy happens even if the card is hidden; only the success notice depends on it being on
    // screen.
    if (isVisible()) FloatingMessages::success(u"Enlace de WhatsApp copiado. Compártelo con el cliente."_s, 4000);
}
