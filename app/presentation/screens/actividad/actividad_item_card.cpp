#include "presentation/screens/actividad/actividad_item_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* etiqueta(const QString& texto, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(estilo);
    return l;
}

}  // namespace

ActividadItemCard::ActividadItemCard(RegistroActividad registro, std::function<void(const RegistroActividad&)> verDetalles,
                                     QWidget* parent)
    : QFrame(parent), registro_(std::move(registro)) {
    const RegistroActividad& r = registro_;
    const QRgb color = ActividadTipoEstilo::colorTarjeta(r.tipoEvento);
    setObjectName(u"actividadItemCard"_s);
    const QString borde = r.esRechazado() ? u"@red300"_s : r.esPendiente() ? u"@amber300"_s : u"@slate200"_s;
    setStyleSheet(AppPalette::hoja(u"QFrame#actividadItemCard{background:@white;border:1px solid "_s + borde +
                                   u";border-radius:14px;}QLabel{background:transparent;border:none;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(10);
    auto* icono = new QLabel(ActividadTipoEstilo::iconoTarjeta(r.tipoEvento), this);
    icono->setFixedSize(38, 38);
    icono->setAlignment(Qt::AlignCenter);
    icono->setStyleSheet(u"background:%1;color:%2;border-radius:10px;font-size:17px;"_s.arg(
        AppTheme::withAlpha(color, 0.12).name(QColor::HexArgb), QColor(color).name()));
    arriba->addWidget(icono);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(1);
    auto* titulo = etiqueta(r.titulo, AppPalette::hoja(u"color:@gray900;font-size:14px;font-weight:700;"_s), this);
    titulo->setObjectName(u"titulo"_s);
    titulo->setMinimumWidth(10);
    textos->addWidget(titulo);
    const QDateTime local = r.creadoEn.toLocalTime();
    textos->addWidget(etiqueta(AppLocale::time12(local.time()) + u" · "_s + AppLocale::locale().toString(local.date(), u"dd MMM"_s),
                               AppPalette::hoja(u"color:@gray500;font-size:11px;"_s), this));
    arriba->addLayout(textos, 1);
    if (r.monto > 0) {
        auto* monto = etiqueta(Money::format(r.monto), u"color:%1;font-size:15px;font-weight:800;"_s.arg(QColor(color).name()), this);
        monto->setObjectName(u"monto"_s);
        arriba->addWidget(monto, 0, Qt::AlignTop);
    }
    col->addLayout(arriba);

    if (r.descripcion && !r.descripcion->trimmed().isEmpty()) {
        auto* d = etiqueta(*r.descripcion, AppPalette::hoja(u"color:@gray600;font-size:12px;"_s), this);
        d->setObjectName(u"descripcion"_s);
        d->setWordWrap(true);
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 2 + 4);
        col->addWidget(d);
    }

    auto* linea = new QFrame(this);
    linea->setFixedHeight(1);
    linea->setStyleSheet(AppPalette::hoja(u"background:@slate100;"_s));
    col->addWidget(linea);

    auto* abajo = new QHBoxLayout;
    abajo->setSpacing(6);
    if (r.nombreAdminAutorizador && !r.nombreAdminAutorizador->isEmpty()) {
        const QString icono = r.metodoAutorizacion == u"pin"_s ? ActividadTipoEstilo::iconoPin() : ActividadTipoEstilo::iconoPersona();
        auto* por = etiqueta(icono + u" Por: "_s + *r.nombreAdminAutorizador,
                             AppPalette::hoja(u"background:@blue50;color:@blue700;border-radius:8px;padding:3px 8px;"
                                              "font-size:11px;font-weight:700;"_s),
                             this);
        por->setObjectName(u"autorizador"_s);
        abajo->addWidget(por);
    }
    if (r.nombreSolicitante && !r.nombreSolicitante->isEmpty()) {
        auto* sol = etiqueta(u"Solicitó: "_s + *r.nombreSolicitante,
                             AppPalette::hoja(u"background:@slate100;color:@gray600;border-radius:8px;padding:3px 8px;"
                                              "font-size:11px;font-weight:600;"_s),
                             this);
        sol->setObjectName(u"solicitante"_s);
        abajo->addWidget(sol);
    }
    abajo->addStretch(1);
    auto* ver = new QPushButton(u"Ver detalles"_s, this);
    ver->setObjectName(u"verDetalles"_s);
    ver->setCursor(Qt::PointingHandCursor);
    ver->setStyleSheet(AppPalette::hoja(u"QPushButton{background:transparent;color:@blue700;border:none;font-size:12px;"
                                        "font-weight:700;padding:4px 6px;}QPushButton:hover{color:@blue900;}"_s));
    connect(ver, &QPushButton::clicked, this, [this, verDetalles] {
        if (verDetalles) verDetalles(registro_);
    });
    abajo->addWidget(ver);
    col->addLayout(abajo);
}
