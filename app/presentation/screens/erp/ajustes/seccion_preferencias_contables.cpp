/*
 * Offers the base currency and the default group as two lists that save as soon as an entry is
 * picked. Choices go out through guardar(), and pintar() selects the held values again after a
 * save or when either provider reports a change. Both lists listen to activated, which only a
 * user's choice emits, so pintar() can refill and reselect them without starting a save.
 */
#include "presentation/screens/erp/ajustes/seccion_preferencias_contables.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_formulario.h"

using namespace Qt::StringLiterals;

namespace {

// codigo is the key: it is the list entry's data, and pintar() looks it up to find the held
// currency.
struct Moneda {
    QString codigo, simbolo, nombre;
};
// The order matters twice: cambiarMoneda() uses the list position as an index here, and the first
// entry is the one shown for an unknown code.
const QList<Moneda> kMonedas{{u"MXN"_s, u"$"_s, u"Peso Mexicano (MXN)"_s},
                             {u"USD"_s, u"$"_s, u"Dólar Estadounidense (USD)"_s},
                             {u"EUR"_s, u"€"_s, u"Euro (EUR)"_s},
                             {u"COP"_s, u"$"_s, u"Peso Colombiano (COP)"_s}};

}  // namespace

SeccionPreferenciasContables::SeccionPreferenciasContables(AppContainer& c, QWidget* parent)
    : SeccionAjustes(c, u"Preferencias Contables"_s, u"Moneda base y centros de costo por defecto"_s, 0xE097, parent) {
    cuerpo()->addWidget(rotulo(u"Moneda Principal"_s));
    moneda_ = ErpFormulario::combo(u"monedaErp"_s, QString(), this);
    // Added in the order of kMonedas; the first label reads "Peso Mexicano (MXN) ($)".
    for (const Moneda& m : kMonedas) moneda_->addItem(m.nombre + u" ("_s + m.simbolo + u")"_s, m.codigo);
    connect(moneda_, &QComboBox::activated, this, &SeccionPreferenciasContables::cambiarMoneda);
    cuerpo()->addWidget(moneda_);

    cuerpo()->addWidget(rotulo(u"Cuenta / Centro de Costos Predeterminado"_s));
    cuerpo()->addWidget(nota(u"Se preseleccionará automáticamente al registrar transacciones rápidas."_s));
    grupo_ = ErpFormulario::combo(u"grupoErp"_s, u"Ninguno (Preguntar siempre al registrar)"_s, this);
    connect(grupo_, &QComboBox::activated, this, &SeccionPreferenciasContables::cambiarGrupo);
    cuerpo()->addWidget(grupo_);

    // The groups come from ErpProvider, not from the settings, so the base class's connection
    // would miss a group added or renamed.
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &SeccionPreferenciasContables::pintar);
    pintar();
}

void SeccionPreferenciasContables::pintar() {
    const ErpConfiguracion v = vista();
    // findData() gives -1 for a code that is not in the list, and the line below then selects
    // entry 0.
    const int iMoneda = moneda_->findData(v.monedaCodigo);
    moneda_->setCurrentIndex(iMoneda < 0 ? 0 : iMoneda);

    while (grupo_->count() > 1) grupo_->removeItem(1);  // "Ninguno" stays first
    for (const GrupoNegocio& g : c_.get<ErpProvider>().grupos()) grupo_->addItem(g.nombre, g.idGrupo);
    // Has to follow the refill, because the held group can only be selected once its entry exists.
    ErpFormulario::elegir(grupo_, v.idGrupoPredeterminado);
}

void SeccionPreferenciasContables::cambiarMoneda(int indice) {
    if (indice < 0 || indice >= kMonedas.size()) return;
    // A copy, so the save's lambda carries its own symbol and code.
    const Moneda m = kMonedas[indice];
    guardar([this, m] { return config_.actualizarMoneda(m.simbolo, m.codigo); }, u"Moneda actualizada a "_s + m.codigo,
            u"Error al cambiar moneda: "_s);
}

void SeccionPreferenciasContables::cambiarGrupo(int indice) {
    // An entry without an id gives an empty string, which is saved as nullopt: no default group.
    const QString id = grupo_->itemData(indice).toString();
    guardar([this, id] {
        return config_.actualizarGrupoPredeterminado(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    }, u"Cuenta predeterminada actualizada."_s, u"Error al actualizar cuenta: "_s);
}
