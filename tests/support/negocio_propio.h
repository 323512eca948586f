#pragma once
// A business of the test's own, shaped as the demo business: its settings,
// opening hours, catalogue (categories, products, variants, modifiers) and floor
// plan, and its five people with the same names, roles and PINs (dueña 111111,
// administrador 222222, cajero 333333, mesero 444444, cocinero 555555; finance
// PINs 999111 and 999222) under fresh ids and phones of their own. Its
// registers, sessions, stock, tables and PIN attempts are no one else's, so a
// test that signs in and changes them needs no lock.
//
//   const ui_test::NegocioPropio& n = ui_test::negocioDelProceso();
//   programa.entrar(n.admin, u"222222"_s);
//   const QString refresco = n.delDemo(u"d0000000-0000-4000-8000-000000000304"_s);

#include <QtCore/QString>

namespace ui_test {

struct NegocioPropio {
    QString id;
    QString duena, admin, cajero, mesero, cocinero;
    // The id of this business's copy of the demo row `idDemo` (a product, category, table…).
    QString delDemo(const QString& idDemo) const;
};

NegocioPropio crearNegocioPropio();
// This process's own business, made on first use.
const NegocioPropio& negocioDelProceso();

}  // namespace ui_test
