/*
 * Gives each loss reason its stored code and its screen label, and reads codes back leniently.
 */
#include "domain/enums/erp_motivo_merma.h"

using namespace Qt::StringLiterals;

QString ErpMotivoMerma::valor() const {
    switch (v_) {
        case caducidad: return u"caducidad"_s;
        case rotura: return u"rotura"_s;
        case derrame: return u"derrame"_s;
        case descomposicion: return u"descomposicion"_s;
        case consumoInterno: return u"consumo_interno"_s;
        // otro leaves the switch and shares the final return with a value outside the enum.
        case otro: break;
    }
    return u"otro"_s;
}

QString ErpMotivoMerma::etiqueta() const {
    switch (v_) {
        case caducidad: return u"Caducidad"_s;
        case rotura: return u"Rotura / Daño Físico"_s;
        case derrame: return u"Derrame / Fuga"_s;
        case descomposicion: return u"Descomposición"_s;
        case consumoInterno: return u"Consumo Interno"_s;
        case otro: break;
    }
    return u"Otro Motivo"_s;
}

ErpMotivoMerma ErpMotivoMerma::fromString(const std::optional<QString>& text) {
    if (!text) return caducidad;
    const QString t = text->toLower().trimmed();
    if (t == u"caducidad") return caducidad;
    if (t == u"rotura") return rotura;
    if (t == u"derrame") return derrame;
    // Accepted with and without the accent, since toLower keeps accents.
    if (t == u"descomposicion" || t == u"descomposición") return descomposicion;
    // Lower-casing turns the declared name consumoInterno into consumointerno, so that spelling is
    // accepted besides the stored one.
    if (t == u"consumo_interno" || t == u"consumointerno") return consumoInterno;
    return otro;
}
