// The stock assistant's inventory search ("consultar_inventario") over a large
// catalogue, as the service answers it in memory for every model call:
//   bench_ai_busqueda [productos=5000] [grupos=200] [rondas=50]
// Each product has two variants and a description; each group five options.
// Timed: a term that hits a few options, a product term, a term that hits
// nothing, and the whole inventory (no term).

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/services/ai_stock_service.h"

using namespace Qt::StringLiterals;

namespace {

// Ten dishes and ten flavours give 100 pairs; the search terms timed in main are made from these
// words, so changing a list changes what they hit.
const QStringList kPlatos{u"Taco"_s, u"Torta"_s, u"Quesadilla"_s, u"Agua fresca"_s, u"Hamburguesa"_s, u"Pizza"_s,
                          u"Ensalada"_s, u"Café"_s, u"Jugo"_s, u"Sope"_s};
const QStringList kSabores{u"pastor"_s, u"suadero"_s, u"bistec"_s, u"jamaica"_s, u"horchata"_s, u"hawaiana"_s,
                           u"césar"_s, u"americano"_s, u"naranja"_s, u"chorizo"_s};

// Needs at least one sample, since it reads elements by index. It sorts its own copy; with 50
// rounds the p95 index is ceil(47.5) - 1 = 47, the 48th smallest, and the median is index 25, the
// upper of the two middle ones.
void imprimir(const char* que, std::vector<double> ms, int encontrados) {
    std::sort(ms.begin(), ms.end());
    const size_t at95 = std::min(ms.size() - 1, size_t(std::ceil(0.95 * double(ms.size()))) - 1);
    std::printf("%s: mediana %.2f ms, p95 %.2f ms, peor %.2f ms (%zu rondas, %d encontrados)\n", que, ms[ms.size() / 2],
                ms[at95], ms.back(), ms.size(), encontrados);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi turns text that is not a number into 0; rondas has to be 1 or more for imprimir to have
    // a sample.
    const int nProductos = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int nGrupos = argc > 2 ? std::atoi(argv[2]) : 200;
    const int rondas = argc > 3 ? std::atoi(argv[3]) : 50;

    QList<Producto> productos;
    for (int i = 0; i < nProductos; ++i) {
        Producto p;
        p.id = u"p-"_s + QString::number(i);
        // The dish changes with each product and the flavour every ten: 33 gives "Agua fresca
        // jamaica 33", and the pair returns at 133, 233 and so on, 50 times in 5000. The number
        // keeps names distinct.
        p.nombre = kPlatos[i % kPlatos.size()] + u" "_s + kSabores[(i / 10) % kSabores.size()] + u" "_s + QString::number(i);
        p.descripcion = u"Preparado al momento con ingredientes frescos"_s;
        p.precioBase = 20 + i % 80;
        // Runs from 0 to 49, so one product in fifty has no stock.
        p.enStock = i % 50;
        p.variantes = {ProductoVariante{p.id + u"-ch"_s, p.id, u"Chica"_s, p.precioBase, 10},
                       ProductoVariante{p.id + u"-gr"_s, p.id, u"Grande"_s, p.precioBase + 10, 5}};
        productos.append(p);
    }
    QList<GrupoPersonalizacion> grupos;
    for (int g = 0; g < nGrupos; ++g) {
        GrupoPersonalizacion grupo;
        grupo.id = u"g-"_s + QString::number(g);
        grupo.nombre = (g % 4 == 0 ? u"Salsas "_s : g % 4 == 1 ? u"Extras "_s : g % 4 == 2 ? u"Término "_s : u"Aderezos "_s) +
                       QString::number(g);
        // Each group repeats the same five names, so "Salsa verde" occurs once per group: 200
        // times with the default arguments.
        for (int o = 0; o < 5; ++o)
            grupo.opciones.append(OpcionPersonalizacion{grupo.id + u"-"_s + QString::number(o), grupo.id,
                                                        (o == 0 ? u"Salsa verde"_s : o == 1 ? u"Salsa roja"_s
                                                                             : o == 2 ? u"Queso extra"_s
                                                                             : o == 3 ? u"Tocino"_s : u"Cebolla"_s),
                                                        double(o * 5), true});
        grupos.append(grupo);
    }

    // The clock is read before the results are counted, so counting stays out of the figure. The
    // count comes from the last round, which is enough as the input does not change between
    // rounds.
    const auto medir = [&](const char* que, const std::optional<QString>& termino) {
        std::vector<double> ms;
        int encontrados = 0;
        for (int r = 0; r < rondas; ++r) {
            QElapsedTimer t;
            t.start();
            const QJsonObject res = AiStockService::consultarInventario(grupos, productos, termino);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            encontrados = int(res[u"productos_encontrados"_s].toArray().size());
            // Options are counted inside their groups, so the total is products plus options, not
            // products plus groups.
            for (const auto& g : res[u"modificadores_encontrados"_s].toArray())
                encontrados += int(g[u"opciones"_s].toArray().size());
        }
        imprimir(que, ms, encontrados);
    };
    std::printf("búsqueda de inventario: %d productos, %d grupos\n", nProductos, nGrupos);
    medir("\"salsa verde\"", u"salsa verde"_s);
    medir("\"agua fresca jamaica\"", u"agua fresca jamaica"_s);
    medir("\"mole\" (nada)", u"mole"_s);
    // nullopt means no term at all, which is not the same argument as an empty string.
    medir("sin término (todo)", std::nullopt);
    return 0;
}
