#pragma once
// The first-run menu import: the picked files (several photos or one PDF),
// the menu the assistant read from one of them, its review, and the creation
// of the business's initial catalogue in one back-end call.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "data/services/menu_ai_service.h"
#include "domain/entities/categoria.h"
#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/menu_ai_extraido.h"
#include "domain/entities/producto.h"

class CatalogoRepository;
class NegocioRepository;

enum class MenuOnboardingStatus { initial, processing, success, error };

struct ImagenMenu {
    QString nombre;
    QString ruta;  // read whole when it is sent
    bool operator==(const ImagenMenu&) const = default;
};

struct MenuOnboardingState {
    MenuOnboardingStatus status = MenuOnboardingStatus::initial;
    std::optional<QString> errorMessage;
    std::optional<MenuAiExtraido> menuExtraido;
    QList<ImagenMenu> imagenes;
    std::optional<QString> archivoPdf;
    QString idNegocio;      // the business the files and the menu are for
    QString idImportacion;  // one per menu read: a repeated confirmation sends it again
};

// The catalogue rows of a reviewed menu.
struct MenuCatalogoLote {
    QList<Categoria> categorias;
    QList<GrupoPersonalizacion> grupos;  // each saved once, with its options
    QList<Producto> productos;
};

class MenuOnboardingProvider : public QObject {
    Q_OBJECT
public:
    using ElegirPdf = std::function<QCoro::Task<std::optional<QString>>()>;

    // Empty: the desktop's file selection limited to "pdf".
    explicit MenuOnboardingProvider(MenuAiService service = MenuAiService(), ElegirPdf elegirPdf = {},
                                    QObject* parent = nullptr);

    const MenuOnboardingState& state() const { return state_; }

    // Binds the holder to a business; files and menu held for another are dropped.
    void usarNegocio(const QString& idNegocio);
    // Sign-out: everything dropped.
    void limpiar();

    void agregarImagenes(const QList<ImagenMenu>& imagenes);
    QCoro::Task<> seleccionarPdf();
    void eliminarImagen(int index);
    void eliminarPdf();
    void limpiarArchivos();
    QCoro::Task<> procesarMenuConIA();
    void actualizarCategoriaNombre(int categoria, const QString& nombre);
    void eliminarCategoria(int categoria);
    void actualizarProducto(int categoria, int producto, const ProductoExtraido& nuevo);
    void eliminarProducto(int categoria, int producto);
    // True when the catalogue was created and the onboarding marked done.
    QCoro::Task<bool> confirmarYCrearCatalogo(CatalogoRepository& catalogo, QString idNegocio,
                                              NegocioRepository& negocio);

    // "image/png" for a ".png" name in any case, else "image/jpeg".
    static QString mimeDeImagen(const QString& nombre);
    // Groups shared by normalised name (lower case, trimmed), saved once with
    // the first product's name, limits and options; new ids from `uuid`.
    static MenuCatalogoLote construirLote(const MenuAiExtraido& menu, const QString& idNegocio,
                                          const std::function<QString()>& uuid);

signals:
    void changed();

private:
    void setState(MenuOnboardingState s);

    MenuAiService service_;
    ElegirPdf elegirPdf_;
    MenuOnboardingState state_;
    quint64 generation_ = 0;  // bumped when the business changes or everything is dropped
};
