// The finance icons come from the bundled icon font: every glyph the console
// names must be in it, and the colour texts stored with groups and categories
// read as the screens expect.
#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>

#include "cobalu_paths.h"
#include "data/services/stock_report_pdf_service.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

// Code points from the keyed icons and from the named constants go into one list, so both sources
// pass the same three checks in the loop.
TEST(ErpIconos, EveryGlyphTheConsoleNamesIsInTheFont) {
    const QRawFont fuente(QStringLiteral(COBALU_FONTS_DIR) + u"/lucide.ttf"_s, 24);
    ASSERT_TRUE(fuente.isValid());
    QList<char32_t> codigos;
    for (const QString& clave : ErpIconHelper::claves()) codigos << ErpIconHelper::getIcon(clave).codigo;
    // Counted before the constants are added, so it pins the number of keys alone; adding or
    // removing a key means changing 27 here.
    ASSERT_EQ(codigos.size(), 27);
    for (char32_t c : {ErpIconHelper::kInicio, ErpIconHelper::kGrupos, ErpIconHelper::kGraficos,
                       ErpIconHelper::kCategorias, ErpIconHelper::kProveedores, ErpIconHelper::kMermas,
                       ErpIconHelper::kCreditos, ErpIconHelper::kPersonal, ErpIconHelper::kPagosHabituales,
                       ErpIconHelper::kRecordatorios, ErpIconHelper::kAjustes, ErpIconHelper::kVolverPos,
                       ErpIconHelper::kCerrarSesion, ErpIconHelper::kSelectorCuenta, ErpIconHelper::kTotalConsolidado,
                       ErpIconHelper::kAvisoSinGrupos, ErpIconHelper::kAdministrarGrupos, ErpIconHelper::kCalculadora,
                       ErpIconHelper::kReparto, ErpIconHelper::kTransferir, ErpIconHelper::kMenu, ErpIconHelper::kAgregar,
                       ErpIconHelper::kEditar, ErpIconHelper::kEliminar, ErpIconHelper::kCerrar, ErpIconHelper::kCalendario,
                       ErpIconHelper::kBuscar, ErpIconHelper::kImagen, ErpIconHelper::kSinImagen, ErpIconHelper::kCheck,
                       ErpIconHelper::kDesplegar, ErpIconHelper::kLista, ErpIconHelper::kCamara, ErpIconHelper::kOk,
                       ErpIconHelper::kAlerta, ErpIconHelper::kAtras})
        codigos << c;
    // A code point can be mapped in the font and still draw nothing, so the loop goes on from the
    // character to its glyph and then to the glyph's outline.
    for (char32_t c : codigos) {
        EXPECT_TRUE(fuente.supportsCharacter(c)) << std::hex << static_cast<quint32>(c);
        // The length 1 is needed because c is a single value with no terminator after it.
        const QList<quint32> glifos = fuente.glyphIndexesForString(QString::fromUcs4(&c, 1));
        ASSERT_EQ(glifos.size(), 1);
        EXPECT_FALSE(fuente.pathForGlyph(glifos[0]).isEmpty()) << std::hex << static_cast<quint32>(c);
    }
}

// Absent, empty, differently cased, unknown and underscored keys must all give the tag glyph.
// Pinning tag to its own number first keeps those comparisons from passing on just any shared
// value.
TEST(ErpIconos, KeysMatchExactlyElseTag) {
    const char32_t tag = ErpIconHelper::getIcon(u"tag"_s).codigo;
    EXPECT_EQ(tag, 0xE17F);
    EXPECT_EQ(ErpIconHelper::getIcon(u"store"_s).codigo, 0xE3E4);
    EXPECT_EQ(ErpIconHelper::getIcon(u"glass-water"_s).codigo, 0xE2D5);
    for (const std::optional<QString>& clave : {std::optional<QString>{}, std::optional(u""_s), std::optional(u"Store"_s),
                                                std::optional(u"truck"_s), std::optional(u"glass_water"_s)})
        EXPECT_EQ(ErpIconHelper::getIcon(clave).codigo, tag) << clave.value_or(u"none"_s).toStdString();
}

TEST(ErpIconos, ColourTexts) {
    // Values are alpha, red, green, blue. Six digits get alpha FF, eight keep their own, as 80 in
    // #803B82F6, and leading hashes are dropped. Empty or non-hex text gives the default green.
    // #FFF is not widened to white: it is read as the number FFF, which leaves alpha 0.
    const std::vector<std::pair<QString, QRgb>> casos = {
        {u""_s, 0xFF10B981u},        {u"#GGGGGG"_s, 0xFF10B981u}, {u"#3B82F6"_s, 0xFF3B82F6u},
        {u"3B82F6"_s, 0xFF3B82F6u},  {u"##3B82F6"_s, 0xFF3B82F6u}, {u"#803B82F6"_s, 0x803B82F6u},
        {u"#FFF"_s, 0x00000FFFu},
    };
    // rgba() keeps the alpha; rgb() would report every colour as opaque and hide the 80 and 00
    // cases.
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(ErpIconHelper::parseColor(texto).rgba(), esperado) << texto.toStdString();
}

TEST(ErpIconos, TheBundledFontLoadsFromTheFontsFolder) {
    // The folder is set before the first request for the font, which is expected to load from
    // there.
    StockReportPdfService::setFontsDir(QStringLiteral(COBALU_FONTS_DIR));
    const QFontMetrics m(ErpIconHelper::fuente(24));
    EXPECT_TRUE(m.inFontUcs4(ErpIconHelper::kGrupos));
    EXPECT_FALSE(ErpIconHelper::pixmap(ErpIconHelper::getIcon(u"store"_s), Qt::black, 24).toImage().isNull());
}
