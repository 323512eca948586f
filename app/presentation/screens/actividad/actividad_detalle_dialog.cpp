#include "presentation/screens/actividad/actividad_detalle_dialog.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"

using namespace Qt::StringLiterals;

QCoro::Task<> ActividadDetalleDialog::mostrar(QWidget* context, RegistroActividad registro) {
    Navigator* nav = Navigator::navigatorKey();
    QWidget* padre = nav && nav->exists() ? nav->view()->window() : (context ? context->window() : nullptr);
    auto* d = new ActividadDetalleDialog(std::move(registro), padre);
    // At most 560 wide, never wider or taller than the window it opens over.
    if (padre) d->resize(qMin(520, padre->width() - 24), qMin(640, padre->height() - 48));
    if (nav) co_await nav->showDialog(d);
}

QString ActividadDetalleDialog::textoEstado(const RegistroActividad& r) {
    if (r.esAprobado()) return u"APROBADA / EJECUTADA"_s;
    if (r.esRechazado()) return u"RECHAZADA"_s;
    return u"PENDIENTE DE AUTORIZACIÓN"_s;
}

QString ActividadDetalleDialog::textoSolicitante(const RegistroActividad& r) {
    const QString nombre = r.nombreSolicitante && !r.nombreSolicitante->isEmpty() ? *r.nombreSolicitante : u"Usuario"_s;
    const QString rol = r.rolSolicitante && !r.rolSolicitante->isEmpty() ? *r.rolSolicitante : u"Cajero"_s;
    return nombre + u" ("_s + rol + u")"_s;
}

ActividadDetalleDialog::ActividadDetalleDialog(RegistroActividad registro, QWidget* parent)
    : QDialog(parent), registro_(std::move(registro)) {
    const RegistroActividad& r = registro_;
    const QRgb color = ActividadTipoEstilo::colorDialogo(r.tipoEvento);
    setObjectName(u"actividadDetalleDialog"_s);
    setWindowTitle(r.titulo);
    setModal(true);
    setMaximumWidth(560);
    resize(520, 620);
    setStyleSheet(AppPalette::hoja(u"QDialog#actividadDetalleDialog{background:@white;}QLabel{background:transparent;}"_s));

    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(22, 20, 22, 18);
    col->setSpacing(14);

    // Header.
    auto* cabecera = new QHBoxLayout;
    auto* icono = new QLabel(ActividadTipoEstilo::iconoDialogo(r.tipoEvento), cuerpo);
    icono->setFixedSize(46, 46);
    icono->setAlignment(Qt::AlignCenter);
    icono->setStyleSheet(u"background:%1;color:%2;border-radius:12px;font-size:21px;"_s.arg(
        AppTheme::withAlpha(color, 0.12).name(QColor::HexArgb), QColor(color).name()));
    cabecera->addWidget(icono, 0, Qt::AlignTop);
    auto* encabezado = new QVBoxLayout;
    encabezado->setSpacing(3);
    auto* estado = new QLabel(textoEstado(r), cuerpo);
    estado->setObjectName(u"estado"_s);
    const QString tono = r.esAprobado() ? u"background:@green100;color:@green700;"_s
                         : r.esRechazado() ? u"background:@red100;color:@red700;"_s
                                           : u"background:@amber100;color:@amber800;"_s;
    estado->setStyleSheet(AppPalette::hoja(tono + u"border-radius:6px;padding:2px 8px;font-size:10px;font-weight:800;"_s));
    encabezado->addWidget(estado, 0, Qt::AlignLeft);
    auto* titulo = new QLabel(r.titulo, cuerpo);
    titulo->setWordWrap(true);
    titulo->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:17px;font-weight:800;"_s));
    encabezado->addWidget(titulo);
    const QDateTime local = r.creadoEn.toLocalTime();
    auto* fecha = new QLabel(local.toString(u"dd/MM/yyyy"_s) + u" · "_s + AppLocale::time12(local.time()), cuerpo);
    fecha->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:12px;"_s));
    encabezado->addWidget(fecha);
    cabecera->addLayout(encabezado, 1);
    auto* cerrarX = new QPushButton(AppIcons::close(), cuerpo);
    cerrarX->setObjectName(u"cerrarX"_s);
    cerrarX->setFixedSize(32, 32);
    cerrarX->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@slate100;color:@gray700;border:none;border-radius:16px;}"_s));
    connect(cerrarX, &QPushButton::clicked, this, &QDialog::accept);
    cabecera->addWidget(cerrarX, 0, Qt::AlignTop);
    col->addLayout(cabecera);

    if (r.monto > 0) {
        auto* caja = new QFrame(cuerpo);
        caja->setObjectName(u"cajaMonto"_s);
        caja->setStyleSheet(u"QFrame#cajaMonto{background:%1;border-radius:12px;}"_s.arg(
            AppTheme::withAlpha(color, 0.07).name(QColor::HexArgb)));
        auto* l = new QHBoxLayout(caja);
        l->setContentsMargins(14, 12, 14, 12);
        auto* rotulo = new QLabel(u"Monto de la Operación:"_s, caja);
        rotulo->setStyleSheet(AppPalette::hoja(u"color:@gray600;font-size:13px;font-weight:600;"_s));
        l->addWidget(rotulo);
        l->addStretch(1);
        auto* monto = new QLabel(Money::format(r.monto), caja);
        monto->setObjectName(u"monto"_s);
        monto->setStyleSheet(u"color:%1;font-size:24px;font-weight:900;"_s.arg(QColor(color).name()));
        l->addWidget(monto);
        col->addWidget(caja);
    }

    auto* auditoria = new QFrame(cuerpo);
    auditoria->setObjectName(u"auditoria"_s);
    auditoria->setStyleSheet(AppPalette::hoja(u"QFrame#auditoria{background:@slate50;border:1px solid @slate200;border-radius:12px;}"_s));
    auto* aud = new QVBoxLayout(auditoria);
    aud->setContentsMargins(14, 12, 14, 12);
    aud->setSpacing(10);
    auto* tituloAud = new QLabel(u"AUDITORÍA Y AUTORIZACIÓN"_s, auditoria);
    tituloAud->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:11px;font-weight:800;"_s));
    aud->addWidget(tituloAud);
    fila(aud, ActividadTipoEstilo::iconoPersona(), u"Administrador que Autorizó:"_s,
         r.nombreAdminAutorizador && !r.nombreAdminAutorizador->isEmpty() ? *r.nombreAdminAutorizador
                                                                           : u"No registrado / Sistema"_s,
         true);
    const QString iconoMetodo = r.metodoAutorizacion == u"pin"_s      ? ActividadTipoEstilo::iconoPin()
                                : r.metodoAutorizacion == u"remoto"_s ? ActividadTipoEstilo::iconoPersona()
                                                                      : AppIcons::check();
    fila(aud, iconoMetodo, u"Método de Aprobación:"_s, r.metodoAutorizacionLegible());
    fila(aud, AppIcons::user(), u"Solicitado o Ejecutado por:"_s, textoSolicitante(r));
    if (r.folio && !r.folio->trimmed().isEmpty()) fila(aud, u"#"_s, u"Folio Relacionado:"_s, u"#"_s + *r.folio);
    col->addWidget(auditoria);

    if (r.descripcion && !r.descripcion->trimmed().isEmpty()) {
        auto* h = new QLabel(u"Motivo o Justificación:"_s, cuerpo);
        h->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:13px;font-weight:800;"_s));
        col->addWidget(h);
        auto* t = new QLabel(*r.descripcion, cuerpo);
        t->setObjectName(u"motivo"_s);
        t->setWordWrap(true);
        t->setStyleSheet(AppPalette::hoja(u"background:@slate50;border:1px solid @slate200;border-radius:10px;padding:10px;"
                                          "color:@gray700;font-size:13px;"_s));
        col->addWidget(t);
    }

    const QJsonArray items = r.detallesJson.value(u"items_eliminados"_s).toArray();
    if (!items.isEmpty()) {
        auto* h = new QLabel(u"Productos Cancelados / Eliminados:"_s, cuerpo);
        h->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:13px;font-weight:800;"_s));
        col->addWidget(h);
        auto* caja = new QFrame(cuerpo);
        caja->setObjectName(u"eliminados"_s);
        caja->setStyleSheet(AppPalette::hoja(u"QFrame#eliminados{background:@red50;border:1px solid @red100;border-radius:10px;}"_s));
        auto* l = new QVBoxLayout(caja);
        l->setContentsMargins(12, 10, 12, 10);
        l->setSpacing(4);
        for (const QJsonValue& v : items) {
            const QString texto = v.isString() ? v.toString()
                                  : v.isDouble() ? QString::number(v.toDouble())
                                                 : QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
            auto* linea = new QLabel(u"\u25CF  "_s + texto, caja);
            linea->setStyleSheet(AppPalette::hoja(u"color:@red700;font-size:12px;"_s));
            l->addWidget(linea);
        }
        col->addWidget(caja);
    }
    col->addStretch(1);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cerrar = new QPushButton(u"Cerrar"_s, cuerpo);
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@blue700;color:@white;border:none;border-radius:10px;"
                                           "padding:8px 22px;font-weight:700;}"_s));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    pie->addWidget(cerrar);
    col->addLayout(pie);
    scroll->setWidget(cuerpo);
    exterior->addWidget(scroll);
}

void ActividadDetalleDialog::fila(QVBoxLayout* caja, const QString& icono, const QString& rotulo, const QString& valor,
                                  bool resaltar) {
    auto* l = new QHBoxLayout;
    l->setSpacing(10);
    auto* i = new QLabel(icono);
    i->setFixedWidth(20);
    i->setStyleSheet(AppPalette::hoja(resaltar ? u"color:@blue700;font-size:15px;"_s : u"color:@gray500;font-size:15px;"_s));
    l->addWidget(i, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* r = new QLabel(rotulo);
    r->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:10px;font-weight:700;"_s));
    auto* v = new QLabel(valor);
    v->setObjectName(u"valor"_s);
    v->setWordWrap(true);
    v->setStyleSheet(AppPalette::hoja(resaltar ? u"color:@blue700;font-size:13px;font-weight:800;"_s
                                               : u"color:@gray900;font-size:13px;font-weight:700;"_s));
    textos->addWidget(r);
    textos->addWidget(v);
    l->addLayout(textos, 1);
    caja->addLayout(l);
}
