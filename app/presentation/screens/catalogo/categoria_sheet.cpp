/*
 * Shows a form dialog for one category and saves it, uploading a newly picked picture first. Edits
 * to the picture, the active flag and the modality change fields and then call render(), which
 * redraws the widgets from those fields; the name alone lives in its line edit. Saving freezes the
 * form into a Categoria through construir(), puts in the address returned by the upload, hands the
 * record to the catalogue and closes the dialog. The coroutines hold a QPointer to the sheet,
 * because it may be destroyed while they wait.
 */
#include "presentation/screens/catalogo/categoria_sheet.h"

#include "core/services/r2_storage_service.h"
#include "core/utils/textos_de_error.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_casilla.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

// catalogo and storage are kept as references, so both must outlive the sheet and any save it has
// started. An existing category fills the fields before the widgets are built; without one the
// defaults declared in the class stand.
CategoriaSheet::CategoriaSheet(CatalogoProvider& catalogo, R2StorageService& storage, QString idNegocio,
                               std::optional<Categoria> existente, ImagePicker picker, QWidget* parent)
    : QDialog(parent),
      catalogo_(catalogo),
      storage_(storage),
      idNegocio_(std::move(idNegocio)),
      existente_(std::move(existente)),
      picker_(std::move(picker)) {
    setObjectName(u"CategoriaSheet"_s);
    UiEstilo::pagina(this);
    setMaximumWidth(560);
    resize(520, 600);
    // Only the values the form can change are copied out here; the rest of existente_ is read
    // again in construir().
    if (existente_) {
        imagenUrl_ = existente_->imagenUrl;
        activo_ = existente_->activo;
        modalidad_ = existente_->modalidadServicio;
    }
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    auto* cerrar = new QToolButton;
    estilo::icono(cerrar, AppGlyphs::close());
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setFixedSize(44, 44);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    auto* titulo = new QLabel(existente_ ? u"Editar Categoría"_s : u"Nueva Categoría"_s);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    cab->addWidget(titulo, 1);
    spinner_ = new UiIcono(AppGlyphs::clock(), 20);
    cab->addWidget(spinner_);
    raiz->addLayout(cab);

    imagen_ = new QToolButton;
    imagen_->setObjectName(u"imagenCategoria"_s);
    imagen_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QWidget* zona = estilo::zonaImagen(imagen_, 16);
    zona->setFixedHeight(150);
    zona->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The image menu stays shut while a save runs, so the picture cannot change under it. Dropping
    // the returned task with (void) does not cancel it: a QCoro task starts at once and runs on by
    // itself.
    connect(imagen_, &QToolButton::clicked, this, [this] {
        if (!subiendo_ && !guardando_) (void)mostrarOpciones();
    });
    raiz->addWidget(zona);

    raiz->addWidget(new UiTexto(u"Nombre de la categoría"_s, UiEstilo::Rol::label));
    nombre_ = new QLineEdit(existente_ ? existente_->nombre : QString());
    nombre_->setObjectName(u"nombreCategoria"_s);
    nombre_->setPlaceholderText(u"Ej. Entradas, Postres, Bebidas"_s);
    raiz->addWidget(nombre_);
    nombreError_ = new QLabel(u"Requerido"_s);
    UiEstilo::rol(nombreError_, UiEstilo::Rol::error);
    nombreError_->hide();
    raiz->addWidget(nombreError_);

    raiz->addWidget(new UiTexto(u"Modalidad de servicio"_s, UiEstilo::Rol::label));
    auto* ayuda = new QLabel(u"Activa herramientas especializadas (ej. captura de vehículos para autolavados)."_s);
    ayuda->setWordWrap(true);
    UiEstilo::rol(ayuda, UiEstilo::Rol::caption);
    raiz->addWidget(ayuda);
    // The three segments wrap on a narrow sheet instead of widening it.
    auto* seg = new FlowLayout(nullptr, AppTokens::kSpaceS, AppTokens::kSpaceS);
    // Each chip carries its stored value in the "valor" property, which render() compares with
    // modalidad_ to decide which chip is checked. The visible text can therefore change freely,
    // but the value is what gets saved.
    for (const auto& [texto, valor] : {std::pair{u"General"_s, u"general"_s}, std::pair{u"Autolavado 🚗"_s, u"autolavado"_s},
                                       std::pair{u"Barbería 💈"_s, u"barberia"_s}}) {
        auto* b = new UiChipFiltro(texto);
        b->setProperty("valor", valor);
        connect(b, &QPushButton::clicked, this, [this, valor] { setModalidad(valor); });
        modalidades_ << b;
        seg->addWidget(b);
    }
    raiz->addLayout(seg);
    activoSwitch_ = new UiCasilla(u"Categoría Activa"_s);
    activoSwitch_->setObjectName(u"categoriaActiva"_s);
    // Connected to clicked and not to toggled: render() and cambiarActivo() call setChecked(),
    // which emits no clicked, so redrawing the box cannot open the confirmation again.
    connect(activoSwitch_, &QCheckBox::clicked, this, [this](bool v) { (void)cambiarActivo(v); });
    raiz->addWidget(activoSwitch_);
    auto* subtitulo = new UiTexto(u"Visible en el menú para clientes"_s, UiEstilo::Rol::caption);
    subtitulo->setContentsMargins(28, 0, 0, 0);
    raiz->addWidget(subtitulo);
    raiz->addStretch();
    guardarBtn_ = new UiBoton(QString(), UiEstilo::Variante::primary);
    guardarBtn_->setObjectName(u"guardarCategoria"_s);
    guardarBtn_->setMinimumHeight(50);
    connect(guardarBtn_, &QPushButton::clicked, this, [this] { (void)guardar(); });
    raiz->addWidget(guardarBtn_);
    // Has to come last, since render() uses the spinner, the image button, the chips, the switch
    // and the save button without checking them for null.
    render();
}

// Redraws everything that depends on the fields and changes none of the form's values, so it can
// be called after any change. It must run again whenever subiendo_ or guardando_ changes, or the
// save button keeps its old text and enabled state.
void CategoriaSheet::render() {
    const bool ocupado = subiendo_ || guardando_;
    spinner_->setVisible(ocupado);
    guardarBtn_->setEnabled(!ocupado);
    // subiendo_ is tested first because both flags are set during an upload; the more specific
    // text wins.
    guardarBtn_->setText(subiendo_ ? u"Subiendo imagen…"_s : guardando_ ? u"Guardando…"_s : u"Guardar Categoría"_s);
    activoSwitch_->setChecked(activo_);
    for (QPushButton* b : modalidades_) b->setChecked(b->property("valor").toString() == modalidad_);
    QPixmap foto;
    // A file that cannot be decoded leaves the pixmap null, and the area then shows the stored
    // picture or the prompt, as if nothing had been picked.
    if (archivo_) foto.load(*archivo_);
    if (!foto.isNull()) {
        imagen_->setToolButtonStyle(Qt::ToolButtonIconOnly);
        imagen_->setIconSize(QSize(480, 146));
        imagen_->setIcon(QIcon(foto.scaled(480, 146, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
        imagen_->setText(QString());
    } else {
        imagen_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        imagen_->setIconSize(QSize(32, 32));
        imagen_->setIcon(AppIcons::icon(AppGlyphs::image(), AppTheme::current().mutedText, 32));
        imagen_->setText(u"Toca para agregar imagen"_s);
    }
    const QString guardada = imagenUrl_.value_or(QString());
    // The overlay is created on the first non-empty address and reused from then on. A new
    // category without a picture never gets one.
    if (!guardada.isEmpty() && !imagenGuardada_) imagenGuardada_ = estilo::cubrirConImagen(imagen_, guardada, 16);
    if (imagenGuardada_) {
        // The address is set only when it differs, so that the frequent redraws do not hand the
        // widget the same picture again.
        if (imagenGuardada_->imageUrl() != guardada) imagenGuardada_->setImageUrl(guardada);
        // A local pick takes precedence over the stored picture, which is hidden but keeps its
        // address in imagenUrl_ until the save.
        imagenGuardada_->setVisible(foto.isNull() && !guardada.isEmpty());
    }
}

void CategoriaSheet::setNombre(const QString& texto) { nombre_->setText(texto); }

// Only remembers the path for the preview; the file is read and uploaded in guardar().
void CategoriaSheet::setImagenSeleccionada(const QString& ruta) {
    archivo_ = ruta;
    render();
}

// Clears the picked file and the stored address together. With only the file cleared, the old
// picture would reappear and be saved again.
void CategoriaSheet::quitarImagen() {
    archivo_.reset();
    imagenUrl_.reset();
    render();
}

void CategoriaSheet::setModalidad(const QString& valor) {
    if (valor.isEmpty()) return;
    modalidad_ = valor;
    render();
}

// Switching on takes effect at once, switching off only after a confirmation. activo_ keeps its
// old value until the answer arrives.
QCoro::Task<> CategoriaSheet::cambiarActivo(bool activo) {
    QPointer<CategoriaSheet> self(this);
    if (activo) {
        activo_ = true;
        render();
        co_return;
    }
    // The click has already unchecked the box, so it is checked again while the question is open
    // and shows what is still in force.
    activoSwitch_->setChecked(true);
    const bool si = co_await estilo::confirmar(this, u"¿Desactivar categoría?"_s,
                                               u"La categoría dejará de estar visible para los clientes y en el POS."_s,
                                               u"Desactivar"_s);
    if (!self) co_return;
    // Confirming gives si = true and activo_ = false; declining gives si = false and leaves the
    // category active.
    activo_ = !si;
    render();
}

QCoro::Task<> CategoriaSheet::mostrarOpciones() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CategoriaSheet> self(this);
    // Captureless: its frame must not refer to a closure that dies with the menu.
    auto elegir = [](QPointer<CategoriaSheet> self, bool camara) -> QCoro::Task<> {
        if (!self || !self->picker_) co_return;
        // The picker may take as long as the user likes, so self is tested again afterwards. An
        // empty result means nothing was picked and leaves the current picture alone.
        const auto ruta = co_await self->picker_(camara);
        if (self && ruta) self->setImagenSeleccionada(*ruta);
    };
    connect(menu->addAction(u"Elegir de la galería"_s), &QAction::triggered, this, [elegir, self] { (void)elegir(self, false); });
    connect(menu->addAction(u"Tomar una foto"_s), &QAction::triggered, this, [elegir, self] { (void)elegir(self, true); });
    // Removal is offered only when there is a picture to remove, either freshly picked or stored.
    if (archivo_ || (imagenUrl_ && !imagenUrl_->isEmpty()))
        connect(menu->addAction(u"Quitar imagen"_s), &QAction::triggered, this, [this] { quitarImagen(); });
    menu->popup(imagen_->mapToGlobal(QPoint(0, imagen_->height())));
    co_return;
}

Categoria CategoriaSheet::construir(const std::optional<QString>& imagenUrl) const {
    Categoria c;
    // An existing category keeps its id, so the save addresses the same record. For a new one each
    // call makes another id, so two calls do not describe the same category.
    c.idCategoria = existente_ ? existente_->idCategoria : QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.idNegocio = idNegocio_;
    c.nombre = nombre_->text().trimmed();
    c.imagenUrl = imagenUrl;
    c.activo = activo_;
    c.modalidadServicio = modalidad_;
    // The sheet has no controls for these fields, so they are carried over; otherwise an edit
    // would reset them to the defaults of Categoria. Empty availability is filled in as every day,
    // 1 to 7, from 00:00:00 to 23:59:59.
    if (existente_) {
        c.publicadoB2c = existente_->publicadoB2c;
        c.diasDisponible = existente_->diasDisponible.isEmpty() ? QList<int>{1, 2, 3, 4, 5, 6, 7} : existente_->diasDisponible;
        c.horaDisponibleInicio =
            existente_->horaDisponibleInicio.isEmpty() ? u"00:00:00"_s : existente_->horaDisponibleInicio;
        c.horaDisponibleFin = existente_->horaDisponibleFin.isEmpty() ? u"23:59:59"_s : existente_->horaDisponibleFin;
    }
    return c;
}

QCoro::Task<> CategoriaSheet::guardar() {
    QPointer<CategoriaSheet> self(this);
    // Stops a second click or a direct call from starting another save while one is under way.
    if (subiendo_ || guardando_) co_return;
    const bool vacio = nombre_->text().trimmed().isEmpty();
    nombreError_->setVisible(vacio);
    if (vacio) co_return;
    guardando_ = true;
    render();
    // What is saved is taken now: closing the sheet during the upload keeps the save.
    Categoria categoria = construir(imagenUrl_);
    // The picked path and the two services are copied into locals for the same reason: after the
    // first co_await the sheet's members may no longer exist.
    const std::optional<QString> archivo = archivo_;
    CatalogoProvider& catalogo = catalogo_;
    R2StorageService& storage = storage_;
    QString fallo;
    try {
        if (archivo) {
            subiendo_ = true;
            render();
            QFile f(*archivo);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error(("No se pudo leer la imagen: " + TextosDeError::archivo(f)).toStdString());
            const QByteArray bytes = f.readAll();
            const QString ext = ProductoFormProvider::extensionImagen(*archivo);
            // Checked before anything is sent. An extension of "bmp" throws here, and the catch
            // below turns it into the error message.
            if (!QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"heic"_s, u"gif"_s}.contains(ext))
                throw std::runtime_error(("Tipo de imagen no admitido: ." + ext).toStdString());
            const QString tipo = ProductoFormProvider::mimeParaExtension(ext);
            // The name holds a new UUID, so a replaced picture gets its own address instead of
            // overwriting the former one.
            categoria.imagenUrl = co_await storage.uploadBytes(
                bytes, tipo, u"categorias/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + ext);
            if (self) subiendo_ = false;
        }
        // Runs even if the sheet is gone by now; it uses only the locals taken above.
        co_await catalogo.upsertCategoria(categoria);
        if (self) accept();
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // With the sheet gone there is nobody to show a failure to, and no field may be touched.
    // Otherwise the flags are cleared on success and failure alike, so after an error the form can
    // be used again with its input intact.
    if (!self) co_return;
    if (!fallo.isEmpty()) estilo::mensajeError(this, u"Error: "_s + fallo);
    guardando_ = false;
    subiendo_ = false;
    render();
}
