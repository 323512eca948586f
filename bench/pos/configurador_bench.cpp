// The sale-time configurator with 30 groups × 15 options in one trigger chain
// (group n shows when the first option of group n−1 is chosen): opening the
// desktop dialog and the phone sheet (built, laid out and painted), one toggle
// of the chain's head through the dialog (prune, render, layout) and through
// the rules alone. Each figure is the median and 95th percentile of single runs.

#include <QtWidgets/QApplication>

#include <cstdio>
#include <functional>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "core/theme/app_theme.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/pos/configurador_state.h"
#include "presentation/screens/pos/modificadores_dialog_desktop.h"
#include "presentation/screens/pos/modificadores_sheet.h"

using namespace Qt::StringLiterals;
using Reloj = std::chrono::steady_clock;

namespace {

Producto productoEncadenado() {
    Producto p;
    p.id = u"bench-conf"_s;
    p.nombre = u"Combo armado"_s;
    p.precioBase = 120;
    for (int v = 0; v < 3; ++v) {
        ProductoVariante var;
        var.idVariante = u"var-"_s + QString::number(v);
        var.nombre = u"Tamaño "_s + QString::number(v);
        var.precio = 120 + v * 20;
        p.variantes.append(var);
    }
    for (int g = 0; g < 30; ++g) {
        GrupoPersonalizacion grupo;
        grupo.id = u"g"_s + QString::number(g);
        grupo.nombre = u"Grupo "_s + QString::number(g);
        grupo.minSelecciones = g % 3 == 0 ? 1 : 0;
        grupo.maxSelecciones = g % 4 == 0 ? 0 : 3;
        grupo.permitirRepeticion = g % 5 == 0;
        if (g > 0) grupo.idOpcionCondicion = u"g"_s + QString::number(g - 1) + u"-o0"_s;
        for (int o = 0; o < 15; ++o) {
            OpcionPersonalizacion op;
            op.id = grupo.id + u"-o"_s + QString::number(o);
            op.idGrupo = grupo.id;
            op.nombre = u"Opción "_s + QString::number(o);
            op.precioAdicional = o % 4 * 5;
            op.disponible = o != 14;
            grupo.opciones.append(op);
        }
        p.gruposPersonalizacion.append(grupo);
    }
    return p;
}

// Every option that keeps the chain open, so all 30 groups are shown.
QList<OpcionPersonalizacion> cadenaAbierta(const Producto& p) {
    QList<OpcionPersonalizacion> out;
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) out.append(g.opciones[0]);
    return out;
}

// Median and 95th percentile of `n` single runs of `run`, which gives its own milliseconds.
void medir(const char* nombre, int n, const std::function<double()>& run) {
    std::vector<double> ms;
    ms.reserve(size_t(n));
    for (int i = 0; i < n; ++i) ms.push_back(run());
    std::sort(ms.begin(), ms.end());
    const double mediana = ms[ms.size() / 2];
    const double p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    std::printf("%-28s n=%-5d mediana=%9.3f ms   p95=%9.3f ms\n", nombre, n, mediana, p95);
}

double desde(Reloj::time_point t0) { return std::chrono::duration<double, std::milli>(Reloj::now() - t0).count(); }

ConfiguradorState::Entrada entrada(const Producto& p) {
    ConfiguradorState::Entrada e;
    e.producto = p;
    e.opcionesPreseleccionadas = cadenaAbierta(p);
    return e;
}

template <class View>
double abrir(const Producto& p, CartProvider& cart, QSize size) {
    const auto t0 = Reloj::now();
    std::unique_ptr<View> v;
    if constexpr (std::is_same_v<View, ModificadoresDialogDesktop>) v = std::make_unique<View>(entrada(p), &cart, size);
    else v = std::make_unique<View>(entrada(p), &cart);
    v->resize(size);
    v->show();
    QCoreApplication::sendPostedEvents();
    const QPixmap pintado = v->grab();
    const double ms = desde(t0);
    if (pintado.isNull()) std::printf("sin pintar\n");
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::install(app, AppTheme::light());
    const Producto p = productoEncadenado();
    CartProvider cart;

    std::printf("30 grupos x 15 opciones en cadena de disparadores, 3 variantes\n");
    abrir<ModificadoresDialogDesktop>(p, cart, {1040, 720});  // warm-up: fonts, styles
    medir("abrir dialogo 1040x720", 40, [&] { return abrir<ModificadoresDialogDesktop>(p, cart, {1040, 720}); });
    medir("abrir sheet 390x742", 40, [&] { return abrir<ModificadoresSheet>(p, cart, {390, 742}); });

    ModificadoresDialogDesktop v(entrada(p), &cart, {1040, 720});
    v.resize(1040, 720);
    v.show();
    QCoreApplication::sendPostedEvents();
    const GrupoPersonalizacion& g0 = v.state().producto().gruposPersonalizacion[0];
    // Un-choosing the chain's head hides the 29 groups below it; choosing it again shows the next one.
    medir("toggle dialogo (cabeza)", 200, [&] {
        const auto t0 = Reloj::now();
        v.toggle(g0, g0.opciones[0]);
        QCoreApplication::sendPostedEvents();
        v.repaint();
        return desde(t0);
    });

    ConfiguradorState s(entrada(p), &cart);
    const GrupoPersonalizacion& h0 = s.producto().gruposPersonalizacion[0];
    medir("toggle reglas (cabeza)", 2000, [&] {
        const auto t0 = Reloj::now();
        s.toggle(h0, h0.opciones[0]);
        volatile double precio = s.precioUnitario();
        volatile bool valido = s.esValido();
        (void)precio;
        (void)valido;
        return desde(t0);
    });
    return 0;
}
