/*
 * Edits the percentages by which shared expenses are split among the groups. pintar() makes one
 * field per group, keyed by id in campos_, and ordenarFilas() shows the rows of the groups now
 * listed and records them in orden_. Every edit runs pintarSuma(), which adds up those rows and
 * enables the save button only for a valid template. Saving reads the fields through plantilla()
 * and goes through guardar(); the text in the fields, not the held settings, is the state being
 * edited. Each id in orden_ must have a field in campos_, since the loops use the looked-up
 * pointer unchecked.
 */
#include "presentation/screens/erp/ajustes/seccion_prorrateo_predeterminado.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Rounds to one decimal before formatting, so the text agrees with the rounding in
// plantillaValida(): 99.96 gives "100.0".
QString unDecimal(double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); }

}  // namespace

double SeccionProrrateoPredeterminado::sumaPlantilla(const QStringList& campos) {
    double suma = 0;
    // Text that cannot be read counts as 0 instead of failing the sum, so a half-typed field only
    // changes the total for a moment.
    for (const QString& c : campos) suma += ErpFormulario::leerNumero(c).value_or(0);
    return suma;
}

bool SeccionProrrateoPredeterminado::plantillaValida(double suma) {
    // Zero passes because an empty template may be saved. Negative numbers can also cancel out to
    // 0, which is why pintarSuma() adds a check of its own.
    if (suma == 0) return true;
    // Compared as shown: three times 33.3 shows 99.9 though it adds up to a hair less.
    const double mostrada = std::round(suma * 10) / 10;
    // The tenth allowed each way takes in rounded shares, such as three of 33.3 (99.9) or seven of
    // 14.3 (100.1). The 1e-9 absorbs binary error, so a sum shown as a limit counts as within it.
    return mostrada >= 99.9 - 1e-9 && mostrada <= 100.1 + 1e-9;
}

QString SeccionProrrateoPredeterminado::partesIguales(int n) {
    // Keeps the division below from running with no groups.
    if (n <= 0) return u"0.0"_s;
    // Rounds half up to one decimal: for n = 3, 33.33 becomes 333.33 tenths, plus 0.5 and floored
    // is 333, giving "33.3".
    return QString::number(std::floor(100.0 / n * 10 + 0.5) / 10, 'f', 1);
}

SeccionProrrateoPredeterminado::SeccionProrrateoPredeterminado(AppContainer& c, QWidget* parent)
    : SeccionAjustes(c, u"Plantilla de Prorrateo Global"_s, u"Distribución porcentual por defecto para gastos compartidos"_s,
                     0xE132, parent) {
    // Takes the editor's place while there are no groups; pintar() shows one or the other.
    sinGrupos_ = nota(u"Aún no has creado Cuentas o Grupos de Negocio para configurar el prorrateo."_s);
    cuerpo()->addWidget(sinGrupos_);
    editor_ = new QWidget(this);
    auto* v = new QVBoxLayout(editor_);
    v->setContentsMargins(0, 0, 0, 0);
    auto* lineaSuma = new QHBoxLayout;
    suma_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate400), editor_);
    suma_->setObjectName(u"sumaPlantilla"_s);
    UiEstilo::fuente(suma_, AppTokens::kTextBody, QFont::Bold);
    lineaSuma->addWidget(suma_);
    avisoSuma_ = new UiIcono(AppGlyphs::warning(), 16, editor_);
    avisoSuma_->setObjectName(u"avisoSuma"_s);
    avisoSuma_->setColor(QColor::fromRgba(AppPalette::kRed500));
    avisoSuma_->setToolTip(u"La suma de porcentajes debe ser exactamente 100%"_s);
    lineaSuma->addWidget(avisoSuma_);
    lineaSuma->addStretch(1);
    equitativo_ = new QPushButton(u"Equitativo"_s, editor_);
    equitativo_->setObjectName(u"equitativo"_s);
    UiEstilo::variante(equitativo_, UiEstilo::Variante::text);
    UiEstilo::tono(equitativo_, UiEstilo::Tono::muted);
    // Shares are computed over the listed rows only, so the hidden field of a group that left the
    // list keeps its text and takes no part.
    connect(equitativo_, &QPushButton::clicked, this, [this] {
        const QString parte = partesIguales(static_cast<int>(orden_.size()));
        for (const QString& id : orden_) campos_.value(id)->setText(parte);
        pintarSuma();
    });
    lineaSuma->addWidget(equitativo_);
    v->addLayout(lineaSuma);
    filas_ = new QVBoxLayout;
    v->addLayout(filas_);
    guardarPlantilla_ = new QPushButton(u"Guardar Plantilla de Prorrateo"_s, editor_);
    guardarPlantilla_->setObjectName(u"guardarPlantilla"_s);
    connect(guardarPlantilla_, &QPushButton::clicked, this, &SeccionProrrateoPredeterminado::guardarProrrateo);
    v->addWidget(guardarPlantilla_);
    cuerpo()->addWidget(editor_);

    // Group changes arrive from ErpProvider and settings changes through the base class; both end
    // in the same pintar().
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &SeccionProrrateoPredeterminado::pintar);
    pintar();
}

// Builds a hidden row owned by editor_ and returns only its field; the row is reached later as the
// field's parent and its labels by object name. A group missing from the held template starts at
// "0.0".
QLineEdit* SeccionProrrateoPredeterminado::nuevoCampo(const GrupoNegocio& grupo, const ErpConfiguracion& v) {
    double pct = 0;
    for (const auto& [id, valor] : v.prorrateoPredeterminado)
        if (id == grupo.idGrupo) pct = valor;
    auto* fila = new QWidget(editor_);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    auto* punto = new UiIcono(QString(), 14, fila);
    punto->setObjectName(u"puntoGrupo"_s);
    auto* nombre = new QLabel(fila);
    nombre->setObjectName(u"nombreGrupo"_s);
    // Ignored lets a long group name be squeezed instead of widening the whole card.
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* campo = new QLineEdit(pct > 0 ? unDecimal(pct) : u"0.0"_s, fila);
    campo->setAlignment(Qt::AlignCenter);
    campo->setFixedWidth(90);
    // Connected after the starting text is in place, so filling a field does not run pintarSuma()
    // before the field is stored in campos_.
    connect(campo, &QLineEdit::textChanged, this, &SeccionProrrateoPredeterminado::pintarSuma);
    h->addWidget(punto);
    h->addWidget(nombre, 1);
    h->addWidget(campo);
    h->addWidget(new QLabel(u"%"_s, fila));
    // Stays hidden until ordenarFilas() puts it in the layout; otherwise it would appear loose
    // over the editor.
    fila->hide();
    return campo;
}

void SeccionProrrateoPredeterminado::pintar() {
    const QList<GrupoNegocio>& grupos = c_.get<ErpProvider>().grupos();
    // The first filling waits for the held template; a group new to the list
    // later gets its field filled the same way. Fields are never refilled.
    const bool enCamino = config_.isLoading() && !config_.configuracion();
    if (camposLlenos_ || !enCamino) {
        const ErpConfiguracion v = vista();
        for (const GrupoNegocio& g : grupos)
            if (!campos_.contains(g.idGrupo)) campos_.insert(g.idGrupo, nuevoCampo(g, v));
        camposLlenos_ = true;
    }
    QStringList orden;
    for (const GrupoNegocio& g : grupos) {
        // Null while the first filling is still waiting; such a group is left out of orden, which
        // keeps the rule that each id there has a field.
        QLineEdit* campo = campos_.value(g.idGrupo);
        if (!campo) continue;
        orden << g.idGrupo;
        QWidget* fila = campo->parentWidget();
        // Name and colour are set on each pass, so renaming a group updates its row without
        // touching the typed percentage.
        fila->findChild<QLabel*>(u"nombreGrupo"_s)->setText(g.nombre);
        fila->findChild<UiIcono*>(u"puntoGrupo"_s)->setDisco(ErpIconHelper::parseColor(g.color), 10);
        campo->setObjectName(u"plantilla_"_s + g.nombre);
    }
    // Must run before pintarSuma() at the end, which adds up the rows listed in orden_.
    ordenarFilas(orden);
    sinGrupos_->setVisible(grupos.isEmpty());
    editor_->setVisible(!grupos.isEmpty());
    pintarSuma();
}

// One row per listed group in the list's order; a group that left the list keeps
// its field, out of sight, in case it comes back.
void SeccionProrrateoPredeterminado::ordenarFilas(const QStringList& orden) {
    // pintar() runs on every provider change; leaving an unchanged order alone avoids hiding the
    // row in use, which would take the keyboard focus from its field.
    if (orden == orden_) return;
    // Takes out every row, including those of groups no longer listed, so that the loop below can
    // add the listed ones in their new order.
    for (QLineEdit* campo : std::as_const(campos_)) {
        filas_->removeWidget(campo->parentWidget());
        campo->parentWidget()->hide();
    }
    for (const QString& id : orden) {
        QWidget* fila = campos_.value(id)->parentWidget();
        filas_->addWidget(fila);
        fila->show();
    }
    orden_ = orden;
}

QList<QPair<QString, double>> SeccionProrrateoPredeterminado::plantilla() const {
    QList<QPair<QString, double>> mapa;
    for (const QString& id : orden_) {
        // Zero, negative and unreadable fields are left out: 60, 40 and 0 give two entries, and
        // all zeros give an empty list.
        const double v = ErpFormulario::leerNumero(campos_.value(id)->text()).value_or(0);
        if (v > 0) mapa.append({id, v});
    }
    return mapa;
}

// Judges the text on screen, so the sum, its colour, the warning and the save button change
// together while the user types.
void SeccionProrrateoPredeterminado::pintarSuma() {
    QStringList textos;
    for (const QString& id : orden_) textos << campos_.value(id)->text();
    const double suma = sumaPlantilla(textos);
    // A zero sum stands for an empty template: 150 and -150 add up to 0 but would store 150.
    const bool valida = plantillaValida(suma) && (suma != 0 || plantilla().isEmpty());
    QRgb color = AppPalette::kRed500;
    // Grey marks the empty template, green a complete one; the red above stays for a sum that
    // cannot be saved.
    if (valida) color = suma == 0 ? AppPalette::kSlate400 : AppPalette::kEmerald500;
    suma_->setText(u"Suma: "_s + unDecimal(suma) + u"%"_s);
    suma_->setToolTip(valida ? QString() : u"La suma de porcentajes debe ser exactamente 100%"_s);
    suma_->setColor(QColor::fromRgba(color));
    avisoSuma_->setVisible(!valida);
    guardarPlantilla_->setEnabled(valida);
}

void SeccionProrrateoPredeterminado::guardarProrrateo() {
    // Read before the save starts, so typing while it is awaited does not alter what is sent.
    const QList<QPair<QString, double>> mapa = plantilla();
    // Blocks a second click during the save. The pintar() at the end of guardar() enables the
    // button again by way of pintarSuma().
    guardarPlantilla_->setEnabled(false);
    guardar([this, mapa] { return config_.actualizarProrrateo(mapa); },
            u"Plantilla de prorrateo guardada correctamente."_s, u"Error al guardar: "_s);
}
