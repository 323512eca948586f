#include "presentation/widgets/alerta_prediccion_cocina.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/utils/money_text.h"

namespace {

// A whole number of a row, none when missing or not a number.
std::optional<int> entero(const QJsonObject& fila, const char* clave) {
    const QJsonValue v = fila.value(QLatin1String(clave));
    if (v.isDouble()) return int(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

double numero(const QJsonObject& fila, const char* clave) {
    const QJsonValue v = fila.value(QLatin1String(clave));
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().trimmed().toDouble();
    return 0;
}

const QColor kNaranja(0xC2, 0x41, 0x0C);

}  // namespace

std::optional<AlertaPrediccionCocina::Prediccion> AlertaPrediccionCocina::filaCoincidente(
    const QList<QJsonObject>& filas, const QDateTime& ahora) {
    const int w = ahora.date().dayOfWeek() % 7;  // Sunday 0
    const int h = ahora.time().hour();
    const int m = ahora.time().minute();
    for (const QJsonObject& fila : filas) {
        const double promedio = numero(fila, "promedio_pedidos");
        if (!(promedio >= kUmbral)) continue;
        const std::optional<int> dia = entero(fila, "dia_semana");
        if (!dia || *dia != w) continue;
        const std::optional<int> hora = entero(fila, "hora");
        if (!hora) continue;
        if (*hora == h) return Prediccion{*hora, promedio, true};
        if (*hora == h + 1 && m >= 15) return Prediccion{*hora, promedio, false};
    }
    return std::nullopt;
}

QString AlertaPrediccionCocina::formatHour(int hora) {
    if (hora == 0) return QStringLiteral("12:00 AM");
    if (hora == 12) return QStringLiteral("12:00 PM");
    if (hora > 12) return QString::number(hora - 12) + QStringLiteral(":00 PM");
    return QString::number(hora) + QStringLiteral(":00 AM");
}

QString AlertaPrediccionCocina::mensaje(const Prediccion& p) {
    if (p.horaActual)
        return QStringLiteral("Estamos en hora de alta demanda histórica. Mantén parrillas calientes e ingredientes listos.");
    return QStringLiteral("Se aproxima una hora de alta demanda histórica (") + formatHour(p.hora) +
           QStringLiteral("). Te sugerimos encender parrillas y preparar stock.");
}

AlertaPrediccionCocina::AlertaPrediccionCocina(NegocioProvider& negocio, QWidget* parent)
    : QFrame(parent), negocio_(negocio) {
    setObjectName(QStringLiteral("AlertaPrediccionCocina"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppPalette::hoja(QStringLiteral("#AlertaPrediccionCocina { background: @orange50; border: 1px solid @orange300; border-radius: 14px; }")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);

    auto* icono = new QLabel(QStringLiteral("\u2668"), this);
    icono->setFixedSize(36, 36);
    icono->setAlignment(Qt::AlignCenter);
    icono->setStyleSheet(AppPalette::hoja(QStringLiteral("background: @orange100; border-radius: 10px; font-family: 'DejaVu Sans';"
                                        " font-size: 20px; color: %1;"))
                             .arg(AppTheme::css(kNaranja)));
    row->addWidget(icono, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* titulo = new QLabel(QStringLiteral("PREDICCIÓN DE COCINA"), this);
    titulo->setObjectName(QStringLiteral("alertaTitulo"));
    titulo->setStyleSheet(QStringLiteral("background: transparent; color: %1; font-size: 12px; font-weight: 800;"
                                         " letter-spacing: 0.5px;")
                              .arg(AppTheme::css(kNaranja)));
    head->addWidget(titulo);
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("alertaBadge"));
    badge_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 6px; padding: 2px 8px;"
                                         " font-size: 11px; font-weight: 700;")
                              .arg(AppTheme::css(kNaranja)));
    head->addWidget(badge_, 0, Qt::AlignVCenter);
    head->addStretch();
    col->addLayout(head);
    mensaje_ = new QLabel(this);
    mensaje_->setObjectName(QStringLiteral("alertaMensaje"));
    mensaje_->setWordWrap(true);
    mensaje_->setStyleSheet(AppPalette::hoja(QStringLiteral("background: transparent; color: @orange900; font-size: 13px;")));
    col->addWidget(mensaje_);
    row->addLayout(col, 1);

    cerrar_ = new QToolButton(this);
    cerrar_->setObjectName(QStringLiteral("alertaCerrar"));
    cerrar_->setText(AppIcons::close());
    cerrar_->setToolTip(QStringLiteral("Cerrar"));
    cerrar_->setAutoRaise(true);
    cerrar_->setCursor(Qt::PointingHandCursor);
    cerrar_->setStyleSheet(AppPalette::hoja(QStringLiteral("QToolButton { border: none; background: transparent; font-family: 'DejaVu Sans';"
                                          " font-size: 14px; color: @orange800; }")));
    connect(cerrar_, &QToolButton::clicked, this, [this] {
        dismissed_ = true;
        refresh();
    });
    row->addWidget(cerrar_, 0, Qt::AlignTop);

    connect(&negocio_, &NegocioProvider::changed, this, &AlertaPrediccionCocina::refresh);
    refresh();
}

void AlertaPrediccionCocina::refresh() {
    mostrada_.reset();
    if (!dismissed_) mostrada_ = filaCoincidente(negocio_.estadisticasDemanda(), Clock::now());
    if (mostrada_) {
        badge_->setText(QStringLiteral("~") + MoneyText::number(mostrada_->promedioPedidos, 1) + QStringLiteral(" ped/hr"));
        mensaje_->setText(mensaje(*mostrada_));
    }
    // A child follows its host; a loose one is never opened as a window here.
    if (!mostrada_) hide();
    else if (parentWidget()) show();
}

QString AlertaPrediccionCocina::badgeText() const { return mostrada_ ? badge_->text() : QString(); }
QString AlertaPrediccionCocina::mensajeText() const { return mostrada_ ? mensaje_->text() : QString(); }
