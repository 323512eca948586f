#include "presentation/screens/negocio/deuda_resumen_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace {
QString pesos(double v) { return QString::number(v, 'f', 2); }
QString css(QRgb c) { return AppTheme::css(QColor::fromRgba(c)); }
}  // namespace

DeudaResumenCard::Estado DeudaResumenCard::estado(double deuda, double limite) {
    Estado e;
    const double debe = deuda >= 0 ? deuda : 0;
    e.ratio = limite > 0 ? std::clamp(debe / limite, 0.0, 1.0) : 0;
    const double favor = deuda < 0 ? -deuda : 0;
    if (limite > 0 && debe >= limite) {
        e = {u"Límite Excedido"_s, AppPalette::kRed500, e.ratio, true, {}};
    } else if (e.ratio >= 0.75) {
        e = {u"Próximo al límite"_s, AppPalette::kAmber500, e.ratio, false, {}};
    } else if (favor > 0) {
        e = {u"Saldo a favor"_s, AppTheme::kPrimaryBlue, e.ratio, false, {}};
    } else {
        e = {u"Al corriente"_s, AppPalette::kEmerald500, e.ratio, false, {}};
    }
    e.monto = (favor > 0 ? u"-$"_s + pesos(favor) : u"$"_s + pesos(debe)) + u" MXN"_s;
    return e;
}

DeudaResumenCard::DeudaResumenCard(QWidget* parent) : QFrame(parent) {
    setObjectName(u"deudaResumen"_s);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(10);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    icono_ = new QLabel(u"💳"_s, this);
    icono_->setFixedSize(44, 44);
    icono_->setAlignment(Qt::AlignCenter);
    fila->addWidget(icono_, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = new QLabel(u"Deuda con Cobalu"_s, this);
    titulo->setFont(t.font(16, QFont::Bold));
    textos->addWidget(titulo);
    auto* linea = new QLabel(u"Margen de servicio digital retenido en caja"_s, this);
    linea->setWordWrap(true);
    linea->setProperty("role", u"muted"_s);
    textos->addWidget(linea);
    fila->addLayout(textos, 1);
    col->addLayout(fila);
    insignia_ = new QLabel(this);
    insignia_->setObjectName(u"estadoDeuda"_s);
    col->addWidget(insignia_, 0, Qt::AlignLeft);
    monto_ = new QLabel(this);
    monto_->setObjectName(u"montoDeuda"_s);
    monto_->setFont(t.font(30, QFont::Black));
    col->addWidget(monto_);
    barra_ = new QProgressBar(this);
    barra_->setObjectName(u"usoDeuda"_s);
    barra_->setRange(0, 1000);
    barra_->setTextVisible(false);
    barra_->setFixedHeight(10);
    col->addWidget(barra_);
    auto* pie = new QHBoxLayout;
    limite_ = new QLabel(this);
    limite_->setObjectName(u"limiteDeuda"_s);
    limite_->setProperty("role", u"muted"_s);
    limite_->setWordWrap(true);
    uso_ = new QLabel(this);
    uso_->setObjectName(u"porcentajeDeuda"_s);
    pie->addWidget(limite_, 1);
    pie->addWidget(uso_);
    col->addLayout(pie);
    setValores(0, 1000);
}

void DeudaResumenCard::setValores(double deuda, double limite) {
    const Estado e = estado(deuda, limite);
    const QString c = css(e.color);
    setStyleSheet(AppPalette::hoja(u"#deudaResumen{background:@white;border:%1;border-radius:16px;}"_s.arg(
        e.excedido ? u"2px solid "_s + c : u"1px solid @slate200"_s)));
    icono_->setStyleSheet(u"background:%1;border-radius:12px;font-size:20px;"_s.arg(
        AppTheme::css(AppTheme::withAlpha(e.color, 0.12))));
    insignia_->setText(u"● "_s + e.texto);
    insignia_->setStyleSheet(u"color:%1;background:%2;border-radius:10px;padding:3px 10px;font-weight:bold;"_s.arg(
        c, AppTheme::css(AppTheme::withAlpha(e.color, 0.12))));
    monto_->setText(e.monto);
    monto_->setStyleSheet(e.excedido ? u"color:%1;"_s.arg(c) : AppPalette::hoja(u"color:@ink;"_s));
    barra_->setValue(static_cast<int>(std::lround(e.ratio * 1000)));
    barra_->setStyleSheet(AppPalette::hoja(
        u"QProgressBar{background:@slate100;border:none;border-radius:5px;}"
        "QProgressBar::chunk{background:%1;border-radius:5px;}"_s.arg(c)));
    limite_->setText(u"Límite permitido: $"_s + pesos(limite) + u" MXN"_s);
    uso_->setText(QString::number(std::lround(e.ratio * 100)) + u"% utilizado"_s);
    uso_->setStyleSheet(u"color:%1;font-weight:bold;"_s.arg(c));
}
