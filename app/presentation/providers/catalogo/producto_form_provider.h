#pragma once
// Everything the product form edits for one product or service, its checks,
// the image upload and the save through the catalogue repository. One instance
// per opening of the form.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/producto.h"

class CatalogoRepository;
class CatalogoProvider;
class R2StorageService;

// One editable price row; the first row is the base price.
struct VarianteDraft {
    QString id;  // a new UUID when built empty
    QString nombre;
    QString precio;
    QString stock = QStringLiteral("0");
    QString sku;
    std::optional<QString> tipoVehiculo;

    static VarianteDraft nuevo();
    bool operator==(const VarianteDraft&) const = default;
};

enum class ProductoFormStatus { idle, uploading, saving, saved, error };
enum class FuenteImagen { galeria, camara };

struct ProductoFormState {
    QString nombre;
    QString descripcion;
    std::optional<QString> idProducto;
    std::optional<QString> idNegocio;
    std::optional<QString> idCategoria;
    QString unidadMedida = QStringLiteral("pza");
    QString tipoProducto = QStringLiteral("fisico");
    std::optional<QString> modalidadServicio;
    std::optional<QString> imagenSeleccionada;  // path of a picked file not uploaded yet
    std::optional<QString> imagenUrl;
    bool activo = true;
    bool llevarStock = false;
    bool llevarCodBarras = false;
    QList<VarianteDraft> varianteDrafts;
    QStringList idGruposAsignados;
    QHash<QString, QString> condicionesVariante;  // group id → price-row id
    QHash<QString, QString> condicionesOpcion;    // group id → option id
    QHash<QString, GrupoPersonalizacion> gruposCatalogo;
    ProductoFormStatus status = ProductoFormStatus::idle;
    std::optional<QString> errorMessage;
    // Messages of the field checks of the last save: "nombre", "precio:<row>", "nombreVariante:<row>".
    QHash<QString, QString> errores;
};

class ProductoFormProvider : public QObject {
    Q_OBJECT
public:
    using ImagePicker = std::function<QCoro::Task<std::optional<QString>>(FuenteImagen)>;

    ProductoFormProvider(CatalogoRepository& repository, R2StorageService& storage, ImagePicker picker = {},
                         QObject* parent = nullptr);
    ~ProductoFormProvider() override;

    const ProductoFormState& state() const { return state_; }
    QList<VarianteDraft> varianteDrafts() const { return state_.varianteDrafts; }
    QStringList idGruposAsignados() const { return state_.idGruposAsignados; }

    void initNuevo(const QString& idNegocio, const QString& tipoProducto);  // does not notify
    void loadProducto(const Producto& producto);

    // Typing: the texts of the form and of a price row.
    void setNombre(const QString& texto);
    void setDescripcion(const QString& texto);
    enum class CampoVariante { nombre, precio, stock, sku };
    void setCampoVariante(int fila, CampoVariante campo, const QString& texto);

    void agregarPrecio();
    void eliminarPrecio(int fila);
    void setUnidadMedida(const QString& unidad);
    void setCategoria(const std::optional<QString>& idCategoria, const CatalogoProvider* catalogo = nullptr);
    void setModalidadServicio(const QString& modalidad);
    void toggleActivo(bool activo);
    void toggleLlevarStock(bool valor);
    void toggleLlevarCodBarras(bool valor);
    void generarCodigo(int fila);
    void setSku(int fila, const QString& codigo);
    QCoro::Task<> pickImage(FuenteImagen fuente);
    void setImagenSeleccionada(const QString& ruta);

    void sincronizarGruposCatalogo(const QList<GrupoPersonalizacion>& grupos);  // does not notify
    void toggleGrupo(const QString& idGrupo, const GrupoPersonalizacion& grupo);
    void moverGrupo(int desde, int hasta);
    void setCondicionGrupo(const QString& idGrupo, const std::optional<QString>& idOpcion,
                           const std::optional<QString>& idVariante);
    std::optional<QString> getVarianteCondicion(const QString& idGrupo) const;
    std::optional<QString> getOpcionCondicion(const QString& idGrupo) const;

    // Completes normally when a field check fails (errores filled), when the
    // business is missing (status error) and when saved; raises when the upload
    // or the write fails (status error, errorMessage set).
    QCoro::Task<> guardarProducto();

    // Field checks of the form, as the save runs them.
    static QHash<QString, QString> validar(const ProductoFormState& s);
    // "2", nine digits of the time in microseconds and one check digit.
    static QString codigoInterno(qint64 microsDesdeEpoch);
    // Extension of an image file name for its storage key ("Foto.PNG" → "png", "a.jp2" → "jpjpg").
    static QString extensionImagen(const QString& nombreArchivo);
    static QString mimeParaExtension(const QString& ext);
    // Label of a price row: its trimmed name, else "Precio base" / "Precio <n>".
    static QString etiquetaVariante(const VarianteDraft& v, int fila);
    // Price text with "," read as ".", 0 when unreadable.
    static double leerPrecio(const QString& texto);
    // The product the save would write (steps after the upload).
    static Producto construirProducto(const ProductoFormState& s, const QString& idProducto,
                                      const std::optional<QString>& imagenUrl);

signals:
    void changed();

private:
    void setState(ProductoFormState s);
    void notificar() { emit changed(); }

    CatalogoRepository& repository_;
    R2StorageService& storage_;
    ImagePicker picker_;
    ProductoFormState state_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
