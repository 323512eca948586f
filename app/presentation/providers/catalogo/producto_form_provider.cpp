/*
 * Holds the state of the product form and turns it into a Producto to save. Prices, stock and
 * codes stay as typed text in draft rows, where row 0 is the base price, and are parsed when
 * validating and building. Most changes copy the state, edit the copy and publish it through
 * setState, which emits changed(). Saving runs in a fixed order: validate, check the business,
 * upload a newly picked image, build the product from the current state, then store it. A failed
 * upload or store is published as an error and also rethrown to the caller.
 */
#include "presentation/providers/catalogo/producto_form_provider.h"

#include "core/services/r2_storage_service.h"
#include "core/utils/formato.h"
#include "core/utils/textos_de_error.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/catalogo_repository.h"
#include "presentation/providers/catalogo/catalogo_provider.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString nuevoUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Accepts a comma or a point as decimal mark: "12,50" reads as 12.5. Text with both, such as
// "1,234.50", becomes "1.234.50" and is refused.
std::optional<double> leerDecimal(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString dosDecimales(double v) { return Formato::importeEditable(v); }

// Extensions guardarProducto lets through. One added here also needs its case in
// mimeParaExtension, or it is uploaded as image/jpeg.
const QStringList kExtensionesImagen{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"heic"_s, u"gif"_s};

}  // namespace

// The id is given when the row is created, not when it is saved, so a group can be made to depend
// on a variant that has not been stored yet.
VarianteDraft VarianteDraft::nuevo() {
    VarianteDraft v;
    v.id = nuevoUuid();
    return v;
}

ProductoFormProvider::ProductoFormProvider(CatalogoRepository& repository, R2StorageService& storage,
                                           ImagePicker picker, QObject* parent)
    : QObject(parent), repository_(repository), storage_(storage), picker_(std::move(picker)) {}

// Tells coroutines still waiting on the picker, the upload or the save that the form is gone.
ProductoFormProvider::~ProductoFormProvider() { *vivo_ = false; }

void ProductoFormProvider::setState(ProductoFormState s) {
    state_ = std::move(s);
    emit changed();
}

// ---- helpers ----------------------------------------------------------------

double ProductoFormProvider::leerPrecio(const QString& texto) { return leerDecimal(texto).value_or(0); }

// Name given to a variant when it is saved. A blank one is named by its position: row 0 is "Precio
// base", row 1 is "Precio 2".
QString ProductoFormProvider::etiquetaVariante(const VarianteDraft& v, int fila) {
    const QString nombre = v.nombre.trimmed();
    if (!nombre.isEmpty()) return nombre;
    return fila == 0 ? u"Precio base"_s : u"Precio "_s + QString::number(fila + 1);
}

QString ProductoFormProvider::extensionImagen(const QString& nombreArchivo) {
    // The folders are dropped first, so that a dot in a folder name is not taken for the start of
    // the extension.
    const QString nombre = QFileInfo(nombreArchivo).fileName();
    // The last dot counts: "Foto.final.PNG" gives "png". A name without a dot is used whole, and
    // the list of accepted extensions decides on it later.
    const int punto = nombre.lastIndexOf(u'.');
    const QString parte = (punto < 0 ? nombre : nombre.mid(punto + 1)).toLower();
    QString out;
    for (const QChar c : parte) {
        if (c >= u'a' && c <= u'z') out += c;
        else out += u"jpg"_s;
    }
    return out;
}

QString ProductoFormProvider::mimeParaExtension(const QString& ext) {
    if (ext == u"jpg" || ext == u"jpeg") return u"image/jpeg"_s;
    if (ext == u"png") return u"image/png"_s;
    if (ext == u"webp") return u"image/webp"_s;
    if (ext == u"heic") return u"image/heic"_s;
    if (ext == u"gif") return u"image/gif"_s;
    return u"image/jpeg"_s;
}

// Builds an 11-digit code: a leading 2, nine digits taken from the time and a check digit over
// those nine. For 1700000000123456 the nine are 000123456, the weighted sum is 3+2+9+4+15+6 = 39
// and the check digit is 1, giving 20001234561.
QString ProductoFormProvider::codigoInterno(qint64 microsDesdeEpoch) {
    // The second remainder keeps the result between 0 and 999999999 for negative input too: -1
    // gives 999999999.
    const qint64 resto = ((microsDesdeEpoch % 1000000000LL) + 1000000000LL) % 1000000000LL;
    const QString nueve = QString::number(resto).rightJustified(9, u'0');
    int suma = 0;
    for (int i = 0; i < 9; ++i) suma += nueve.at(i).digitValue() * ((i % 2 == 1) ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten, so the check
    // stays a single digit.
    const int control = (10 - suma % 10) % 10;
    return u"2"_s + nueve + QString::number(control);
}

// Returns messages keyed by field, with the row number after the colon for draft rows; an empty
// result lets the save go on. setNombre and setCampoVariante rebuild the same keys to remove a
// message, so both sides must change together.
QHash<QString, QString> ProductoFormProvider::validar(const ProductoFormState& s) {
    QHash<QString, QString> errores;
    if (s.nombre.trimmed().isEmpty()) errores.insert(u"nombre"_s, u"El nombre es requerido"_s);
    // With a single row the product has just one price, so the row's name is not asked for.
    if (s.varianteDrafts.size() <= 1) {
        const QString precio = s.varianteDrafts.isEmpty() ? QString() : s.varianteDrafts.first().precio;
        if (precio.trimmed().isEmpty()) errores.insert(u"precio:0"_s, u"Requerido"_s);
        else if (!leerDecimal(precio)) errores.insert(u"precio:0"_s, u"Número inválido"_s);
        return errores;
    }
    for (int i = 0; i < s.varianteDrafts.size(); ++i) {
        const VarianteDraft& v = s.varianteDrafts.at(i);
        // Row 0 may stay unnamed among several because etiquetaVariante names it when saving;
        // later rows must be named by the user.
        if (i > 0 && v.nombre.trimmed().isEmpty()) errores.insert(u"nombreVariante:"_s + QString::number(i), u"Requerido"_s);
        if (v.precio.trimmed().isEmpty()) errores.insert(u"precio:"_s + QString::number(i), u"Req."_s);
        else if (!leerDecimal(v.precio)) errores.insert(u"precio:"_s + QString::number(i), u"Inválido"_s);
    }
    return errores;
}

// ---- preparing --------------------------------------------------------------

void ProductoFormProvider::initNuevo(const QString& idNegocio, const QString& tipoProducto) {
    // Written straight into state_, so changed() is not emitted here. Fields not assigned below,
    // such as nombre or idProducto, keep their value.
    state_.idNegocio = idNegocio;
    // The form starts with one row, which holds the price, stock and code of a product without
    // variants.
    state_.varianteDrafts = {VarianteDraft::nuevo()};
    state_.idGruposAsignados.clear();
    state_.condicionesVariante.clear();
    state_.condicionesOpcion.clear();
    state_.gruposCatalogo.clear();
    state_.tipoProducto = tipoProducto;
    state_.modalidadServicio.reset();
    state_.unidadMedida = u"pza"_s;
}

void ProductoFormProvider::loadProducto(const Producto& p) {
    ProductoFormState s = state_;
    s.idProducto = p.id;
    s.idNegocio = p.idNegocio;
    s.idCategoria = p.idCategoria;
    s.unidadMedida = p.unidadMedida;
    s.tipoProducto = p.tipoProducto;
    s.modalidadServicio = p.modalidadServicio;
    s.imagenUrl = p.imagenUrl;
    s.activo = p.activo;
    s.nombre = p.nombre;
    s.descripcion = p.descripcion.value_or(QString());

    s.idGruposAsignados.clear();
    s.condicionesVariante.clear();
    s.condicionesOpcion.clear();
    s.gruposCatalogo.clear();
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
        s.idGruposAsignados << g.id;
        // The product's own copy of each group is kept, so its options are known even before
        // sincronizarGruposCatalogo brings the business's list.
        s.gruposCatalogo.insert(g.id, g);
        if (g.idVarianteCondicion) s.condicionesVariante.insert(g.id, *g.idVarianteCondicion);
        if (g.idOpcionCondicion) s.condicionesOpcion.insert(g.id, *g.idOpcionCondicion);
    }

    s.varianteDrafts.clear();
    if (!p.variantes.isEmpty()) {
        bool algunSku = false;
        for (const ProductoVariante& v : p.variantes) {
            VarianteDraft d;
            // The stored id is reused, so group conditions that name this variant still match and
            // saving several rows keeps their ids.
            d.id = v.idVariante;
            d.nombre = v.nombre;
            d.precio = dosDecimales(v.precio);
            d.stock = QString::number(v.stock);
            d.sku = v.sku.value_or(QString());
            d.tipoVehiculo = v.tipoVehiculo;
            if (!d.sku.isEmpty()) algunSku = true;
            s.varianteDrafts << d;
        }
        // A lone variant priced at zero shows the product's base price instead. The test is on the
        // formatted text, so it relies on dosDecimales writing zero as "0.00".
        if (s.varianteDrafts.size() == 1 && s.varianteDrafts.first().precio == u"0.00")
            s.varianteDrafts.first().precio = dosDecimales(p.precioBase);
        s.llevarStock = p.controlarStock;
        // The switch is not read from a field of its own: it starts on when at least one variant
        // has a code.
        s.llevarCodBarras = algunSku;
    } else {
        // A product without variants is edited through one row filled from the product itself; the
        // new id is only for the form while there is a single row.
        VarianteDraft d = VarianteDraft::nuevo();
        d.precio = dosDecimales(p.precioBase);
        d.stock = QString::number(qint64(std::round(p.enStock)));
        d.sku = p.sku.value_or(QString());
        s.varianteDrafts << d;
        s.llevarStock = p.controlarStock;
        s.llevarCodBarras = p.sku && !p.sku->isEmpty();
    }
    setState(std::move(s));
}

// ---- texts and switches ---------------------------------------------------------

void ProductoFormProvider::setNombre(const QString& texto) {
    // Setting the same text again does nothing, so it neither notifies nor clears the message.
    if (state_.nombre == texto) return;
    state_.nombre = texto;
    state_.errores.remove(u"nombre"_s);  // a field's message goes once it is edited
    notificar();
}

void ProductoFormProvider::setDescripcion(const QString& texto) {
    if (state_.descripcion == texto) return;
    state_.descripcion = texto;
    notificar();
}

void ProductoFormProvider::setCampoVariante(int fila, CampoVariante campo, const QString& texto) {
    if (fila < 0 || fila >= state_.varianteDrafts.size()) return;
    VarianteDraft& v = state_.varianteDrafts[fila];
    // Points into the draft list, so the list must not grow or shrink before the text is written.
    QString* destino = campo == CampoVariante::nombre   ? &v.nombre
                       : campo == CampoVariante::precio ? &v.precio
                       : campo == CampoVariante::stock  ? &v.stock
                                                        : &v.sku;
    if (*destino == texto) return;
    *destino = texto;
    // Only the edited row's message goes; the others stay until the next validation.
    if (campo == CampoVariante::precio) state_.errores.remove(u"precio:"_s + QString::number(fila));
    if (campo == CampoVariante::nombre) state_.errores.remove(u"nombreVariante:"_s + QString::number(fila));
    notificar();
}

void ProductoFormProvider::agregarPrecio() {
    ProductoFormState s = state_;
    // From the second row on the product is saved with variants, and validar starts asking for the
    // names of the rows after the first.
    s.varianteDrafts << VarianteDraft::nuevo();
    setState(std::move(s));
}

void ProductoFormProvider::eliminarPrecio(int fila) {
    // Row 0 is the base price and cannot be removed, so at least one row is left.
    if (fila <= 0 || state_.varianteDrafts.size() <= 1 || fila >= state_.varianteDrafts.size()) return;
    ProductoFormState s = state_;
    const QString id = s.varianteDrafts.takeAt(fila).id;
    // Groups shown only for the removed variant lose that condition, as its id no longer exists.
    for (auto it = s.condicionesVariante.begin(); it != s.condicionesVariante.end();)
        it = it.value() == id ? s.condicionesVariante.erase(it) : std::next(it);
    // One row is saved without variants, so no variant condition can hold any more.
    if (s.varianteDrafts.size() == 1) s.condicionesVariante.clear();
    setState(std::move(s));
}

void ProductoFormProvider::setUnidadMedida(const QString& unidad) {
    ProductoFormState s = state_;
    s.unidadMedida = unidad;
    // Several prices are kept only for "pza". Any other unit leaves just the base row, and the
    // variant conditions go with the rest.
    if (unidad != u"pza" && s.varianteDrafts.size() > 1) {
        s.varianteDrafts = {s.varianteDrafts.first()};
        s.condicionesVariante.clear();
    }
    setState(std::move(s));
}

void ProductoFormProvider::setCategoria(const std::optional<QString>& idCategoria, const CatalogoProvider* catalogo) {
    ProductoFormState s = state_;
    s.idCategoria = idCategoria;
    if (catalogo && idCategoria) {
        if (const auto c = catalogo->getCategoria(*idCategoria)) {
            // A category with a specific service mode imposes it on the product. An empty or
            // "general" one, an unknown id or no category leaves the mode already chosen.
            if (!c->modalidadServicio.isEmpty() && c->modalidadServicio != u"general")
                s.modalidadServicio = c->modalidadServicio;
        }
    }
    setState(std::move(s));
}

void ProductoFormProvider::setModalidadServicio(const QString& modalidad) {
    ProductoFormState s = state_;
    s.modalidadServicio = modalidad;
    setState(std::move(s));
}

void ProductoFormProvider::toggleActivo(bool activo) {
    ProductoFormState s = state_;
    s.activo = activo;
    setState(std::move(s));
}

void ProductoFormProvider::toggleLlevarStock(bool valor) {
    ProductoFormState s = state_;
    s.llevarStock = valor;
    setState(std::move(s));
}

void ProductoFormProvider::toggleLlevarCodBarras(bool valor) {
    ProductoFormState s = state_;
    s.llevarCodBarras = valor;
    setState(std::move(s));
}

void ProductoFormProvider::generarCodigo(int fila) {
    const auto ahora = std::chrono::system_clock::now().time_since_epoch();
    setSku(fila, codigoInterno(std::chrono::duration_cast<std::chrono::microseconds>(ahora).count()));
}

void ProductoFormProvider::setSku(int fila, const QString& codigo) {
    if (fila < 0 || fila >= state_.varianteDrafts.size()) return;
    ProductoFormState s = state_;
    s.varianteDrafts[fila].sku = codigo;
    // Turned on with the code, because construirProducto drops codes while the switch is off.
    s.llevarCodBarras = true;
    setState(std::move(s));
}

QCoro::Task<> ProductoFormProvider::pickImage(FuenteImagen fuente) {
    // An empty picker function cannot be called, so without one this does nothing.
    if (!picker_) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const std::optional<QString> ruta = co_await picker_(fuente);
    // No path means no image was picked: the earlier choice stays. The flag comes first, since the
    // form may be destroyed while the picker is open.
    if (!*vivo || !ruta) co_return;
    setImagenSeleccionada(*ruta);
}

void ProductoFormProvider::setImagenSeleccionada(const QString& ruta) {
    ProductoFormState s = state_;
    s.imagenSeleccionada = ruta;
    setState(std::move(s));
}

// ---- groups and triggers ------------------------------------------------------------

void ProductoFormProvider::sincronizarGruposCatalogo(const QList<GrupoPersonalizacion>& grupos) {
    // Adds or replaces groups by id and never removes one, so assigned groups missing from the
    // list keep their data. changed() is not emitted.
    for (const GrupoPersonalizacion& g : grupos) state_.gruposCatalogo.insert(g.id, g);
}

void ProductoFormProvider::toggleGrupo(const QString& idGrupo, const GrupoPersonalizacion& grupo) {
    ProductoFormState s = state_;
    // Stored before the branch below, which reads the group's options from here when it is being
    // unassigned.
    s.gruposCatalogo.insert(idGrupo, grupo);
    if (s.idGruposAsignados.contains(idGrupo)) {
        s.idGruposAsignados.removeAll(idGrupo);
        s.condicionesVariante.remove(idGrupo);
        s.condicionesOpcion.remove(idGrupo);
        QStringList opciones;
        for (const OpcionPersonalizacion& o : s.gruposCatalogo.value(idGrupo).opciones) opciones << o.id;
        // No group stays triggered by an option of a group that is no longer assigned.
        for (auto it = s.condicionesOpcion.begin(); it != s.condicionesOpcion.end();)
            it = opciones.contains(it.value()) ? s.condicionesOpcion.erase(it) : std::next(it);
    } else {
        s.idGruposAsignados << idGrupo;
    }
    setState(std::move(s));
}

void ProductoFormProvider::moverGrupo(int desde, int hasta) {
    if (desde < 0 || desde >= state_.idGruposAsignados.size()) return;
    ProductoFormState s = state_;
    const QString id = s.idGruposAsignados.takeAt(desde);
    // The target counts positions after the group has been taken out: moving 0 to 2 in A, B, C
    // gives B, C, A. Targets out of range go to the nearest end.
    s.idGruposAsignados.insert(std::clamp(hasta, 0, int(s.idGruposAsignados.size())), id);
    setState(std::move(s));
}

void ProductoFormProvider::setCondicionGrupo(const QString& idGrupo, const std::optional<QString>& idOpcion,
                                             const std::optional<QString>& idVariante) {
    // Both conditions are set together: an absent or empty one removes the condition held before,
    // so a caller changing one must pass the other again.
    ProductoFormState s = state_;
    if (idVariante && !idVariante->isEmpty()) s.condicionesVariante.insert(idGrupo, *idVariante);
    else s.condicionesVariante.remove(idGrupo);
    if (idOpcion && !idOpcion->isEmpty()) s.condicionesOpcion.insert(idGrupo, *idOpcion);
    else s.condicionesOpcion.remove(idGrupo);
    setState(std::move(s));
}

std::optional<QString> ProductoFormProvider::getVarianteCondicion(const QString& idGrupo) const {
    const auto it = state_.condicionesVariante.constFind(idGrupo);
    if (it == state_.condicionesVariante.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> ProductoFormProvider::getOpcionCondicion(const QString& idGrupo) const {
    const auto it = state_.condicionesOpcion.constFind(idGrupo);
    if (it == state_.condicionesOpcion.constEnd()) return std::nullopt;
    return *it;
}

// ---- saving ---------------------------------------------------------------------------

Producto ProductoFormProvider::construirProducto(const ProductoFormState& s, const QString& idProducto,
                                                 const std::optional<QString>& imagenUrl) {
    // Reads only its arguments, with the image address passed apart because a new upload is not in
    // the state yet.
    Producto p;
    p.id = idProducto;
    p.idNegocio = s.idNegocio.value_or(QString());
    p.idCategoria = s.idCategoria;
    p.nombre = s.nombre.trimmed();
    // A blank description is left unset instead of being stored as empty text.
    const QString descripcion = s.descripcion.trimmed();
    if (!descripcion.isEmpty()) p.descripcion = descripcion;
    // Without rows a blank draft stands in, which gives price 0.
    const VarianteDraft primera = s.varianteDrafts.isEmpty() ? VarianteDraft{} : s.varianteDrafts.first();
    p.precioBase = leerPrecio(primera.precio);
    p.unidadMedida = s.unidadMedida;
    p.imagenUrl = imagenUrl;
    p.activo = s.activo;
    p.controlarStock = s.llevarStock;
    p.publicadoB2c = true;
    p.tipoProducto = s.tipoProducto;
    p.modalidadServicio = s.modalidadServicio;

    if (s.varianteDrafts.size() <= 1) {
        // Read as a decimal, so "2,5" gives 2.5; blank or unreadable text gives 0, as does stock
        // control being off.
        p.enStock = s.llevarStock ? leerDecimal(primera.stock).value_or(0) : 0;
        if (s.llevarCodBarras && !primera.sku.trimmed().isEmpty()) p.sku = primera.sku.trimmed();
    } else {
        int total = 0;
        for (int i = 0; i < s.varianteDrafts.size(); ++i) {
            const VarianteDraft& d = s.varianteDrafts.at(i);
            ProductoVariante v;
            // The draft's id is kept because the variant conditions of the groups refer to it.
            v.idVariante = d.id.isEmpty() ? nuevoUuid() : d.id;
            v.idProducto = idProducto;
            v.nombre = etiquetaVariante(d, i);
            v.precio = leerPrecio(d.precio);
            bool ok = false;
            const int stock = d.stock.trimmed().toInt(&ok);
            // Variant stock is a whole number; text that is not one counts as 0.
            v.stock = s.llevarStock && ok ? stock : 0;
            if (s.llevarCodBarras && !d.sku.trimmed().isEmpty()) v.sku = d.sku.trimmed();
            v.activo = true;
            v.tipoVehiculo = d.tipoVehiculo;
            total += v.stock;
            p.variantes << v;
        }
        // The product's stock is the sum of its variants: 3 and 4 give 7.
        p.enStock = s.llevarStock ? total : 0;
    }

    // Groups are written in the order of the assigned list, which moverGrupo changes. One without
    // catalogue data still goes out with its id, business and conditions.
    for (const QString& idGrupo : s.idGruposAsignados) {
        GrupoPersonalizacion g;
        g.id = idGrupo;
        g.idNegocio = p.idNegocio;
        if (const auto it = s.gruposCatalogo.constFind(idGrupo); it != s.gruposCatalogo.constEnd()) {
            g.nombre = it->nombre;
            g.etiquetaDistintiva = it->etiquetaDistintiva;
            g.minSelecciones = it->minSelecciones;
            g.maxSelecciones = it->maxSelecciones;
            g.permitirRepeticion = it->permitirRepeticion;
            g.activo = it->activo;
            g.opciones = it->opciones;
        }
        // The condition is written only if there are at least two variants and one of them has
        // that id, so a stale reference is not saved.
        if (const auto v = s.condicionesVariante.constFind(idGrupo);
            v != s.condicionesVariante.constEnd() && p.variantes.size() >= 2) {
            for (const ProductoVariante& pv : p.variantes)
                if (pv.idVariante == *v) g.idVarianteCondicion = *v;
        }
        if (const auto o = s.condicionesOpcion.constFind(idGrupo); o != s.condicionesOpcion.constEnd())
            g.idOpcionCondicion = *o;
        p.gruposPersonalizacion << g;
    }
    return p;
}

QCoro::Task<> ProductoFormProvider::guardarProducto() {
    // Taken before the first wait, because after it members may be read only if this flag still
    // says the form exists.
    const std::shared_ptr<bool> vivo = vivo_;
    const QHash<QString, QString> errores = validar(state_);
    // Published only when the messages differ, so repeating a save with the same mistakes does not
    // emit changed() again.
    if (errores != state_.errores) {
        ProductoFormState s = state_;
        s.errores = errores;
        setState(std::move(s));
    }
    if (!errores.isEmpty()) co_return;

    if (!state_.idNegocio || state_.idNegocio->isEmpty()) {
        ProductoFormState s = state_;
        s.errorMessage = u"No se pudo identificar el negocio."_s;
        s.status = ProductoFormStatus::error;
        setState(std::move(s));
        co_return;
    }
    state_.errorMessage.reset();

    // Without a newly picked image the address already held is saved again, so editing other
    // fields does not lose the picture.
    std::optional<QString> imagenUrl = state_.imagenUrl;
    if (state_.imagenSeleccionada) {
        {
            ProductoFormState s = state_;
            s.status = ProductoFormStatus::uploading;
            setState(std::move(s));
        }
        // Keeps the exception so that the error state can be published before it goes on to the
        // caller.
        std::exception_ptr error;
        QString textoError;
        try {
            const QString ruta = *state_.imagenSeleccionada;
            QFile archivo(ruta);
            if (!archivo.open(QIODevice::ReadOnly))
                throw std::runtime_error(("No se pudo leer la imagen: " + TextosDeError::archivo(archivo)).toStdString());
            const QByteArray bytes = archivo.readAll();
            const QString ext = extensionImagen(ruta);
            // Checked before the upload, so a refused type sends nothing to storage.
            if (!kExtensionesImagen.contains(ext))
                throw std::runtime_error(("Tipo de imagen no admitido: ." + ext).toStdString());
            // A new key for each upload, so a replacement does not overwrite the earlier image.
            const QString clave = u"productos/"_s + nuevoUuid() + u'.' + ext;
            imagenUrl = co_await storage_.uploadBytes(bytes, mimeParaExtension(ext), clave);
        } catch (const std::exception& e) {
            error = std::current_exception();
            textoError = errorText(e);
        }
        if (error) {
            // The failure still reaches the caller when the form is gone; only the state is left
            // untouched.
            if (*vivo) {
                ProductoFormState s = state_;
                s.errorMessage = u"Error al subir imagen: "_s + textoError;
                s.status = ProductoFormStatus::error;
                setState(std::move(s));
            }
            std::rethrow_exception(error);
        }
        // If the form was destroyed during the upload, the product is not stored.
        if (!*vivo) co_return;
    }

    {
        ProductoFormState s = state_;
        s.status = ProductoFormStatus::saving;
        setState(std::move(s));
    }
    // Texts are read after the upload, so edits made meanwhile are saved.
    const QString idProducto = state_.idProducto.value_or(nuevoUuid());
    // Built before the wait below, so typing during the save does not alter what is being stored.
    const Producto producto = construirProducto(state_, idProducto, imagenUrl);
    std::exception_ptr error;
    QString textoError;
    try {
        co_await repository_.upsertProducto(producto);
    } catch (const std::exception& e) {
        error = std::current_exception();
        textoError = errorText(e);
    }
    if (!*vivo) {
        if (error) std::rethrow_exception(error);
        co_return;
    }
    // Copied again after the save, so edits made while it ran stay in the form instead of being
    // undone.
    ProductoFormState s = state_;
    if (error) {
        s.errorMessage = textoError;
        s.status = ProductoFormStatus::error;
        setState(std::move(s));
        std::rethrow_exception(error);
    }
    // Keeping the id makes a second save go to the same product; otherwise a new form would get
    // another id each time.
    s.idProducto = idProducto;
    s.imagenUrl = imagenUrl;
    s.status = ProductoFormStatus::saved;
    setState(std::move(s));
}
