#include "presentation/screens/empleados/repartidor_flotilla_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* texto(const QString& t, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(AppPalette::hoja(estilo));
    return l;
}

}  // namespace

double RepartidorFlotillaCard::efectivo(const QJsonObject& r) {
    const QJsonValue v = r.value(u"deuda_plataforma"_s);
    if (v.isDouble()) return v.toDouble();
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

QString RepartidorFlotillaCard::perfil(const QJsonObject& r, const QString& campo) {
    return r.value(u"profiles"_s).toObject().value(campo).toString();
}

RepartidorFlotillaCard::RepartidorFlotillaCard(QJsonObject r, std::function<void(const QJsonObject&)> hacerCorte,
                                               QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"tarjetaRepartidor"_s);
    setStyleSheet(AppPalette::hoja(u"#tarjetaRepartidor{background:@white;border:1px solid @slate200;border-radius:16px;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    auto* arriba = new QHBoxLayout;
    auto* icono = texto(u"\u27A4"_s, u"background:@blue50;color:@blue700;border-radius:20px;font-size:18px;"_s, this);
    icono->setFixedSize(40, 40);
    icono->setAlignment(Qt::AlignCenter);
    arriba->addWidget(icono);
    auto* datos = new QVBoxLayout;
    datos->setSpacing(1);
    const QString nombre = perfil(r, u"display_name"_s);
    datos->addWidget(texto(nombre.isEmpty() ? u"Sin nombre"_s : nombre, u"color:@gray900;font-size:15px;font-weight:800;"_s, this));
    const QString email = perfil(r, u"email"_s);
    if (!email.isEmpty()) datos->addWidget(texto(email, u"color:@gray600;font-size:12px;"_s, this));
    const QString tel = perfil(r, u"telefono"_s);
    if (!tel.isEmpty()) datos->addWidget(texto(u"Tel: "_s + tel, u"color:@gray600;font-size:12px;"_s, this));
    arriba->addLayout(datos, 1);
    const bool aprobado = r.value(u"estado_aprobacion"_s).toString() == u"aprobado"_s;
    auto* pastilla = texto(aprobado ? u"Aprobado"_s : u"Suspendido"_s,
                           aprobado ? u"background:@emerald50;color:@emerald700;border-radius:10px;padding:3px 10px;"
                                      "font-size:12px;font-weight:700;"_s
                                    : u"background:@slate100;color:@slate600;border-radius:10px;padding:3px 10px;"
                                      "font-size:12px;font-weight:700;"_s,
                           this);
    pastilla->setObjectName(u"estado"_s);
    arriba->addWidget(pastilla, 0, Qt::AlignTop);
    col->addLayout(arriba);
    auto* linea = new QFrame(this);
    linea->setFixedHeight(1);
    linea->setStyleSheet(AppPalette::hoja(u"background:@slate200;"_s));
    col->addWidget(linea);
    auto* abajo = new QHBoxLayout;
    auto* cifra = new QVBoxLayout;
    cifra->setSpacing(0);
    cifra->addWidget(texto(u"Efectivo por Entregar:"_s, u"color:@gray600;font-size:12px;"_s, this));
    const double monto = efectivo(r);
    auto* valor = texto(u"$"_s + QString::number(monto, 'f', 2) + u" MXN"_s, u"color:@gray900;font-size:16px;font-weight:800;"_s, this);
    valor->setObjectName(u"efectivo"_s);
    cifra->addWidget(valor);
    abajo->addLayout(cifra, 1);
    corte_ = new QPushButton(u"Hacer Corte"_s, this);
    corte_->setObjectName(u"hacerCorte"_s);
    corte_->setMinimumHeight(38);
    corte_->setCursor(Qt::PointingHandCursor);
    corte_->setEnabled(monto > 0);
    corte_->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@emerald700;color:@white;border:none;border-radius:10px;"
                                           "padding:0 14px;font-size:13px;font-weight:700;}"
                                           "QPushButton:disabled{background:@slate200;color:@slate400;}"_s));
    connect(corte_, &QPushButton::clicked, this, [hacerCorte, r] {
        if (hacerCorte) hacerCorte(r);
    });
    abajo->addWidget(corte_);
    col->addLayout(abajo);
}
