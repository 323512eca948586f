#include "presentation/screens/pedidos/widgets/agenda/reservacion_card.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {
QString tinte(QRgb c, double a) { return AppTheme::withAlpha(c, a).name(QColor::HexArgb); }
}  // namespace

ReservacionCard::ReservacionCard(Reservacion reservacion, Acciones acciones, QWidget* parent)
    : QFrame(parent), reservacion_(std::move(reservacion)), acciones_(std::move(acciones)) {
    setObjectName(u"ReservacionCard"_s);
    const Reservacion& r = reservacion_;
    const bool tarde = agenda_eventos::retrasada(r, Clock::now());
    setStyleSheet(u"#ReservacionCard{background:%1;border:1px solid %2;border-radius:14px;}"_s.arg(
        AppPalette::css(AppPalette::kWhite), tarde ? tinte(AppPalette::kRed500, 0.3) : AppPalette::css(AppPalette::kGray200)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    auto* hora = new QLabel(agenda_eventos::hora12(r.fechaHora), this);
    hora->setStyleSheet(AppPalette::hoja(u"background:@slate100;color:@ink;border-radius:8px;padding:3px 8px;font-weight:700;"_s));
    arriba->addWidget(hora);
    if (tarde) {
        auto* retraso = new QLabel(u"\u23F1 Retrasado (+15m)"_s, this);
        retraso->setStyleSheet(AppPalette::hoja(u"background:@red100;color:@red700;border-radius:8px;padding:3px 8px;"
                                                u"font-size:11px;font-weight:700;"_s));
        arriba->addWidget(retraso);
    }
    arriba->addStretch(1);
    const QRgb c = agenda_eventos::colorEstatus(r.estatus);
    auto* chip = new QPushButton(u"\u25CF "_s + agenda_eventos::etiquetaEstatus(r.estatus) + u" \u25BE"_s, this);
    chip->setObjectName(u"estatusReservacion"_s);
    chip->setStyleSheet(u"QPushButton{color:%1;background:%2;border:none;border-radius:12px;padding:4px 10px;"
                        u"font-weight:700;}"_s.arg(AppPalette::css(c), tinte(c, 0.12)));
    connect(chip, &QPushButton::clicked, this, [this] {
        if (acciones_.cambiarEstatus) acciones_.cambiarEstatus(reservacion_);
    });
    arriba->addWidget(chip);
    col->addLayout(arriba);

    auto* nombre = new QLabel(r.nombreCliente, this);
    nombre->setStyleSheet(AppPalette::hoja(u"color:@ink;font-size:16px;font-weight:800;"_s));
    nombre->setWordWrap(true);
    col->addWidget(nombre);
    QString datos = u"\U0001F465 "_s + QString::number(r.numeroPersonas) + u" personas"_s;
    if (r.telefonoCliente && !r.telefonoCliente->isEmpty()) datos += u"    \u260E "_s + *r.telefonoCliente;
    auto* linea = new QLabel(datos, this);
    linea->setProperty("role", u"muted"_s);
    col->addWidget(linea);
    if (r.notas && !r.notas->isEmpty()) {
        auto* notas = new QLabel(*r.notas, this);
        notas->setWordWrap(true);
        notas->setStyleSheet(AppPalette::hoja(u"background:@slate50;color:@gray600;font-style:italic;border-radius:8px;"
                                              u"padding:8px;"_s));
        col->addWidget(notas);
    }
    if (r.estatus == EstatusReservacion::sentada || r.estatus == EstatusReservacion::cancelada) return;
    auto* div = new QFrame(this);
    div->setProperty("divider", true);
    div->setFixedHeight(1);
    col->addWidget(div);
    auto* botones = new QHBoxLayout;
    auto* wa = new QPushButton(u"Confirmar WA"_s, this);
    wa->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@white;color:@emerald600;border:1px solid @emerald500;"
                                       u"border-radius:10px;padding:8px;font-weight:700;}"_s));
    connect(wa, &QPushButton::clicked, this, &ReservacionCard::confirmarPorWhatsApp);
    auto* sentar = new QPushButton(u"Sentar Comensal"_s, this);
    sentar->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@primary;color:@white;border:none;border-radius:10px;"
                                           u"padding:8px;font-weight:700;}"_s));
    connect(sentar, &QPushButton::clicked, this, [this] {
        if (acciones_.sentar) acciones_.sentar(reservacion_);
    });
    botones->addWidget(wa, 1);
    botones->addWidget(sentar, 1);
    col->addLayout(botones);
}

void ReservacionCard::confirmarPorWhatsApp() {
    QString negocio = acciones_.nombreNegocio ? acciones_.nombreNegocio() : QString();
    if (negocio.isEmpty()) negocio = u"Cobalu"_s;
    const std::optional<QString> enlace = agenda_eventos::enlaceConfirmacion(acciones_.chatBase, reservacion_, negocio);
    if (!enlace) {
        FloatingMessages::error(u"Esta reservación no tiene teléfono de contacto."_s, 4000);
        return;
    }
    QGuiApplication::clipboard()->setText(*enlace);
    if (isVisible()) FloatingMessages::success(u"Enlace de WhatsApp copiado. Compártelo con el cliente."_s, 4000);
}
