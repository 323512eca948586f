/*
 * Builds the card of one courier from a JSON record. The constructor reads the record once, so the
 * card does not follow later changes and a new record needs a new card. efectivo() and perfil()
 * turn missing or odd fields into 0 and empty text, which lets the layout code work without checks
 * for null. The amount found that way feeds both the figure and the state of the button, and the
 * click hands a copy of the record to the callback.
 */
#include "presentation/screens/empleados/repartidor_flotilla_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* textoRepartidor(const QString& t, UiEstilo::Rol rol, QWidget* parent) {
    auto* l = new UiTexto(t, rol, parent);
    // Wrapping is turned off so that each text keeps to a single row.
    l->setWordWrap(false);
    return l;
}

QLabel* cifraRepartidor(const QString& t, int px, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    UiEstilo::fuente(l, px, QFont::ExtraBold);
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
    // A missing or null "profiles" becomes an empty object, so the chain ends in an empty string
    // instead of failing.
    return r.value(u"profiles"_s).toObject().value(campo).toString();
}

RepartidorFlotillaCard::RepartidorFlotillaCard(QJsonObject r, std::function<void(const QJsonObject&)> hacerCorte,
                                               QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"tarjetaRepartidor"_s);
    UiEstilo::propiedad(this, "card", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    auto* arriba = new QHBoxLayout;
    auto* icono = new UiIcono(AppGlyphs::bike(), 18, this);
    icono->setColor(QColor::fromRgba(AppPalette::kBlue700));
    icono->setDisco(QColor::fromRgba(AppPalette::kBlue50), 40);
    arriba->addWidget(icono);
    auto* datos = new QVBoxLayout;
    datos->setSpacing(1);
    const QString nombre = perfil(r, u"display_name"_s);
    datos->addWidget(cifraRepartidor(nombre.isEmpty() ? u"Sin nombre"_s : nombre, 15, this));
    const QString email = perfil(r, u"email"_s);
    // An empty e-mail or phone adds no label, so no blank row is left in the card.
    if (!email.isEmpty()) datos->addWidget(textoRepartidor(email, UiEstilo::Rol::caption, this));
    const QString tel = perfil(r, u"telefono"_s);
    if (!tel.isEmpty()) datos->addWidget(textoRepartidor(u"Tel: "_s + tel, UiEstilo::Rol::caption, this));
    arriba->addLayout(datos, 1);
    // Only the exact text "aprobado" counts as approved; any other state, or none at all, shows as
    // "Suspendido".
    const bool aprobado = r.value(u"estado_aprobacion"_s).toString() == u"aprobado"_s;
    auto* pastilla = new UiChip(aprobado ? u"Aprobado"_s : u"Suspendido"_s,
                                aprobado ? UiEstilo::Tono::success : UiEstilo::Tono::neutral, this);
    pastilla->setObjectName(u"estado"_s);
    arriba->addWidget(pastilla, 0, Qt::AlignTop);
    col->addLayout(arriba);
    col->addWidget(UiEstilo::divisor(this));
    auto* abajo = new QHBoxLayout;
    auto* cifras = new QVBoxLayout;
    cifras->setSpacing(0);
    cifras->addWidget(textoRepartidor(u"Efectivo por Entregar:"_s, UiEstilo::Rol::caption, this));
    const double monto = efectivo(r);
    auto* valor = cifraRepartidor(Formato::dineroSinSeparador(monto) + u" MXN"_s, AppTokens::kTextSubtitle, this);
    valor->setObjectName(u"efectivo"_s);
    cifras->addWidget(valor);
    abajo->addLayout(cifras, 1);
    auto* corte = new UiBoton(u"Hacer Corte"_s, UiEstilo::Variante::success, this);
    corte->setTamano(UiEstilo::Tamano::small);
    corte->setIcono(AppGlyphs::cash());
    corte_ = corte;
    corte_->setObjectName(u"hacerCorte"_s);
    // Zero and negative amounts leave the button disabled, so a click always stands for cash to
    // hand over.
    corte_->setEnabled(monto > 0);
    // Callback and record are captured by value, since the constructor's parameters are gone by
    // the time of a click. An empty callback makes the click do nothing.
    connect(corte_, &QPushButton::clicked, this, [hacerCorte, r] {
        if (hacerCorte) hacerCorte(r);
    });
    abajo->addWidget(corte_);
    col->addLayout(abajo);
}
