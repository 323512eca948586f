/*
 * Offers the options of one table in a sheet and carries out the chosen one through MesasProvider.
 * The sheet answers with a position in the option list, so the order in which options are appended
 * and the index tests further down form one contract. Renaming, freeing and deactivating ask a
 * second dialog first, while a shape is saved at once. After each dialog the context widget is
 * checked again, since it can be destroyed while the coroutine is suspended.
 */
#include "presentation/screens/pos/widgets/mesas/mesa_opciones.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/theme/app_palette.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_texto_mesa.h"
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"

using namespace Qt::StringLiterals;

namespace mesa_opciones {

namespace {
const QString kFallo = QStringLiteral("[MesaWidget] No se guardó la mesa: ");
// The order here sets both the rows of the sheet and the lookup after the choice: row i maps to
// entry i - 1, so row 2 is redonda. Adding a shape moves the later rows and needs the index tests
// changed too.
const QList<std::pair<MesaForma, QString>> kFormas{{MesaForma::cuadrada, QStringLiteral("Cuadrada")},
                                                   {MesaForma::redonda, QStringLiteral("Redonda")},
                                                   {MesaForma::rectangular, QStringLiteral("Rectangular")}};
}  // namespace

// mesa is a copy kept in the coroutine frame, but mesas is only a reference and must outlive every
// suspension.
QCoro::Task<> mostrarOpcionesMesa(QWidget* context, Mesa mesa, MesasProvider& mesas) {
    QPointer<QWidget> ctx(context);
    HojaOpcionesMesa hoja{.titulo = mesa.nombre};
    hoja.opciones.append({.titulo = u"Renombrar mesa"_s});
    for (const auto& [forma, nombre] : kFormas) hoja.opciones.append({.titulo = nombre, .marcada = mesa.forma == forma});
    // Taken once and used both to build the list and to read the answer, so the indexes still
    // match if the table's status changes while the sheet is open.
    const bool ocupada = mesa.estatus == MesaEstatus::ocupada;
    if (ocupada)
        hoja.opciones.append({.titulo = u"Liberar mesa"_s,
                              .subtitulo = u"Forzar libre sin cobrar (cliente se fue, error, etc.)"_s,
                              .color = AppPalette::kAmber500,
                              .negrita = true,
                              .divisorAntes = true});
    // The divider belongs before the first action after the shapes; for an occupied table the
    // release option already carries it.
    hoja.opciones.append({.titulo = u"Desactivar mesa"_s,
                          .subtitulo = u"Dejará de mostrarse a los meseros"_s,
                          .color = AppPalette::kRed500,
                          .divisorAntes = !ocupada});
    const std::optional<int> elegido = co_await hoja.mostrar(context);
    if (!ctx || !elegido) co_return;
    const int i = *elegido;
    if (i == 0) {
        const DialogoTextoMesa::Config config{.titulo = u"Renombrar Mesa"_s, .inicial = mesa.nombre,
                                              .confirmar = u"Guardar"_s};
        const std::optional<QString> nombre = co_await DialogoTextoMesa::pedir(context, config);
        if (!ctx || !nombre || *nombre == mesa.nombre) co_return;
        co_await tareas_plano::sinAviso(mesas.renameMesa(mesa.id, *nombre), kFallo);
        co_return;
    }
    if (i >= 1 && i <= 3) {
        co_await tareas_plano::sinAviso(mesas.setMesaForma(mesa.id, kFormas.at(i - 1).first), kFallo);
        co_return;
    }
    // Index 4 depends on the table: occupied it is the release option and deactivating is 5,
    // otherwise 4 is deactivating and falls through to the end.
    if (ocupada && i == 4) {
        const bool si = co_await DialogoConfirmacionMesa::preguntar(
            context, u"¿Liberar mesa?"_s,
            u"\""_s + mesa.nombre +
                u"\" volverá a estado libre sin cerrar la venta asociada. Úsalo solo si la venta no se completará "
                u"por la vía normal."_s,
            u"Cancelar"_s, u"Liberar"_s, DialogoConfirmacionMesa::Tono::aviso);
        if (!ctx || !si) co_return;
        co_await tareas_plano::sinAviso(mesas.liberarMesa(mesa.id), kFallo);
        co_return;
    }
    const bool si = co_await DialogoConfirmacionMesa::preguntar(
        context, u"¿Desactivar mesa?"_s,
        u"\""_s + mesa.nombre + u"\" dejará de mostrarse. El historial de pedidos se conserva."_s, u"Cancelar"_s,
        u"Desactivar"_s, DialogoConfirmacionMesa::Tono::peligro);
    if (!ctx || !si) co_return;
    co_await tareas_plano::sinAviso(mesas.deactivateMesa(mesa.id), kFallo);
}

}  // namespace mesa_opciones
