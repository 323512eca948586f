#include "presentation/screens/erp/recordatorios/modal_posponer_recordatorio.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/screens/erp/erp_modulos_estilo.h"
#include "presentation/screens/erp/recordatorios/dialogo_calendario_erp.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
namespace est = erp_modulos_estilo;

namespace {
const QStringList kEtiquetas{u"Mañana"_s, u"En 3 días"_s, u"Próxima semana"_s, u"Elegir en calendario..."_s};
}

QList<QDateTime> ModalPosponerRecordatorio::rapidas(const QDateTime& ahora) {
    return {ahora.addSecs(24 * 3600), ahora.addSecs(72 * 3600), ahora.addSecs(168 * 3600)};
}

ModalPosponerRecordatorio::ModalPosponerRecordatorio(AppContainer& c, QString idNegocio, ErpRecordatorio recordatorio,
                                                     QWidget* parent)
    : QDialog(parent), c_(c), idNegocio_(std::move(idNegocio)), r_(std::move(recordatorio)),
      nuevaFecha_(Clock::now().addSecs(24 * 3600)) {
    setObjectName(u"ModalPosponerRecordatorio"_s);
    setProperty("erpModulo", true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(est::hoja() + AppPalette::hoja(u"QDialog[erpModulo=\"true\"] { background: @panelRaised; }"_s));
    // At most 440 wide, 20 from the window's sides.
    const int ancho = parent ? std::min(440, parent->width() - 40) : 440;
    setMaximumWidth(ancho);
    resize(ancho, 460);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    auto* t = new QLabel(u"Posponer Recordatorio"_s, this);
    t->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    auto* sub = new QLabel(u"Selecciona una nueva fecha de vencimiento"_s, this);
    sub->setProperty("role", "muted");
    sub->setWordWrap(true);
    titulos->addWidget(t);
    titulos->addWidget(sub);
    cabeza->addLayout(titulos, 1);
    auto* cerrar = new QPushButton(QString(), this);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 16));
    cerrar->setProperty("erpTexto", true);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabeza->addWidget(cerrar, 0, Qt::AlignTop);
    v->addLayout(cabeza);
    auto* caja = new QLabel(r_.titulo, this);
    caja->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    caja->setStyleSheet(AppPalette::hoja(u"background: @panel; border-radius: 10px; padding: 10px; font-weight: bold;"_s));
    v->addWidget(caja);
    auto* rapidasTitulo = new QLabel(u"OPCIONES RÁPIDAS"_s, this);
    rapidasTitulo->setStyleSheet(u"font-weight: bold; font-size: 11px; color: %1;"_s.arg(est::suave().name()));
    v->addWidget(rapidasTitulo);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(u"opcionPosponer%1"_s.arg(i));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumHeight(56);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (i < 3) setFecha(rapidas(Clock::now()).at(i));
            else seleccionarEnCalendario();
        });
        opciones_.append(b);
        v->addWidget(b);
    }
    v->addStretch(1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cancelar_ = new QPushButton(u"Cancelar"_s, this);
    cancelar_->setProperty("erpTexto", true);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    confirmar_ = new QPushButton(u"Confirmar"_s, this);
    confirmar_->setObjectName(u"confirmarPosponer"_s);
    confirmar_->setProperty("erpAccion", true);
    connect(confirmar_, &QPushButton::clicked, this, [this] { guardar(); });
    botones->addWidget(cancelar_);
    botones->addWidget(confirmar_);
    v->addLayout(botones);
    pintar();
}

QCoro::Task<> ModalPosponerRecordatorio::show(QWidget* context, AppContainer& c, QString idNegocio,
                                              ErpRecordatorio recordatorio) {
    auto* d = new ModalPosponerRecordatorio(c, idNegocio, std::move(recordatorio), context ? context->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(d);
}

int ModalPosponerRecordatorio::seleccionada() const {
    const QList<QDateTime> r = rapidas(Clock::now());
    for (int i = 0; i < 3; ++i)
        if (r[i].date() == nuevaFecha_.date()) return i;
    return 3;
}

void ModalPosponerRecordatorio::setFecha(const QDateTime& fecha) {
    nuevaFecha_ = fecha;
    pintar();
}

void ModalPosponerRecordatorio::pintar() {
    const QLocale mx(u"es_MX"_s);
    const QList<QDateTime> r = rapidas(Clock::now());
    const int sel = seleccionada();
    for (int i = 0; i < 4; ++i) {
        const QString fecha = i < 3 ? mx.toString(r[i].date(), u"ddd d MMM"_s)
                                    : mx.toString(nuevaFecha_.date(), u"dddd d 'de' MMMM, yyyy"_s);
        QPushButton* b = opciones_[i];
        b->setText(kEtiquetas[i] + (i == sel ? u"   ✓"_s : QString()) + u"\n"_s + fecha);
        b->setChecked(i == sel);
        b->setStyleSheet(AppPalette::hoja(i == sel ? u"QPushButton { background: @brightBlue/15; color: @brightBlue; border: 1px solid @brightBlue; "
                                                     "border-radius: 12px; padding: 12px; text-align: left; font-weight: bold; }"_s
                                                   : u"QPushButton { background: @panel; color: @white; border: 1px solid @slate700; "
                                                     "border-radius: 12px; padding: 12px; text-align: left; }"_s));
    }
}

QCoro::Task<> ModalPosponerRecordatorio::seleccionarEnCalendario() {
    QPointer<ModalPosponerRecordatorio> self(this);
    const QDateTime ahora = Clock::now();
    const QDate inicio = nuevaFecha_ > ahora ? nuevaFecha_.date() : ahora.addSecs(24 * 3600).date();
    const std::optional<QDate> dia =
        co_await DialogoCalendarioErp::elegir(this, inicio, ahora.date(), ahora.addSecs(730LL * 24 * 3600).date());
    if (!self) co_return;
    if (dia) setFecha(QDateTime(*dia, QTime(0, 0)));
    else pintar();
}

QCoro::Task<> ModalPosponerRecordatorio::guardar() {
    if (guardando_) co_return;
    guardando_ = true;
    confirmar_->setEnabled(false);
    cancelar_->setEnabled(false);
    confirmar_->setText(u"Guardando..."_s);
    QPointer<ModalPosponerRecordatorio> self(this);
    const QDateTime fecha = nuevaFecha_;
    try {
        co_await c_.get<ErpRecordatoriosProvider>().posponerRecordatorio(r_.idRecordatorio, fecha, idNegocio_);
        if (!self) co_return;
        accept();
        FloatingMessages::info(u"Recordatorio pospuesto al "_s + QLocale(u"es_MX"_s).toString(fecha.date(), u"dd MMM yyyy"_s));
    } catch (const std::exception& e) {
        if (!self) co_return;
        guardando_ = false;
        confirmar_->setEnabled(true);
        cancelar_->setEnabled(true);
        confirmar_->setText(u"Confirmar"_s);
        FloatingMessages::error(u"Error al posponer: "_s + errorText(e));
    }
}
