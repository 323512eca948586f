/*
 * Takes a menu import through one state struct: a picked file is read and sent to the AI service,
 * the extracted menu is edited, then turned into catalogue rows and saved through the repository.
 * Edits are made on a copy of state_ and handed to setState, which stores it and emits changed().
 * The read and the save note generation_ before they wait and leave the state alone if usarNegocio
 * or limpiar has bumped it since. They also share the processing status, so one can't start while
 * the other runs.
 */
#include "presentation/providers/auth/menu_onboarding_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include "core/platform/file_selector.h"
#include "domain/errors/app_exception.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/catalogo_repository.h"

namespace {

QString nuevoUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Failures are thrown as AppException, so procesarMenuConIA shows them through the same catch as a
// failure of the service.
QByteArray leerArchivo(const QString& ruta) {
    QFile file(ruta);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("No se pudo leer el archivo ") + QFileInfo(ruta).fileName() + u'.');
    // Checked before readAll so that an oversized file is not loaded into memory; a file of
    // exactly kLimiteBytes still passes.
    if (file.size() > MenuAiService::kLimiteBytes) throw AppException(MenuAiService::mensajeArchivoGrande());
    return file.readAll();
}

// The group id comes from the caller, which gives the same one to groups of equal name; the option
// ids are drawn from `uuid` on each call.
GrupoPersonalizacion grupoDe(const GrupoModificadoresExtraido& g, const QString& id, const QString& idNegocio,
                             const std::function<QString()>& uuid) {
    GrupoPersonalizacion grupo;
    grupo.id = id;
    grupo.idNegocio = idNegocio;
    grupo.nombre = g.nombreGrupo;
    grupo.minSelecciones = g.minSelecciones;
    grupo.maxSelecciones = g.maxSelecciones;
    grupo.permitirRepeticion = false;
    grupo.activo = true;
    for (const OpcionModificadorExtraida& o : g.opciones)
        grupo.opciones.append(OpcionPersonalizacion{uuid(), id, o.nombre, o.precioExtra, true});
    return grupo;
}

}  // namespace

MenuOnboardingProvider::MenuOnboardingProvider(MenuAiService service, ElegirPdf elegirPdf, QObject* parent)
    : QObject(parent), service_(std::move(service)), elegirPdf_(std::move(elegirPdf)) {
    // Calling an empty std::function throws std::bad_function_call, so seleccionarPdf relies on a
    // target being set here.
    if (!elegirPdf_)
        elegirPdf_ = [] {
            return FileSelector::openFile({FileSelector::TypeGroup{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
        };
}

void MenuOnboardingProvider::setState(MenuOnboardingState s) {
    state_ = std::move(s);
    emit changed();
}

void MenuOnboardingProvider::usarNegocio(const QString& idNegocio) {
    // The same business keeps its files and menu, so repeated calls are harmless; an empty id does
    // not unbind the holder.
    if (idNegocio.isEmpty() || state_.idNegocio == idNegocio) return;
    // A read or save still running for the former business sees another generation and drops its
    // outcome, which would otherwise land in the new business's state.
    ++generation_;
    MenuOnboardingState s;
    s.idNegocio = idNegocio;
    setState(std::move(s));
}

void MenuOnboardingProvider::limpiar() {
    // Bumped before the early return, so a running read or save is cut off even when there is
    // nothing to clear or announce.
    ++generation_;
    if (state_.status == MenuOnboardingStatus::initial && state_.imagenes.isEmpty() && !state_.archivoPdf &&
        !state_.menuExtraido && state_.idNegocio.isEmpty())
        return;
    setState({});
}

// Photos and a PDF exclude each other: adding photos drops the PDF, and seleccionarPdf clears the
// photos.
void MenuOnboardingProvider::agregarImagenes(const QList<ImagenMenu>& imagenes) {
    MenuOnboardingState s = state_;
    s.imagenes.append(imagenes);
    s.archivoPdf.reset();
    setState(std::move(s));
}

QCoro::Task<> MenuOnboardingProvider::seleccionarPdf() {
    // The selection can stay open for long; the pointer turns null if this object is destroyed
    // before it ends.
    QPointer<MenuOnboardingProvider> self(this);
    std::optional<QString> ruta;
    try {
        ruta = co_await elegirPdf_();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Error al seleccionar PDF: ") + errorText(e);
        co_return;
    }
    // A cancelled selection leaves the files picked earlier as they were.
    if (!self || !ruta || ruta->isEmpty()) co_return;
    // Copied after the wait, so changes made while the selection was open are kept.
    MenuOnboardingState s = state_;
    s.archivoPdf = *ruta;
    s.imagenes.clear();
    setState(std::move(s));
}

void MenuOnboardingProvider::eliminarImagen(int index) {
    // An index out of range, such as one from a list that has since shrunk, is ignored.
    if (index < 0 || index >= state_.imagenes.size()) return;
    MenuOnboardingState s = state_;
    s.imagenes.removeAt(index);
    setState(std::move(s));
}

void MenuOnboardingProvider::eliminarPdf() {
    MenuOnboardingState s = state_;
    s.archivoPdf.reset();
    setState(std::move(s));
}

// Unlike limpiar it keeps idNegocio, so the next files are still for the same business. The menu
// and its import id go together, since a confirmation needs both.
void MenuOnboardingProvider::limpiarArchivos() {
    MenuOnboardingState s = state_;
    s.imagenes.clear();
    s.archivoPdf.reset();
    s.menuExtraido.reset();
    s.idImportacion.clear();
    s.status = MenuOnboardingStatus::initial;
    s.errorMessage.reset();
    setState(std::move(s));
}

QString MenuOnboardingProvider::mimeDeImagen(const QString& nombre) {
    const qsizetype punto = nombre.lastIndexOf(u'.');
    // Only the text after the last dot counts: "carta.v2.PNG" gives "PNG" and so image/png. A name
    // without a dot is compared whole.
    const QString ext = punto >= 0 ? nombre.mid(punto + 1) : nombre;
    return ext.compare(u"png", Qt::CaseInsensitive) == 0 ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

QCoro::Task<> MenuOnboardingProvider::procesarMenuConIA() {
    if (state_.imagenes.isEmpty() && !state_.archivoPdf) {
        MenuOnboardingState s = state_;
        s.errorMessage = QStringLiteral("Por favor selecciona al menos una imagen o un archivo PDF de tu menú.");
        s.status = MenuOnboardingStatus::error;
        setState(std::move(s));
        co_return;
    }
    // A second call while a read or a save is running returns without touching the state.
    if (state_.status == MenuOnboardingStatus::processing) co_return;
    {
        MenuOnboardingState s = state_;
        s.status = MenuOnboardingStatus::processing;
        s.errorMessage.reset();
        setState(std::move(s));
    }
    QPointer<MenuOnboardingProvider> self(this);
    const quint64 generation = generation_;
    // The PDF wins; otherwise only the first photo is sent, however many were picked. first() has
    // an element here because the check at the top returned when there was neither. Path and type
    // are copied before the wait, so later changes to the files don't affect this read.
    const QString ruta = state_.archivoPdf ? *state_.archivoPdf : state_.imagenes.first().ruta;
    const QString mime =
        state_.archivoPdf ? QStringLiteral("application/pdf") : mimeDeImagen(state_.imagenes.first().nombre);
    std::optional<MenuAiExtraido> menu;
    QString fallo;
    try {
        const QByteArray bytes = leerArchivo(ruta);
        menu = co_await service_.procesarMenuArchivo(QString::fromLatin1(bytes.toBase64()), mime);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // Tested before any member is used: after destruction only the locals of the coroutine are
    // left, and `self` must be checked before generation_ is read.
    if (!self || generation != generation_) co_return;
    // Taken afresh, since the state may have changed during the wait.
    MenuOnboardingState s = state_;
    if (menu) {
        s.menuExtraido = std::move(menu);
        s.idImportacion = nuevoUuid();
        s.status = MenuOnboardingStatus::success;
    } else {
        // A failed read leaves an earlier menu and its import id in place.
        s.status = MenuOnboardingStatus::error;
        s.errorMessage = QStringLiteral("Ocurrió un error al procesar el menú con IA: ") + fallo;
        qWarning().noquote() << QStringLiteral("ERROR procesarMenuConIA: ") + fallo;
    }
    setState(std::move(s));
}

// The index must be valid for the current menu; only the absence of a menu is handled here.
void MenuOnboardingProvider::actualizarCategoriaNombre(int categoria, const QString& nombre) {
    if (!state_.menuExtraido) return;
    MenuOnboardingState s = state_;
    CategoriaExtraida& c = s.menuExtraido->categorias[categoria];
    // The new value is complete, with the products taken from `c`, before it is assigned over `c`.
    c = CategoriaExtraida{nombre, c.productos};
    setState(std::move(s));
}

void MenuOnboardingProvider::eliminarCategoria(int categoria) {
    if (!state_.menuExtraido) return;
    MenuOnboardingState s = state_;
    // Later categories move down by one, so indexes taken before this call no longer fit. Removing
    // the last category leaves an empty menu, which confirmarYCrearCatalogo refuses.
    s.menuExtraido->categorias.removeAt(categoria);
    setState(std::move(s));
}

void MenuOnboardingProvider::actualizarProducto(int categoria, int producto, const ProductoExtraido& nuevo) {
    if (!state_.menuExtraido) return;
    MenuOnboardingState s = state_;
    s.menuExtraido->categorias[categoria].productos[producto] = nuevo;
    setState(std::move(s));
}

void MenuOnboardingProvider::eliminarProducto(int categoria, int producto) {
    if (!state_.menuExtraido) return;
    MenuOnboardingState s = state_;
    // A category left without products stays in the menu, but construirLote makes no row for it.
    s.menuExtraido->categorias[categoria].productos.removeAt(producto);
    setState(std::move(s));
}

// Walks the menu in order and links the rows by ids made here, so nothing has to be looked up
// after saving. For example, if one product has the group "Salsas" and a later one " salsas", both
// give the key "salsas": the first adds a group to the batch, the second reuses its id, and the
// batch holds one group.
MenuCatalogoLote MenuOnboardingProvider::construirLote(const MenuAiExtraido& menu, const QString& idNegocio,
                                                       const std::function<QString()>& uuid) {
    MenuCatalogoLote lote;
    QHash<QString, QString> idPorNombre;
    for (const CategoriaExtraida& c : menu.categorias) {
        if (c.productos.isEmpty()) continue;
        Categoria categoria;
        categoria.idCategoria = uuid();
        categoria.idNegocio = idNegocio;
        categoria.nombre = c.nombre;
        categoria.activo = true;
        lote.categorias.append(categoria);
        for (const ProductoExtraido& p : c.productos) {
            Producto producto;
            producto.id = uuid();
            producto.idNegocio = idNegocio;
            producto.idCategoria = categoria.idCategoria;
            producto.nombre = p.nombre;
            producto.descripcion = p.descripcion;
            producto.precioBase = p.precioBase;
            producto.unidadMedida = QStringLiteral("pza");
            producto.enStock = 1;
            producto.activo = true;
            producto.controlarStock = false;
            producto.publicadoB2c = true;
            producto.tipoProducto = QStringLiteral("fisico");
            for (const GrupoModificadoresExtraido& g : p.modificadores) {
                const QString clave = g.nombreGrupo.toLower().trimmed();
                // Looked up anew for each group, because an insert can invalidate earlier
                // iterators.
                auto it = idPorNombre.constFind(clave);
                if (it == idPorNombre.constEnd()) {
                    it = idPorNombre.insert(clave, uuid());
                    lote.grupos.append(grupoDe(g, *it, idNegocio, uuid));
                }
                // Each product carries its own version of the group, with the name, limits and
                // options read for that product, under the shared id.
                producto.gruposPersonalizacion.append(grupoDe(g, *it, idNegocio, uuid));
            }
            for (const VarianteExtraida& v : p.variantes) {
                ProductoVariante variante;
                variante.idVariante = uuid();
                variante.idProducto = producto.id;
                variante.nombre = v.nombre;
                variante.precio = v.precio;
                variante.stock = 99;
                variante.activo = true;
                producto.variantes.append(variante);
            }
            lote.productos.append(producto);
        }
    }
    return lote;
}

// `idNegocio` is taken by value so that the coroutine owns it across the wait; `catalogo` is a
// reference and must outlive the call.
QCoro::Task<bool> MenuOnboardingProvider::confirmarYCrearCatalogo(CatalogoRepository& catalogo, QString idNegocio,
                                                                  NegocioRepository& negocio) {
    Q_UNUSED(negocio);  // the catalogue call marks the onboarding itself, in the same transaction
    if (!state_.menuExtraido || state_.menuExtraido->categorias.isEmpty() || state_.idImportacion.isEmpty()) {
        MenuOnboardingState s = state_;
        s.errorMessage = QStringLiteral("No hay información de catálogo extraída para crear.");
        setState(std::move(s));
        co_return false;
    }
    // A menu held without a business is accepted for whichever one is confirmed.
    if (!state_.idNegocio.isEmpty() && state_.idNegocio != idNegocio) {
        MenuOnboardingState s = state_;
        s.errorMessage = QStringLiteral("Este menú se leyó para otro negocio. Vuelve a cargarlo.");
        setState(std::move(s));
        co_return false;
    }
    if (state_.status == MenuOnboardingStatus::processing) co_return false;
    {
        MenuOnboardingState s = state_;
        s.status = MenuOnboardingStatus::processing;
        setState(std::move(s));
    }
    QPointer<MenuOnboardingProvider> self(this);
    const quint64 generation = generation_;
    // Built before the wait and kept in the coroutine, so the rows sent don't change if the menu
    // is edited during the save.
    const MenuCatalogoLote lote = construirLote(*state_.menuExtraido, idNegocio, nuevoUuid);
    QString fallo;
    try {
        co_await catalogo.guardarCatalogoLote(idNegocio, lote.categorias, lote.grupos, lote.productos,
                                              state_.idImportacion);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The save may have succeeded though the holder is gone or bound elsewhere, so the caller
    // still gets the real result while the state stays untouched.
    if (!self || generation != generation_) co_return fallo.isNull();
    MenuOnboardingState s = state_;
    // A null `fallo` means that no exception was caught.
    if (fallo.isNull()) {
        s.status = MenuOnboardingStatus::success;
    } else {
        s.status = MenuOnboardingStatus::error;
        s.errorMessage = QStringLiteral("Error al crear los productos en la base de datos: ") + fallo;
        qWarning().noquote() << QStringLiteral("ERROR en confirmarYCrearCatalogo: ") + fallo;
    }
    setState(std::move(s));
    co_return fallo.isNull();
}
