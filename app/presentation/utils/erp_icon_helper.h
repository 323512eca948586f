#pragma once
// Icons and colours of finance categories, groups and suppliers: the stored
// icon key picks a glyph of the bundled line-icon font (assets/fonts/lucide.ttf),
// the stored colour text becomes a colour. Both never fail.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include <optional>

struct ErpIcono {
    char32_t codigo = 0;
    QString texto() const { return QString::fromUcs4(&codigo, 1); }
    bool operator==(const ErpIcono&) const = default;
};

class ErpIconHelper {
public:
    // Glyphs the console shows besides the category keys.
    static constexpr char32_t kInicio = 0xE06B;
    static constexpr char32_t kGrupos = 0xE476;  // also the consolidated view
    static constexpr char32_t kGraficos = 0xE2A3;
    static constexpr char32_t kCategorias = 0xE0FF;
    static constexpr char32_t kProveedores = 0xE194;
    static constexpr char32_t kMermas = 0xE26A;
    static constexpr char32_t kCreditos = 0xE5B8;
    static constexpr char32_t kPersonal = 0xE1A4;
    static constexpr char32_t kPagosHabituales = 0xE146;
    static constexpr char32_t kRecordatorios = 0xE059;
    static constexpr char32_t kAjustes = 0xE154;
    static constexpr char32_t kVolverPos = 0xE3E4;
    static constexpr char32_t kCerrarSesion = 0xE10E;
    static constexpr char32_t kSelectorCuenta = 0xE23A;
    static constexpr char32_t kTotalConsolidado = 0xE529;
    static constexpr char32_t kAvisoSinGrupos = 0xE0F9;
    static constexpr char32_t kAdministrarGrupos = 0xE245;
    // Glyphs of the forms.
    static constexpr char32_t kCalculadora = 0xE1BC;
    static constexpr char32_t kReparto = 0xE440;
    static constexpr char32_t kTransferir = 0xE24A;
    static constexpr char32_t kMenu = 0xE115;
    static constexpr char32_t kAgregar = 0xE13D;
    static constexpr char32_t kEditar = 0xE1F9;
    static constexpr char32_t kEliminar = 0xE18E;
    static constexpr char32_t kCerrar = 0xE1B2;
    static constexpr char32_t kCalendario = 0xE063;
    static constexpr char32_t kBuscar = 0xE151;
    static constexpr char32_t kImagen = 0xE0F6;
    static constexpr char32_t kSinImagen = 0xE1C0;
    static constexpr char32_t kCheck = 0xE06C;
    static constexpr char32_t kDesplegar = 0xE06D;
    static constexpr char32_t kLista = 0xE106;
    static constexpr char32_t kCamara = 0xE064;
    static constexpr char32_t kOk = 0xE226;
    static constexpr char32_t kAlerta = 0xE193;
    static constexpr char32_t kAtras = 0xE048;
    static constexpr char32_t kRecargar = 0xE145;
    static constexpr char32_t kTelefono = 0xE133;
    static constexpr char32_t kImpresora = 0xE141;
    static constexpr char32_t kEfectivo = 0xE052;

    // Absent, empty or unknown key (matched exactly): the "tag" icon.
    static ErpIcono getIcon(const std::optional<QString>& clave);
    // "#RRGGBB", "RRGGBB" or eight digits with alpha; empty or not hexadecimal: emerald.
    static QColor parseColor(const QString& texto);
    // The twelve colours offered for groups and categories, as stored texts ("#RRGGBB").
    static QStringList paletaColores();
    // The keys the lookup knows, in their table order.
    static QStringList claves();

    // The icon font at a pixel size (loaded once from the fonts folder).
    static QFont fuente(int pixelSize);
    static QPixmap pixmap(ErpIcono icono, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(ErpIcono icono, const QColor& color, int size = 22);
};
