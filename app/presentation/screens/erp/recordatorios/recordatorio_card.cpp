#include "presentation/screens/erp/recordatorios/recordatorio_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/screens/erp/erp_modulos_estilo.h"
#include "presentation/screens/erp/recordatorios/modal_posponer_recordatorio.h"
#include "presentation/screens/erp/recordatorios/modal_recordatorio_form.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
namespace est = erp_modulos_estilo;

namespace {

QString fecha(const QDateTime& d) { return QLocale(u"es_MX"_s).toString(d.date(), u"dd MMM yyyy"_s); }
QString dias(int n) { return QString::number(n) + (n == 1 ? u" día"_s : u" días"_s); }

QWidget* metaChip(char32_t icono, const QColor& color, const QString& texto, QWidget* parent) {
    auto* w = new QFrame(parent);
    w->setObjectName(u"metaChip"_s);
    w->setStyleSheet(u"QFrame#metaChip { background: %1; border-radius: 8px; }"_s.arg(
        AppTheme::css(AppTheme::withAlpha(color.rgba(), 0.14))));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(8, 2, 8, 2);
    h->setSpacing(4);
    h->addWidget(est::icono(icono, color, 12, w));
    auto* l = new QLabel(texto, w);
    l->setStyleSheet(u"color: %1; font-size: 11px;"_s.arg(color.name(QColor::HexArgb)));
    h->addWidget(l);
    return w;
}

}  // namespace

QString RecordatorioCard::etiquetaTipo(const QString& tipo) {
    static const QHash<QString, QString> t{{u"servicio"_s, u"Servicio"_s}, {u"impuesto"_s, u"SAT"_s},
                                           {u"credito"_s, u"Cobro / Crédito"_s}, {u"tramite"_s, u"Trámite / Licencia"_s},
                                           {u"mantenimiento"_s, u"Mantenimiento"_s}, {u"general"_s, u"General"_s}};
    return t.value(tipo, u"General"_s);
}

QColor RecordatorioCard::colorTipo(const QString& tipo) {
    if (tipo == u"servicio"_s) return QColor::fromRgba(AppPalette::kAmber500);
    if (tipo == u"impuesto"_s) return QColor::fromRgba(AppPalette::kIndigo500);
    if (tipo == u"credito"_s) return QColor::fromRgba(AppPalette::kTeal500);
    if (tipo == u"tramite"_s) return QColor::fromRgba(AppPalette::kViolet500);
    if (tipo == u"mantenimiento"_s) return QColor::fromRgba(AppPalette::kOrange500);
    return QColor::fromRgba(AppTheme::kBrightBlue);
}

char32_t RecordatorioCard::iconoTipo(const QString& tipo) {
    if (tipo == u"servicio"_s) return 0xE1B4;       // zap
    if (tipo == u"impuesto"_s) return 0xE23A;       // landmark
    if (tipo == u"credito"_s) return 0xE204;        // wallet
    if (tipo == u"tramite"_s) return 0xE0CC;        // file-text
    if (tipo == u"mantenimiento"_s) return 0xE1B1;  // wrench
    return 0xE059;                                  // bell
}

QString RecordatorioCard::textoVencimiento(const ErpRecordatorio& r) {
    if (r.esCompletado())
        return r.fechaCompletado ? u"Completado el "_s + fecha(*r.fechaCompletado) : u"Completado"_s;
    const int d = r.diasParaVencer();
    if (d < 0) return u"Vencido hace "_s + dias(-d) + u" ("_s + fecha(r.fechaLimite) + u")"_s;
    if (d == 0) return r.horaLimite ? u"¡Vence hoy! a las "_s + *r.horaLimite : u"¡Vence hoy!"_s;
    if (d <= 3) return u"Vence en "_s + dias(d) + u" ("_s + fecha(r.fechaLimite) + u")"_s;
    return u"Vence el "_s + fecha(r.fechaLimite);
}

RecordatorioCard::RecordatorioCard(ErpRecordatorio recordatorio, AppContainer& c, QWidget* parent)
    : QFrame(parent), r_(std::move(recordatorio)), c_(c) {
    setObjectName(u"recordatorioCard"_s);
    const QColor rojo = QColor::fromRgba(AppPalette::kRed500), ambar = QColor::fromRgba(AppPalette::kAmber500);
    QColor bordeColor = est::borde();
    if (!r_.esCompletado() && r_.estaVencido()) bordeColor = AppTheme::withAlpha(AppPalette::kRed500, 0.6);
    else if (!r_.esCompletado() && r_.venceHoy()) bordeColor = AppTheme::withAlpha(AppPalette::kAmber500, 0.7);
    setStyleSheet(u"QFrame#recordatorioCard { background: %1; border: 1px solid %2; border-radius: 16px; }"_s.arg(
        AppTheme::css(est::tarjeta()), AppTheme::css(bordeColor)));
    const QColor acento = colorTipo(r_.tipo);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 10, 12);
    v->setSpacing(8);

    auto* cabeza = new QHBoxLayout;
    cabeza->addWidget(est::mosaico(iconoTipo(r_.tipo), acento, 40, this), 0, Qt::AlignTop);
    auto* titulo = new QLabel(this);
    titulo->setObjectName(u"recordatorioTitulo"_s);
    titulo->setText(r_.titulo);
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulo->setStyleSheet(r_.esCompletado() ? u"font-weight: bold; font-size: 14px; color: %1; text-decoration: line-through;"_s.arg(est::suave().name())
                                            : u"font-weight: bold; font-size: 14px;"_s);
    cabeza->addWidget(titulo, 1);
    QString prioridad = u"BAJA"_s;
    QColor colorPrioridad = QColor::fromRgba(AppPalette::kSlate400);
    if (r_.prioridad == u"alta"_s) prioridad = u"URGENTE"_s, colorPrioridad = rojo;
    else if (r_.prioridad == u"media"_s) prioridad = u"MEDIA"_s, colorPrioridad = ambar;
    auto* insignia = new QLabel(prioridad, this);
    insignia->setObjectName(u"recordatorioPrioridad"_s);
    insignia->setStyleSheet(u"color: %1; border: 1px solid %1; border-radius: 6px; padding: 1px 6px; font-size: 10px; font-weight: bold;"_s
                                .arg(colorPrioridad.name()));
    cabeza->addWidget(insignia, 0, Qt::AlignTop);
    menu_ = new QPushButton(this);
    menu_->setObjectName(u"recordatorioMenu"_s);
    menu_->setProperty("erpTexto", true);
    menu_->setIcon(ErpIconHelper::icon(ErpIcono{0xE0B7}, est::suave(), 18));
    auto* opciones = new QMenu(menu_);
    if (r_.esPendiente()) opciones->addAction(u"Posponer..."_s, this, [this] { posponer(); });
    opciones->addAction(u"Editar"_s, this, [this] { editar(); });
    opciones->addAction(u"Eliminar"_s, this, [this] { confirmarEliminar(); });
    connect(menu_, &QPushButton::clicked, this, [this, opciones] { opciones->popup(menu_->mapToGlobal(QPoint(0, menu_->height()))); });
    cabeza->addWidget(menu_, 0, Qt::AlignTop);
    v->addLayout(cabeza);

    auto* metas = new QHBoxLayout;
    metas->setSpacing(6);
    metas->addWidget(metaChip(iconoTipo(r_.tipo), acento, etiquetaTipo(r_.tipo), this));
    if (r_.nombreGrupo) metas->addWidget(metaChip(0xE290, est::suave(), *r_.nombreGrupo, this));          // building-2
    if (r_.nombreProveedor) metas->addWidget(metaChip(0xE3E4, est::suave(), *r_.nombreProveedor, this));  // store
    if (r_.nombreCliente) metas->addWidget(metaChip(0xE19F, est::suave(), *r_.nombreCliente, this));      // user
    metas->addStretch(1);
    v->addLayout(metas);
    if (r_.descripcion && !r_.descripcion->trimmed().isEmpty()) {
        auto* notas = new QLabel(*r_.descripcion, this);
        notas->setProperty("role", "muted");
        notas->setWordWrap(true);
        notas->setMaximumHeight(notas->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(notas);
    }
    auto* linea = new QFrame(this);
    linea->setFixedHeight(1);
    linea->setStyleSheet(u"background: %1; border: none;"_s.arg(est::borde().name()));
    v->addWidget(linea);

    auto* pie = new QHBoxLayout;
    const int d = r_.diasParaVencer();
    QColor colorVence = est::suave();
    if (r_.esCompletado()) colorVence = est::suave();
    else if (d < 0) colorVence = rojo;
    else if (d <= 3) colorVence = ambar;
    const QColor verde = QColor::fromRgba(AppPalette::kEmerald500);
    pie->addWidget(est::icono(r_.esCompletado() ? 0xE06C : 0xE304, r_.esCompletado() ? verde : colorVence, 14, this));
    auto* vence = new QLabel(textoVencimiento(r_), this);
    vence->setObjectName(u"recordatorioVence"_s);
    vence->setWordWrap(true);
    vence->setMinimumWidth(60);
    vence->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    vence->setStyleSheet(u"color: %1; font-weight: %2;"_s.arg(colorVence.name(), !r_.esCompletado() && d <= 0 ? u"bold"_s : u"500"_s));
    pie->addWidget(vence, 1);
    if (r_.montoSugerido && *r_.montoSugerido > 0) {
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        auto* cap = new QLabel(u"Monto estimado"_s, this);
        cap->setProperty("role", "muted");
        cap->setStyleSheet(u"font-size: 10px;"_s);
        cap->setAlignment(Qt::AlignRight);
        auto* monto = new QLabel(est::dinero(*r_.montoSugerido), this);
        monto->setObjectName(u"recordatorioMonto"_s);
        monto->setStyleSheet(u"font-weight: bold;"_s);
        monto->setAlignment(Qt::AlignRight);
        col->addWidget(cap);
        col->addWidget(monto);
        pie->addLayout(col);
    }
    if (r_.esPendiente()) {
        resolver_ = new QPushButton(u"Resolver"_s, this);
        resolver_->setObjectName(u"recordatorioResolver"_s);
        resolver_->setIcon(ErpIconHelper::icon(ErpIcono{0xE06C}, est::texto(), 14));
        resolver_->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; border-radius: 10px; padding: 6px 12px; font-weight: bold; }"
                                 "QPushButton:disabled { background: %2; }"_s.arg(verde.name(), AppPalette::css(AppPalette::kSlate600)));
        connect(resolver_, &QPushButton::clicked, this, [this] { resolver(); });
        pie->addWidget(resolver_);
    } else {
        auto* hecho = new QLabel(u"Resuelto"_s, this);
        hecho->setObjectName(u"recordatorioResuelto"_s);
        hecho->setStyleSheet(u"color: %1; background: %2; border-radius: 8px; padding: 4px 10px; font-weight: bold;"_s.arg(
            verde.name(), AppTheme::css(AppTheme::withAlpha(AppPalette::kEmerald500, 0.14))));
        pie->addWidget(hecho);
    }
    v->addLayout(pie);
}

QStringList RecordatorioCard::opcionesMenu() const {
    QStringList out;
    for (QAction* a : menu_->findChild<QMenu*>()->actions()) out << a->text();
    return out;
}

QCoro::Task<> RecordatorioCard::resolver() {
    if (resolviendo_) co_return;
    resolviendo_ = true;
    if (resolver_) resolver_->setEnabled(false);
    QPointer<RecordatorioCard> self(this);
    const ErpRecordatorio r = r_;
    try {
        co_await c_.get<ErpRecordatoriosProvider>().marcarCompletado(r.idRecordatorio, r.idNegocio);
        FloatingMessages::success(u"Recordatorio \""_s + r.titulo + u"\" resuelto."_s);
    } catch (const std::exception& e) {
        if (!self) co_return;
        FloatingMessages::error(u"Error al resolver: "_s + errorText(e));
        resolviendo_ = false;
        if (resolver_) resolver_->setEnabled(true);
    }
}

QCoro::Task<> RecordatorioCard::confirmarEliminar() {
    QPointer<RecordatorioCard> self(this);
    AppContainer& c = c_;
    const ErpRecordatorio r = r_;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"Eliminar Recordatorio"_s, u"¿Estás seguro de eliminar el recordatorio \""_s + r.titulo + u"\"?"_s,
        u"Eliminar"_s);
    if (!si) co_return;
    try {
        co_await c.get<ErpRecordatoriosProvider>().eliminarRecordatorio(r.idRecordatorio, r.idNegocio);
    } catch (const std::exception&) {
        // The card stays; the store logged it.
    }
    (void)self;
}

QCoro::Task<> RecordatorioCard::posponer() {
    co_await ModalPosponerRecordatorio::show(this, c_, r_.idNegocio, r_);
}

QCoro::Task<> RecordatorioCard::editar() { co_await ModalRecordatorioForm::show(this, c_, r_.idNegocio, r_); }
