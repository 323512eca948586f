// Figures of the ticket's views over a 100-line ticket, the phone sheet
// (390 × 844) and the wide panel (380 × 800) both shown and both repainted:
//   bench_cart_panel [muestras=60] [alta|paso|carga|ajustes|agenda]
// (a second argument runs that figure alone, as a profiler wants it).
// 1. A tap adding a line, until the sheet and the panel have repainted (target 16 ms).
// 1b. Twenty taps with no pause, past the spare rows the views keep.
// 2. A step on line 50, until both have repainted; 2b. the same on line 1, in view;
//    2c. a 100-line order opened at once over an empty ticket.
// 3. The ticket adjustments: opened (built and laid out), then a tip and a
//    charge applied until both views have repainted.
// 4. The scheduling picker with a 5-minute interval and split shifts every
//    day: opened, and a change of day, until it has repainted.
// Each figure: median and p95 in milliseconds.

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "domain/repositories/horarios_repository.h"
#include "domain/repositories/modulos_repository.h"
#include "domain/usecases/verificar_tienda_abierta_use_case.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/cart/agendar_picker.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/modal_ajustes_ticket.h"
#include "presentation/screens/cart/tablet_cart_panel.h"

using namespace Qt::StringLiterals;

namespace {

// The business's hours as the picker reads them, two shifts a day.
class HorariosEnMemoria : public HorariosRepository {
public:
    QCoro::Task<QList<HorarioEstandar>> getHorarios(QString) override {
        QList<HorarioEstandar> out;
        for (int d = 1; d <= 7; ++d) {
            HorarioEstandar manana;
            manana.diaSemana = d;
            manana.horaApertura = u"07:00:00"_s;
            manana.horaCierre = u"14:00:00"_s;
            HorarioEstandar tarde;
            tarde.diaSemana = d;
            tarde.horaApertura = u"16:00:00"_s;
            tarde.horaCierre = u"23:30:00"_s;
            out << manana << tarde;
        }
        co_return out;
    }
    QCoro::Task<QList<ExcepcionHorario>> getExcepciones(QString) override {
        QList<ExcepcionHorario> none;
        co_return none;
    }
    QCoro::Task<ExcepcionHorario> crearExcepcion(QDate, QDate, QString) override {
        ExcepcionHorario e;
        co_return e;
    }
    QCoro::Task<> eliminarExcepcion(QString, QString) override { co_return; }
    QCoro::Task<> guardarHorariosDia(int, QString, QList<Turno>) override { co_return; }
};

class ModulosEnMemoria : public ModulosRepository {
public:
    QCoro::Task<ConfiguracionModulos> getConfiguracion(QString) override {
        ConfiguracionModulos c;
        c.intervaloReservaMinutos = 5;
        co_return c;
    }
    QCoro::Task<ConfiguracionModulos> guardarCambios(QString, ConfiguracionModulos::Patch c) override {
        co_return ConfiguracionModulos{}.copyWith(c);
    }
};

struct Cifras {
    double mediana = 0, p95 = 0;
};

Cifras cifras(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Cifras c;
    if (ms.empty()) return c;
    c.mediana = ms[ms.size() / 2];
    c.p95 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))];
    return c;
}

void informe(const char* que, const std::vector<double>& ms) {
    const Cifras c = cifras(ms);
    std::printf("%-58s mediana %7.2f ms   p95 %7.2f ms   (%zu muestras)\n", que, c.mediana, c.p95, ms.size());
}

Producto pieza(int i) {
    Producto p;
    p.id = u"prod-"_s + QString::number(i);
    p.idNegocio = u"bench"_s;
    p.nombre = u"Producto de prueba "_s + QString::number(i);
    p.precioBase = 10 + i % 90;
    p.unidadMedida = u"pza"_s;
    return p;
}

double medir(const std::function<void()>& paso) {
    QElapsedTimer t;
    t.start();
    paso();
    return t.nsecsElapsed() / 1e6;
}

void pump() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::install(app, AppTheme::light());
    AppLocale::install(app);
    const int muestras = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    const QString solo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto corre = [&](const char* figura) { return solo.isEmpty() || solo == QLatin1String(figura); };

    CartProvider cart;
    CartContext ctx;
    ctx.cart = &cart;
    CartSheet sheet(ctx, {}, {});
    sheet.resize(390, 844);
    sheet.show();
    TabletCartPanel panel(ctx, {}, {});
    panel.resize(TabletCartPanel::kWidth, 800);
    panel.show();
    for (int i = 0; i < 100; ++i) cart.addConfiguracion(pieza(i), {}, 1 + i % 3);
    pump();
    // Layout and paint requests are posted: the views have repainted what
    // changed once none is left (the offscreen store paints synchronously).
    auto repintar = [&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    };
    repintar();
    std::printf("Ticket de %d líneas; hoja 390 × 844 y panel %d × 800, ambos visibles.\n", int(cart.values().size()),
                TabletCartPanel::kWidth);

    // 1. A line added (the 101st), then taken out again untimed.
    std::vector<double> alta, altaSenal;
    for (int k = 0; k < muestras && corre("alta"); ++k) {
        const Producto p = pieza(1000 + k);
        alta.push_back(medir([&] {
            altaSenal.push_back(medir([&] { cart.addConfiguracion(p, {}, 1); }));
            repintar();
        }));
        cart.remove(cart.values().last().id);
        pump();
    }
    if (corre("alta")) {
        informe("Toque que agrega una línea (hoja + panel repintados)", alta);
        informe("  de ello: la operación y el redibujo de las vistas en su señal", altaSenal);
    }

    // 1b. Taps with no pause between them: past the spare rows the views keep,
    // each new line's rows are built in the tap itself.
    std::vector<double> rafaga;
    for (int k = 0; k < 20 && corre("alta"); ++k) {
        const Producto p = pieza(2000 + k);
        rafaga.push_back(medir([&] {
            cart.addConfiguracion(p, {}, 1);
            repintar();
        }));
    }
    if (corre("alta")) {
        informe("Ráfaga de 20 toques sin pausa (filas nuevas en el toque)", rafaga);
        while (cart.values().size() > 100) cart.remove(cart.values().last().id);
        pump();
    }

    // 2. A step on line 50, up then down.
    const QString linea50 = cart.values().at(49).id;
    std::vector<double> paso, pasoSenal;
    for (int k = 0; k < muestras && corre("paso"); ++k) {
        paso.push_back(medir([&] {
            pasoSenal.push_back(medir([&] {
                if (k % 2 == 0) cart.incrByKey(linea50);
                else cart.decByKey(linea50);
            }));
            repintar();
        }));
    }
    if (corre("paso")) {
        informe("Paso de cantidad en la línea 50", paso);
        informe("  de ello: la operación y el redibujo de las vistas en su señal", pasoSenal);
    }

    // 2b. The same on line 1, shown at the top of both views.
    const QString linea1 = cart.values().first().id;
    std::vector<double> pasoVisible;
    for (int k = 0; k < muestras && corre("paso"); ++k) {
        pasoVisible.push_back(medir([&] {
            if (k % 2 == 0) cart.incrByKey(linea1);
            else cart.decByKey(linea1);
            repintar();
        }));
    }
    if (corre("paso")) informe("Paso de cantidad en la línea 1 (a la vista)", pasoVisible);

    // 2c. A 100-line order opened at once (one change), after an empty ticket.
    std::vector<double> carga;
    const QList<CartItem> lineas = cart.values();
    for (int k = 0; k < 5 && corre("carga"); ++k) {
        cart.clearItemsOnly();
        pump();
        QThread::msleep(200);  // the idle spare rows are built
        pump();
        CartProvider::CargaVenta venta;
        venta.items = lineas;
        venta.idVenta = u"bench-venta"_s;
        carga.push_back(medir([&] {
            cart.cargarDesdeVenta(venta);
            repintar();
        }));
    }
    if (corre("carga")) informe("Pedido de 100 líneas abierto de una vez", carga);

    // 3. Adjustments: open, then a 10 % tip and a $20 charge applied.
    std::vector<double> abrir, aplicar;
    for (int k = 0; k < muestras && corre("ajustes"); ++k) {
        ModalAjustesTicket* modal = nullptr;
        abrir.push_back(medir([&] {
            modal = new ModalAjustesTicket(cart, ModalAjustesTicket::Servicios{});
            modal->resize(560, 700);
            modal->show();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }));
        modal->selectTab(u"Propina"_s);
        modal->propinaValorCtrl()->setText(QString::number(10 + k % 5));
        modal->selectTab(u"Cargo Extra"_s);
        modal->cargoConceptoCtrl()->setText(u"Empaque"_s);
        modal->cargoValorCtrl()->setText(u"20"_s);
        aplicar.push_back(medir([&] {
            modal->aplicarButton()->click();
            repintar();
        }));
        delete modal;
        cart.limpiarAjustes();
        pump();
    }
    if (corre("ajustes")) {
        informe("Ajustes del ticket: abrir", abrir);
        informe("Ajustes del ticket: aplicar propina y cargo (vistas repintadas)", aplicar);
    }
    if (!corre("agenda")) return 0;
    if (cart.propina() != 0 || cart.cargoExtraTotal() != 0) std::printf("  (los ajustes se limpiaron tras cada muestra)\n");

    // 4. The picker: interval 5, two shifts a day.
    HorariosEnMemoria horariosRepo;
    VerificarTiendaAbiertaUseCase verificar(horariosRepo);
    HorariosProvider horarios(horariosRepo, verificar);
    ModulosEnMemoria modulosRepo;
    ModulosProvider modulos(modulosRepo);
    horarios.start(u"bench"_s);
    modulos.cargar(u"bench"_s);
    for (int i = 0; i < 20 && (horarios.horarios().isEmpty() || modulos.config().intervaloReservaMinutos != 5); ++i)
        pump();
    horarios.dispose();
    AgendarPicker::Fuentes fuentes{&horarios, &modulos};
    std::vector<double> abrirPicker, cambiarDia;
    int horas = 0;
    for (int k = 0; k < muestras; ++k) {
        AgendarPicker* picker = nullptr;
        abrirPicker.push_back(medir([&] {
            picker = new AgendarPicker(u"1|09:00"_s, [](std::optional<QString>) {}, false, fuentes);
            picker->resize(390, 600);
            picker->show();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }));
        horas = int(picker->horarios().size());
        const int dia = 2 + k % 4;
        cambiarDia.push_back(medir([&] {
            picker->setScheduled(QString::number(dia) + u"|10:00"_s);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }));
        delete picker;
        pump();
    }
    std::printf("Selector de agenda: intervalo %d min, 2 turnos por día, %d horarios en el día elegido.\n",
                modulos.config().intervaloReservaMinutos, horas);
    informe("Selector de agenda: abrir", abrirPicker);
    informe("Selector de agenda: cambiar de día", cambiarDia);
    return 0;
}
