/*
 * Shows a kitchen notice when the demand statistics hold a busy row for the current hour or the
 * one coming. Each change of the provider runs refresh, which looks for a row with
 * filaCoincidente, keeps it in mostrada_, writes the labels from it and shows or hides the frame.
 * The close button sets dismissed_, which makes refresh skip the search. The text getters also go
 * by mostrada_, so they agree with the last refresh.
 */
#include "presentation/widgets/alerta_prediccion_cocina.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

namespace {

// A whole number of a row, none when missing or not a number.
std::optional<int> entero(const QJsonObject& fila, const char* clave) {
    const QJsonValue v = fila.value(QLatin1String(clave));
    // A fraction is cut, not rounded: 14.9 gives 14.
    if (v.isDouble()) return int(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        // Text must be a whole number: " 14 " is read as 14, while "14.5" gives none.
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// Unlike entero, a missing or unreadable value is 0 here, so the caller cannot tell it from a real
// zero.
double numero(const QJsonObject& fila, const char* clave) {
    const QJsonValue v = fila.value(QLatin1String(clave));
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().trimmed().toDouble();
    return 0;
}

const QColor kNaranja(0xC2, 0x41, 0x0C);

}  // namespace

// Returns the first row that fits in list order, so a row for the coming hour wins over one for
// the current hour if it stands earlier.
std::optional<AlertaPrediccionCocina::Prediccion> AlertaPrediccionCocina::filaCoincidente(
    const QList<QJsonObject>& filas, const QDateTime& ahora) {
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the other days
    // as they are.
    const int w = ahora.date().dayOfWeek() % 7;  // Sunday 0
    const int h = ahora.time().hour();
    const int m = ahora.time().minute();
    for (const QJsonObject& fila : filas) {
        const double promedio = numero(fila, "promedio_pedidos");
        // Written as a negation so that a NaN average, which fails every comparison, is skipped
        // too.
        if (!(promedio >= kUmbral)) continue;
        const std::optional<int> dia = entero(fila, "dia_semana");
        if (!dia || *dia != w) continue;
        const std::optional<int> hora = entero(fila, "hora");
        if (!hora) continue;
        if (*hora == h) return Prediccion{*hora, promedio, true};
        // The coming hour is announced only from minute 15: at 13:20 a row for 14 matches, at
        // 13:10 it does not.
        if (*hora == h + 1 && m >= 15) return Prediccion{*hora, promedio, false};
    }
    return std::nullopt;
}

// Turns an hour of 0..23 into 12-hour text. Midnight and noon need their own cases, since both
// read 12; 15 gives "3:00 PM" and 9 gives "9:00 AM".
QString AlertaPrediccionCocina::formatHour(int hora) {
    if (hora == 0) return QStringLiteral("12:00 AM");
    if (hora == 12) return QStringLiteral("12:00 PM");
    if (hora > 12) return QString::number(hora - 12) + QStringLiteral(":00 PM");
    return QString::number(hora) + QStringLiteral(":00 AM");
}

// The hour is named only when it is still to come; for the current one the text needs no time.
QString AlertaPrediccionCocina::mensaje(const Prediccion& p) {
    if (p.horaActual)
        return QStringLiteral("Estamos en hora de alta demanda histórica. Mantén parrillas calientes e ingredientes listos.");
    return QStringLiteral("Se aproxima una hora de alta demanda histórica (") + formatHour(p.hora) +
           QStringLiteral("). Te sugerimos encender parrillas y preparar stock.");
}

AlertaPrediccionCocina::AlertaPrediccionCocina(NegocioProvider& negocio, QWidget* parent)
    : QFrame(parent), negocio_(negocio) {
    setObjectName(QStringLiteral("AlertaPrediccionCocina"));
    // The orange notice, painted by the surface it holds.
    auto* marco = new QVBoxLayout(this);
    marco->setContentsMargins(0, 0, 0, 0);
    auto* fondo = new UiSuperficie(QColor::fromRgba(AppPalette::kOrange50), QColor::fromRgba(AppPalette::kOrange300), 14, this);
    marco->addWidget(fondo);
    auto* row = new QHBoxLayout(fondo);
    row->setContentsMargins(13, 11, 9, 11);  // inside the 1-px border
    row->setSpacing(10);

    auto* cuadro = new UiSuperficie(QColor::fromRgba(AppPalette::kOrange100), {}, 10, fondo);
    cuadro->setFixedSize(36, 36);
    auto* enCuadro = new QHBoxLayout(cuadro);
    enCuadro->setContentsMargins(0, 0, 0, 0);
    auto* icono = new UiIcono(AppGlyphs::chef(), 20, cuadro);
    icono->setColor(kNaranja);
    enCuadro->addWidget(icono, 0, Qt::AlignCenter);
    row->addWidget(cuadro, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* titulo = new QLabel(QStringLiteral("PREDICCIÓN DE COCINA"), fondo);
    titulo->setObjectName(QStringLiteral("alertaTitulo"));
    UiEstilo::colorTexto(titulo, kNaranja);
    UiEstilo::fuente(titulo, 12, QFont::ExtraBold, 0.5);
    head->addWidget(titulo);
    auto* pastilla = new UiSuperficie(kNaranja, {}, 6, fondo);
    auto* enPastilla = new QHBoxLayout(pastilla);
    enPastilla->setContentsMargins(8, 2, 8, 2);
    badge_ = new QLabel(pastilla);
    badge_->setObjectName(QStringLiteral("alertaBadge"));
    UiEstilo::colorTexto(badge_, QColor::fromRgba(AppPalette::kWhite));
    UiEstilo::fuente(badge_, 11, QFont::Bold);
    enPastilla->addWidget(badge_);
    head->addWidget(pastilla, 0, Qt::AlignVCenter);
    head->addStretch();
    col->addLayout(head);
    mensaje_ = new QLabel(fondo);
    mensaje_->setObjectName(QStringLiteral("alertaMensaje"));
    mensaje_->setWordWrap(true);
    UiEstilo::colorTexto(mensaje_, QColor::fromRgba(AppPalette::kOrange900));
    UiEstilo::fuente(mensaje_, 13);
    col->addWidget(mensaje_);
    // The text column takes all spare width, which keeps the close button at the right edge and
    // gives the wrapped message room.
    row->addLayout(col, 1);

    cerrar_ = new QToolButton(fondo);
    cerrar_->setObjectName(QStringLiteral("alertaCerrar"));
    cerrar_->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppPalette::kOrange800), 14));
    cerrar_->setIconSize(QSize(14, 14));
    cerrar_->setAccessibleName(QStringLiteral("Cerrar"));
    cerrar_->setToolTip(QStringLiteral("Cerrar"));
    cerrar_->setAutoRaise(true);
    cerrar_->setCursor(Qt::PointingHandCursor);
    // Hiding goes through refresh instead of a direct hide(), so mostrada_ is cleared as well.
    // While dismissed_ stays set, later provider changes do not bring the notice back.
    connect(cerrar_, &QToolButton::clicked, this, [this] {
        dismissed_ = true;
        refresh();
    });
    row->addWidget(cerrar_, 0, Qt::AlignTop);

    connect(&negocio_, &NegocioProvider::changed, this, &AlertaPrediccionCocina::refresh);
    // The first pass must come after the labels exist, because refresh writes to them. It also
    // sets the starting visibility without waiting for a change.
    refresh();
}

void AlertaPrediccionCocina::refresh() {
    // Cleared first, so a dismissed notice or a search without a match leaves no row from the
    // previous pass.
    mostrada_.reset();
    if (!dismissed_) mostrada_ = filaCoincidente(negocio_.estadisticasDemanda(), Clock::now());
    if (mostrada_) {
        // The average is shown with one decimal. Without a match the labels keep their old text,
        // unseen while the frame is hidden.
        badge_->setText(QStringLiteral("~") + MoneyText::number(mostrada_->promedioPedidos, 1) + QStringLiteral(" ped/hr"));
        mensaje_->setText(mensaje(*mostrada_));
    }
    // A child follows its host; a loose one is never opened as a window here.
    if (!mostrada_) hide();
    else if (parentWidget()) show();
}

// Answers from mostrada_ and not from the label alone, which may still hold the text of an earlier
// match.
QString AlertaPrediccionCocina::badgeText() const { return mostrada_ ? badge_->text() : QString(); }
QString AlertaPrediccionCocina::mensajeText() const { return mostrada_ ? mensaje_->text() : QString(); }
