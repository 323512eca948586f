/*
 * Runs the dialogs that create, rename, recolour, lock and delete a sector of the floor plan,
 * saving through MesasProvider. The options sheet dispatches by list position to the other
 * coroutines, which can also be called on their own. Each one holds its context in a QPointer and,
 * once a dialog returns, saves only if that widget still exists and the user confirmed. The
 * provider is held by reference across those waits, so it must outlive them.
 */
#include "presentation/screens/pos/widgets/mesas/mesa_seccion_dialogos.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_texto_mesa.h"
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"
#include "presentation/screens/pos/widgets/mesas/selector_color_seccion.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"

using namespace Qt::StringLiterals;

namespace mesa_seccion_dialogos {

namespace {
const QString kFallo = QStringLiteral("[SeccionWidget] No se guardó el sector: ");
}

QCoro::Task<> mostrarOpcionesSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas) {
    QPointer<QWidget> ctx(context);
    // The position of each option is the case number in the switch below, so both must be
    // reordered together.
    HojaOpcionesMesa hoja{
        .titulo = u"Sector: "_s + seccion.nombre,
        .botonCerrar = true,
        .anchoMaximo = 560,
        .opciones = {{.titulo = u"Renombrar"_s, .divisorAntes = true},
                     {.titulo = u"Cambiar Color"_s},
                     {.titulo = seccion.bloqueado ? u"Desbloquear Posición"_s : u"Bloquear Posición"_s},
                     {.titulo = u"Eliminar"_s, .color = AppPalette::kRed500}}};
    const std::optional<int> elegido = co_await hoja.mostrar(context);
    if (!ctx || !elegido) co_return;
    switch (*elegido) {
    case 0: co_await mostrarDialogoRenombrarSeccion(context, seccion, mesas); break;
    case 1: co_await mostrarDialogoCambiarColorSeccion(context, seccion, mesas); break;
    // Sends the wanted state, not a bare toggle: it is the opposite of the value copied when the
    // sheet was opened, which matches the label the user picked.
    case 2: co_await tareas_plano::sinAviso(mesas.toggleBloqueoSeccion(seccion.id, !seccion.bloqueado), kFallo); break;
    // Takes index 3, the delete option, which still asks for confirmation before anything is
    // removed.
    default: co_await confirmarEliminarSeccion(context, seccion, mesas); break;
    }
}

QCoro::Task<> mostrarDialogoCrearSeccion(QWidget* context, MesasProvider& mesas, QPointF posicion) {
    QPointer<QWidget> ctx(context);
    // Created without a parent and handed to the text dialog below, which shows it along with the
    // name field.
    auto* extra = new QWidget;
    auto* col = new QVBoxLayout(extra);
    col->setContentsMargins(0, 4, 0, 0);
    auto* caption = new QLabel(u"Color del sector"_s, extra);
    caption->setProperty("role", u"muted"_s);
    col->addWidget(caption);
    // Starting on the first palette colour means the user can confirm with just a name.
    auto* colores = new SelectorColorSeccion(SeccionArea::paleta().first(), extra);
    col->addWidget(colores);
    // The selector lives inside extra, which is given to the dialog, so it may be gone when the
    // wait ends. The guard turns null in that case and the colour is not read.
    QPointer<SelectorColorSeccion> elegido(colores);
    const DialogoTextoMesa::Config config{.titulo = u"Nuevo Sector"_s, .etiqueta = u"Nombre del sector/zona"_s,
                                          .sugerencia = u"Ej. Terraza, VIP, Salón"_s};
    const std::optional<QString> nombre = co_await DialogoTextoMesa::pedir(context, config, extra);
    if (!ctx || !nombre || !elegido) co_return;
    co_await tareas_plano::sinAviso(mesas.createSeccion(elegido->elegido(), *nombre, posicion), kFallo);
}

QCoro::Task<> mostrarDialogoRenombrarSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas) {
    QPointer<QWidget> ctx(context);
    const DialogoTextoMesa::Config config{.titulo = u"Renombrar Sector"_s, .etiqueta = u"Nombre"_s,
                                          .inicial = seccion.nombre, .confirmar = u"Guardar"_s};
    const std::optional<QString> nombre = co_await DialogoTextoMesa::pedir(context, config);
    // Only a cancelled dialog or a lost context stops here; an unchanged name is still sent to the
    // provider, unlike in the table rename.
    if (!ctx || !nombre) co_return;
    co_await tareas_plano::sinAviso(mesas.renameSeccion(seccion.id, *nombre), kFallo);
}

QCoro::Task<> mostrarDialogoCambiarColorSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas) {
    QPointer<QWidget> ctx(context);
    // Parented to the top-level window, not to context itself, so the dialog does not depend on a
    // small widget of the plan. A null context gives a dialog without parent, but ctx is then null
    // as well and nothing is saved.
    auto* dialogo = new QDialog(context ? context->window() : nullptr);
    dialogo->setObjectName(u"DialogoColorSector"_s);
    dialogo->setWindowTitle(u"Color del Sector"_s);
    dialogo->setModal(true);
    auto* col = new QVBoxLayout(dialogo);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    auto* t = new QLabel(u"Color del Sector"_s, dialogo);
    t->setProperty("role", u"title"_s);
    col->addWidget(t);
    // Opens on the sector's current colour, so accepting without a change sends that same colour
    // again.
    auto* colores = new SelectorColorSeccion(seccion.colorHex, dialogo);
    col->addWidget(colores);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* no = new QPushButton(u"Cancelar"_s, dialogo);
    no->setProperty("variant", u"text"_s);
    auto* si = new QPushButton(u"Guardar"_s, dialogo);
    si->setObjectName(u"confirmar"_s);
    // reject and accept set the result code that the wait below returns; dismissing the dialog
    // with Escape also counts as a rejection.
    QObject::connect(no, &QPushButton::clicked, dialogo, &QDialog::reject);
    QObject::connect(si, &QPushButton::clicked, dialogo, &QDialog::accept);
    fila->addWidget(no);
    fila->addWidget(si);
    col->addLayout(fila);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    const QString color = colores->elegido();
    if (!ctx || r != QDialog::Accepted) co_return;
    co_await tareas_plano::sinAviso(mesas.changeColorSeccion(seccion.id, color), kFallo);
}

// Asks with the danger tone and deletes only on a yes. The sector is passed by value, so its name
// and id stay valid while the question is open, even if the plan reloads its sectors.
QCoro::Task<> confirmarEliminarSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas) {
    QPointer<QWidget> ctx(context);
    const bool si = co_await DialogoConfirmacionMesa::preguntar(
        context, u"Eliminar Sector"_s,
        u"¿Estás seguro de que deseas eliminar el sector \""_s + seccion.nombre +
            u"\"? Esto no afectará las mesas ubicadas en él."_s,
        u"Cancelar"_s, u"Eliminar"_s, DialogoConfirmacionMesa::Tono::peligro);
    if (!ctx || !si) co_return;
    co_await tareas_plano::sinAviso(mesas.deleteSeccion(seccion.id), kFallo);
}

}  // namespace mesa_seccion_dialogos
