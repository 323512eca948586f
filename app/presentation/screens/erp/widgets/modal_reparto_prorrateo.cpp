/*
 * Lets the user set a percentage per group and turns the confirmed percentages into amounts.
 * porcentajes_ is the state that counts: typing in a row or asking for equal parts writes to it,
 * and render then derives the amount labels, the status notice and the confirm button from it. The
 * text fields are a one-decimal view and are not read again at confirmation. confirmar passes the
 * map to distribuir, keeps the list in resultado_ and finishes with 1, the one code for which show
 * returns a split.
 */
#include "presentation/screens/erp/widgets/modal_reparto_prorrateo.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_palette.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/utils/erp_icon_helper.h"

#include <QtWidgets/QFrame>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_encabezado_modal.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {
// Rounds to the nearest hundredth: 14.2857 is scaled and raised by the half to 1429.07, floor
// gives 1429, and the result is 14.29.
double dosDecimales(double v) { return std::floor(v * 100.0 + 0.5) / 100.0; }
}  // namespace

QCoro::Task<std::optional<QList<ProrrateoItem>>> ModalRepartoProrrateo::show(QWidget* context,
                                                                            QList<ProrrateoItem> distribucionInicial,
                                                                            QList<GrupoNegocio> grupos, double montoTotal) {
    auto* modal = new ModalRepartoProrrateo(std::move(distribucionInicial), std::move(grupos), montoTotal);
    AdaptiveOptions o;
    o.dialogMaxWidth = 480;
    const int code = co_await presentAdaptive(context, modal, o);
    if (code != 1) co_return std::nullopt;
    co_return modal->resultado();
}

// For 7 groups the rounded part is 14.29; six of them make 85.74 and the last gets 14.26. With n =
// 1 the loop does not run and the single part is 100.
QList<double> ModalRepartoProrrateo::partesIguales(int n) {
    QList<double> out;
    if (n <= 0) return out;
    const double parte = dosDecimales(100.0 / n);
    double acumulado = 0;
    for (int i = 0; i < n - 1; ++i) {
        out << parte;
        acumulado += parte;
    }
    out << dosDecimales(100.0 - acumulado);
    return out;
}

QList<ProrrateoItem> ModalRepartoProrrateo::distribuir(const QList<GrupoNegocio>& grupos,
                                                       const QHash<QString, double>& porcentajes, double montoTotal) {
    QList<ProrrateoItem> out;
    for (const GrupoNegocio& g : grupos) {
        const double p = porcentajes.value(g.idGrupo, 0);
        // A group missing from the map reads as 0. Dropping it here, before the last share is
        // picked, makes the remainder go to a group that does take part.
        if (p <= 0) continue;
        out.append({g.idGrupo, g.nombre, p, 0});
    }
    if (out.isEmpty()) return out;
    // Integer centavos keep the sum exact. For 10.00 at 33.33, 33.33 and 33.34 the total is 1000,
    // the first two shares are 333 each and the last gets 334, that is 3.34.
    const qint64 total = std::llround(montoTotal * 100.0);
    qint64 repartido = 0;
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        const qint64 c = std::llround(static_cast<double>(total) * out[i].porcentaje / 100.0);
        out[i].monto = static_cast<double>(c) / 100.0;
        repartido += c;
    }
    // A subtraction, not the last group's own percentage, so it also absorbs the tolerance of
    // esValido100: 1000.00 at 50 and 49.96 gives 500.00 twice, while the stored porcentaje stays
    // 49.96.
    out.last().monto = static_cast<double>(total - repartido) / 100.0;
    return out;
}

ModalRepartoProrrateo::ModalRepartoProrrateo(QList<ProrrateoItem> distribucionInicial, QList<GrupoNegocio> grupos,
                                             double montoTotal, QWidget* parent)
    : AdaptiveContent(parent), grupos_(std::move(grupos)), montoTotal_(montoTotal) {
    setObjectName(u"modalRepartoProrrateo"_s);
    UiEstilo::paginaOscura(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    col->addLayout(new UiEncabezadoModal(
        ErpIcono{ErpIconHelper::kReparto}.texto(), u"Reparto Compartido (Prorrateo)"_s, [this] { finish(0); }, this));

    auto* resumen = new QFrame(this);
    resumen->setProperty("card", true);
    auto* rf = new QHBoxLayout(resumen);
    auto* rc = new QVBoxLayout;
    rc->addWidget(UiTexto::linea(u"Total a Prorratear"_s, UiEstilo::Rol::label, resumen));
    rc->addWidget(new UiTexto(Formato::dinero(montoTotal_), UiEstilo::Rol::headline, resumen));
    rf->addLayout(rc, 1);
    auto* iguales = new UiBoton(u"Partes Iguales"_s, UiEstilo::Variante::secondary, resumen);
    iguales->setMinimumHeight(46);
    iguales->setObjectName(u"partesIguales"_s);
    connect(iguales, &QPushButton::clicked, this, [this] { dividirEnPartesIguales(); });
    rf->addWidget(iguales);
    col->addWidget(resumen);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* lista = new QWidget(scroll);
    auto* filas = new QVBoxLayout(lista);
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(8);
    for (const GrupoNegocio& g : grupos_) {
        const QColor color = ErpIconHelper::parseColor(g.color);
        auto* fila = new QFrame(lista);
        fila->setProperty("listRow", true);
        auto* h = new QHBoxLayout(fila);
        auto* disco = new UiIcono(ErpIconHelper::getIcon(g.icono).texto(), 19, color, fila);
        disco->setDiscoTenue(38, 40);
        h->addWidget(disco);
        auto* v = new QVBoxLayout;
        v->addWidget(new UiTextoColor(g.nombre, {}, AppTokens::kTextBody, QFont::ExtraBold, fila));
        auto* monto = new UiTextoColor(QString(), color, 12, QFont::Normal, fila);
        monto->setObjectName(u"monto_"_s + g.idGrupo);
        montos_.insert(g.idGrupo, monto);
        v->addWidget(monto);
        h->addLayout(v, 1);
        auto* campo = new QLineEdit(fila);
        campo->setObjectName(u"pct_"_s + g.idGrupo);
        campo->setAlignment(Qt::AlignCenter);
        campo->setFixedWidth(80);
        campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        const QString id = g.idGrupo;
        // textEdited fires for typing but not for setText, so filling the fields from code does
        // not come back here and replace a stored 33.33 with the shown 33.3.
        connect(campo, &QLineEdit::textEdited, this, [this, id](const QString& t) {
            bool ok = false;
            const double v = t.trimmed().toDouble(&ok);
            // Text that is not a number, an empty field included, counts as 0, and 150 counts as
            // 100. Only the stored value is limited; the text stays as typed.
            porcentajes_.insert(id, std::clamp(ok && std::isfinite(v) ? v : 0.0, 0.0, 100.0));
            render();
        });
        campos_.insert(g.idGrupo, campo);
        h->addWidget(campo);
        h->addWidget(UiTexto::linea(u"%"_s, UiEstilo::Rol::muted, fila));
        filas->addWidget(fila);
    }
    filas->addStretch(1);
    scroll->setWidget(lista);
    col->addWidget(scroll, 1);

    estado_ = new UiAviso(UiEstilo::Tono::danger, this);
    estado_->setObjectName(u"repartoEstado"_s);
    col->addWidget(estado_);
    confirmar_ = new UiBoton(u"Confirmar Distribución"_s, UiEstilo::Variante::primary, this);
    confirmar_->setMinimumHeight(46);
    confirmar_->setObjectName(u"confirmarReparto"_s);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    col->addWidget(confirmar_);

    // Both branches end in render, which uses estado_, confirmar_ and the amount label of each
    // group, so this step has to come after all of them are built.
    if (distribucionInicial.isEmpty()) {
        dividirEnPartesIguales();
    } else {
        for (const ProrrateoItem& i : distribucionInicial) porcentajes_.insert(i.idGrupo, i.porcentaje);
        for (auto it = campos_.begin(); it != campos_.end(); ++it)
            it.value()->setText(QString::number(porcentajes_.value(it.key(), 0), 'f', 1));
        render();
    }
    // Each group adds 62 to a base of 260, up to 640: 3 groups ask for 446, and from 7 groups
    // (694) the cap applies.
    setMinimumHeight(std::min(640, 260 + int(grupos_.size()) * 62));
}

double ModalRepartoProrrateo::suma() const {
    double s = 0;
    for (double p : porcentajes_) s += p;
    return s;
}

// The tolerance accepts parts whose rounding misses 100 slightly, such as 33.33 three times
// (99.99), but refuses 33.3 three times (99.9).
bool ModalRepartoProrrateo::esValido100() const { return std::abs(suma() - 100.0) < 0.05; }

void ModalRepartoProrrateo::dividirEnPartesIguales() {
    // With no groups partesIguales would return an empty list; render then sees a sum of 0 and
    // leaves the confirm button disabled.
    if (grupos_.isEmpty()) {
        render();
        return;
    }
    const QList<double> partes = partesIguales(int(grupos_.size()));
    porcentajes_.clear();
    for (qsizetype i = 0; i < grupos_.size(); ++i) porcentajes_.insert(grupos_[i].idGrupo, partes[i]);
    for (auto it = campos_.begin(); it != campos_.end(); ++it)
        it.value()->setText(QString::number(porcentajes_.value(it.key(), 0), 'f', 1));
    render();
}

void ModalRepartoProrrateo::confirmar() {
    // Checked again because this method is public and can be called without the button that render
    // disables.
    if (!esValido100()) return;
    resultado_ = distribuir(grupos_, porcentajes_, montoTotal_);
    finish(1);
}

void ModalRepartoProrrateo::render() {
    // The preview takes each percentage of the total directly; the centavo correction of the last
    // share is made in distribuir.
    for (const GrupoNegocio& g : grupos_)
        montos_[g.idGrupo]->setText(Formato::dinero(montoTotal_ * porcentajes_.value(g.idGrupo, 0) / 100.0));
    const bool ok = esValido100();
    estado_->setTono(ok ? UiEstilo::Tono::success : UiEstilo::Tono::danger);
    estado_->setIcono(ok ? AppGlyphs::check() : AppGlyphs::warning());
    estado_->setText(ok ? u"Distribución exacta: 100.0%"_s
                        : u"Debe sumar 100% (Actual: "_s + QString::number(suma(), 'f', 1) + u"%)"_s);
    confirmar_->setEnabled(ok);
}
