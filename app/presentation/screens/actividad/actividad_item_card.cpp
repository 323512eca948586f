/*
 * Lays out one entry as a card in three bands: icon, title, time and amount on top, the
 * description in the middle, and the people involved with a details button below the divider. The
 * kind of event picks the icon and the accent colour, while the entry's state picks only the
 * border. Parts with no data get no widget at all, so a lookup by object name can come back empty.
 * The card keeps its own copy of the entry and hands it to the callback on a click.
 */
#include "presentation/screens/actividad/actividad_item_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

// The entry's state on its border: red-tinted when rejected, amber while pending.
QColor colorBorde(const RegistroActividad& r) {
    // Rejected is tested before pending, so red wins if both should hold.
    if (r.esRechazado()) return QColor::fromRgba(AppPalette::kRed300);
    if (r.esPendiente()) return QColor::fromRgba(AppPalette::kAmber300);
    return AppTheme::current().border;
}

}  // namespace

ActividadItemCard::ActividadItemCard(RegistroActividad registro, std::function<void(const RegistroActividad&)> verDetalles,
                                     QWidget* parent)
    : UiSuperficie(AppTheme::current().surface, {}, 14, parent), registro_(std::move(registro)) {
    // Read the entry through the member from here on: the registro parameter has already been
    // moved from.
    const RegistroActividad& r = registro_;
    const QColor color = QColor::fromRgba(ActividadTipoEstilo::colorTarjeta(r.tipoEvento));
    setObjectName(u"actividadItemCard"_s);
    setColores(AppTheme::current().surface, colorBorde(r));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(10);
    auto* icono = new UiIcono(ActividadTipoEstilo::iconoTarjeta(r.tipoEvento), 18, this);
    icono->setColor(color);
    icono->setDisco(AppTheme::withAlpha(color.rgba(), 0.12), 38);
    arriba->addWidget(icono);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(1);
    auto* titulo = new UiTexto(r.titulo, UiEstilo::Rol::body, this);
    titulo->setObjectName(u"titulo"_s);
    titulo->setWordWrap(false);
    // Without wrapping, a label asks for the full width of its text as its minimum; this small
    // explicit minimum lets the layout squeeze a long title instead of widening the card.
    titulo->setMinimumWidth(10);
    UiEstilo::fuente(titulo, AppTokens::kTextBody, QFont::Bold);
    textos->addWidget(titulo);
    // Convert once and take both time and date from the result, or they could disagree: 02:30 UTC
    // on 5 March is 20:30 on 4 March at UTC-6.
    const QDateTime local = r.creadoEn.toLocalTime();
    textos->addWidget(new UiTexto(AppLocale::time12(local.time()) + u" · "_s + AppLocale::locale().toString(local.date(), u"dd MMM"_s),
                                  UiEstilo::Rol::caption, this));
    arriba->addLayout(textos, 1);
    // Zero and negative amounts show no figure.
    if (r.monto > 0) {
        auto* monto = new QLabel(Formato::dineroSinSeparador(r.monto), this);
        monto->setObjectName(u"monto"_s);
        UiEstilo::fuente(monto, 15, QFont::ExtraBold);
        UiEstilo::colorTexto(monto, color);
        arriba->addWidget(monto, 0, Qt::AlignTop);
    }
    col->addLayout(arriba);

    // A description of only blanks counts as none; the trimming serves the test alone, and the
    // text is shown as stored.
    if (r.descripcion && !r.descripcion->trimmed().isEmpty()) {
        auto* d = new UiTexto(*r.descripcion, UiEstilo::Rol::muted, this);
        d->setObjectName(u"descripcion"_s);
        // Room for two lines and a small margin: a line spacing of 16 gives 16 * 2 + 4 = 36
        // pixels, and longer text is cut there.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 2 + 4);
        col->addWidget(d);
    }

    col->addWidget(UiEstilo::divisor(this));

    auto* abajo = new QHBoxLayout;
    abajo->setSpacing(6);
    if (r.nombreAdminAutorizador && !r.nombreAdminAutorizador->isEmpty()) {
        auto* por = new UiPildora(u"Por: "_s + *r.nombreAdminAutorizador, QColor::fromRgba(AppPalette::kBlue700), this);
        // The key icon needs the exact method "pin"; any other value gets the shield.
        por->setIcono(r.metodoAutorizacion == u"pin"_s ? ActividadTipoEstilo::iconoPin() : ActividadTipoEstilo::iconoPersona());
        por->setObjectName(u"autorizador"_s);
        abajo->addWidget(por);
    }
    if (r.nombreSolicitante && !r.nombreSolicitante->isEmpty()) {
        auto* sol = new UiPildora(u"Solicitó: "_s + *r.nombreSolicitante, QColor::fromRgba(AppPalette::kGray600), this);
        sol->setObjectName(u"solicitante"_s);
        abajo->addWidget(sol);
    }
    abajo->addStretch(1);
    auto* ver = new UiBoton(u"Ver detalles"_s, UiEstilo::Variante::text, this);
    ver->setObjectName(u"verDetalles"_s);
    ver->setTamano(UiEstilo::Tamano::small);
    // The callback gets a reference to the card's own entry, valid only while the card lives, so a
    // receiver that works on past the click must copy it.
    connect(ver, &QPushButton::clicked, this, [this, verDetalles] {
        if (verDetalles) verDetalles(registro_);
    });
    abajo->addWidget(ver);
    col->addLayout(abajo);
}
