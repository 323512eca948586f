// One look, one formatter, one icon set: style strings live in the kit and the
// theme, money is written by Formato, icons come from the icon font. Folders not
// yet moved onto the kit are listed below; a listed folder that no longer needs
// its place fails too, so the lists only shrink.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "phone_width.h"
#include "source_scan.h"
#include "test_support.h"

namespace {

using source_scan::bajo;

// Where style strings belong.
const std::vector<std::string> kCasaDelEstilo{"app/presentation/widgets/ui/", "app/core/theme/"};

// Not yet on the kit: still set style strings of their own.
const std::vector<std::string> kEstiloPendiente{};

// Not yet on Formato: still format money by hand.
const std::vector<std::string> kDineroPendiente{};

// Texts the product writes with a symbol or emoji in them (a chat message, a
// badge, a tour title, a caption): the symbol belongs to the text, so it is not
// an icon. Each stays here only while its file still writes it.
struct TextoConSimbolo {
    const char* archivo;
    const char* texto;
};
const TextoConSimbolo kTextosConSimbolo[] = {
    {"app/presentation/screens/admin/dialogo_desconexion_repartidor.cpp", "⚠️ Entrega en Curso"},
    {"app/presentation/screens/auth/login_phone_screen.cpp", "🇲🇽"},
    {"app/presentation/screens/autoservicio/autoservicio_reglas.cpp", "🎟️ ¡Toma tu ticket de folio impreso!"},
    {"app/presentation/screens/autoservicio/autoservicio_reglas.cpp", "📸 Toma foto a tu folio."},
    {"app/presentation/screens/catalogo/categoria_sheet.cpp", "Autolavado 🚗"},
    {"app/presentation/screens/catalogo/categoria_sheet.cpp", "Barbería 💈"},
    {"app/presentation/screens/catalogo/producto_form_screen.cpp", "Autolavado 🚗"},
    {"app/presentation/screens/catalogo/producto_form_screen.cpp", "Barbería 💈"},
    {"app/presentation/screens/erp/mermas/modal_registrar_merma.cpp", "🧮 Calc"},
    {"app/presentation/screens/erp/recordatorios/erp_recordatorios_screen.cpp", "🔴 Urgentes ("},
    {"app/presentation/screens/erp/recordatorios/erp_recordatorios_screen.cpp", "⏰ Para Hoy ("},
    {"app/presentation/screens/flotilla/formulario_mandado_screen.cpp", "u\"📍 \"_s"},
    {"app/presentation/screens/pedidos/pedido_meta_card.cpp", "🟡 Pendiente de autorización del Administrador ("},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "📦 *PEDIDO #"},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "👤 *Cliente:* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "📞 *Teléfono:* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "👤 *Recibe:* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "📍 *Dirección:* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "🗺️ *Ubicación Maps:* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "🛒 *Productos:*"},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "💵 *Total:* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "🏪 *Pagar en el negocio:* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "💵 *Cobrar en negocio (Caja):* "},
    {"app/presentation/screens/pedidos/pedido_meta_reglas.cpp", "🛵 *Cobrar al entregar:* "},
    {"app/presentation/screens/pos/modificadores_dialog_desktop.cpp", "↵ Enter"},
    {"app/presentation/screens/pos/pos_tour_overlay.cpp", "Buscador y Escáner 🔍"},
    {"app/presentation/screens/pos/pos_tour_overlay.cpp", "Categorías y Favoritos ⭐"},
    {"app/presentation/screens/pos/pos_tour_overlay.cpp", "Mapa de Mesas Interactivo 🪑"},
    {"app/presentation/screens/pos/pos_tour_overlay.cpp", "Pedidos B2C en Tiempo Real 🔔"},
    {"app/presentation/screens/pos/pos_tour_overlay.cpp", "Drawer de Configuración ⚙️"},
    {"app/presentation/screens/precios_programados/dias_horarios_card.cpp", "🌙 Siguiente día"},
    {"app/presentation/screens/precios_programados/dias_horarios_card.cpp", "☀️ Mismo día"},
    {"app/presentation/screens/reportes/socio_calculator_card.cpp", " • 📞 "},
};

struct Hallazgo {
    std::string archivo;
    int linea;
    std::string texto;
};

// Every line of app/<carpeta> that `coincide` accepts.
template <class Coincide>
std::vector<Hallazgo> buscar(const std::string& carpeta, Coincide coincide) {
    std::vector<Hallazgo> out;
    for (const std::string& ruta : source_scan::fuentes(carpeta)) {
        const auto lineas = source_scan::lineasSinComentarios(source_scan::leer(std::filesystem::path(COBALU_SOURCE_DIR) / ruta));
        for (size_t i = 0; i < lineas.size(); ++i)
            if (coincide(lineas[i])) out.push_back({ruta, int(i) + 1, lineas[i]});
    }
    return out;
}

// Fails on each finding outside the allowed and pending folders, and on each
// pending folder without findings.
void comprobar(const std::vector<Hallazgo>& hallados, const std::vector<std::string>& permitidas,
               const std::vector<std::string>& pendientes, const std::string& que) {
    std::set<std::string> pendientesUsadas;
    for (const Hallazgo& h : hallados) {
        if (bajo(h.archivo, permitidas)) continue;
        bool pendiente = false;
        for (const std::string& p : pendientes)
            if (h.archivo.rfind(p, 0) == 0) {
                pendientesUsadas.insert(p);
                pendiente = true;
            }
        if (!pendiente) ADD_FAILURE() << que << ": " << h.archivo << ":" << h.linea << ": " << h.texto;
    }
    for (const std::string& p : pendientes)
        if (!pendientesUsadas.count(p))
            ADD_FAILURE() << p << " no longer needs its place in the pending list of " << que << ": remove it";
}

// The UTF-8 code points of a line.
std::vector<char32_t> puntos(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Arrows, technical and geometric symbols, dingbats and emoji: what stands in
// for an icon; also the click letters once drawn for a missing "+".
bool esGlifoDeIcono(char32_t c) {
    static const std::pair<char32_t, char32_t> kRangos[] = {
        {0x01C0, 0x01C3}, {0x2190, 0x21FF}, {0x2300, 0x23FF}, {0x2460, 0x24FF}, {0x25A0, 0x25FF},
        {0x2600, 0x27BF}, {0x2900, 0x297F}, {0x2B00, 0x2BFF}, {0x1F000, 0x1FAFF}, {0xFE0F, 0xFE0F},
    };
    for (const auto& [a, b] : kRangos)
        if (c >= a && c <= b) return true;
    return false;
}

}  // namespace

TEST(KitRules, NoStyleStringOutsideTheKit) {
    static const std::regex kEstilo(R"re(\bsetStyleSheet\s*\(|\bAppPalette::hoja\s*\()re");
    const auto hallados = buscar("app", [](const std::string& l) {
        return (l.find("setStyleSheet") != std::string::npos || l.find("hoja") != std::string::npos) &&
               std::regex_search(l, kEstilo);
    });
    ASSERT_FALSE(hallados.empty()) << "the scan found no style string at all (not even the theme's)";
    comprobar(hallados, kCasaDelEstilo, kEstiloPendiente, "style string outside the kit");
}

TEST(KitRules, NoMoneyFormatOutsideTheModule) {
    // Two fixed decimals by hand, or any fixed or whole number written after a "$".
    static const std::regex kDosDecimales(R"re(QString::number\([^;]*'f'\s*,\s*2\s*\)|\.arg\([^;]*'f'\s*,\s*2\s*\))re");
    static const std::regex kTrasPeso(R"re(\$[^;]*(QString::number\(|'f'\s*,))re");
    const auto hallados = buscar("app/presentation", [](const std::string& l) {
        if (l.find("'f'") == std::string::npos && l.find("QString::number") == std::string::npos) return false;
        return std::regex_search(l, kDosDecimales) || std::regex_search(l, kTrasPeso);
    });
    comprobar(hallados, {}, kDineroPendiente, "money formatted outside Formato");
}

TEST(KitRules, NoGlyphLiteralStandsInForAnIcon) {
    static const std::regex kEscape(R"re(\\u(21[9A-Fa-f][0-9A-Fa-f]|2[3-7][0-9A-Fa-f]{2}|2[Bb][0-9A-Fa-f]{2}|01[Cc][0-3])|\\U0001[Ff][0-9A-Fa-f]{3})re");
    std::set<const TextoConSimbolo*> usados;
    for (const std::string& ruta : source_scan::fuentes("app/presentation")) {
        const auto lineas = source_scan::lineasSinComentarios(source_scan::leer(std::filesystem::path(COBALU_SOURCE_DIR) / ruta));
        for (size_t i = 0; i < lineas.size(); ++i) {
            std::string l = lineas[i];
            for (const TextoConSimbolo& t : kTextosConSimbolo) {
                if (ruta != t.archivo) continue;
                for (size_t p; (p = l.find(t.texto)) != std::string::npos;) {
                    l.erase(p, std::string(t.texto).size());
                    usados.insert(&t);
                }
            }
            bool glifo = l.find("\\u") != std::string::npos && std::regex_search(l, kEscape);
            for (char32_t c : puntos(l)) glifo = glifo || esGlifoDeIcono(c);
            if (glifo) ADD_FAILURE() << "symbol or emoji used as an icon: " << ruta << ":" << i + 1 << ": " << lineas[i];
        }
    }
    for (const TextoConSimbolo& t : kTextosConSimbolo)
        if (!usados.count(&t))
            ADD_FAILURE() << t.archivo << " no longer writes \"" << t.texto << "\": remove it from the texts with a symbol";
}

// The checks themselves: each catches what it is meant to and lets the rest be.
struct CasoLinea {
    const char* nombre;
    const char* linea;
    bool dinero;
    bool glifo;
};

class KitRulesLinea : public ::testing::TestWithParam<CasoLinea> {};

TEST_P(KitRulesLinea, ClassifiesTheLine) {
    const CasoLinea& c = GetParam();
    static const std::regex kDosDecimales(R"re(QString::number\([^;]*'f'\s*,\s*2\s*\)|\.arg\([^;]*'f'\s*,\s*2\s*\))re");
    static const std::regex kTrasPeso(R"re(\$[^;]*(QString::number\(|'f'\s*,))re");
    const std::string l = source_scan::lineasSinComentarios(c.linea).at(0);
    EXPECT_EQ(std::regex_search(l, kDosDecimales) || std::regex_search(l, kTrasPeso), c.dinero);
    bool glifo = false;
    for (char32_t p : puntos(l)) glifo = glifo || esGlifoDeIcono(p);
    EXPECT_EQ(glifo, c.glifo);
}

INSTANTIATE_TEST_SUITE_P(
    Lineas, KitRulesLinea,
    ::testing::Values(
        CasoLinea{"dosDecimales", "t = QString::number(total, 'f', 2);", true, false},
        CasoLinea{"pesosEnteros", "b->setText(u\"$\"_s + QString::number(qRound64(v)));", true, false},
        CasoLinea{"argConDecimales", "s = u\"%1\"_s.arg(monto, 0, 'f', 2);", true, false},
        CasoLinea{"kilosNoSonDinero", "t = QString::number(kg, 'f', 3) + u\" kg\"_s;", false, false},
        CasoLinea{"formatoDelModulo", "t = Formato::dinero(total);", false, false},
        CasoLinea{"enComentario", "x = 1;  // QString::number(total, 'f', 2)", false, false},
        CasoLinea{"flecha", "b->setText(u\"\u2190 Volver\"_s);", false, true},
        CasoLinea{"emoji", "l->setText(u\"\U0001F37D Mesa\"_s);", false, true},
        CasoLinea{"palomita", "l->setText(u\"\u2713\"_s);", false, true},
        CasoLinea{"acentosYPunto", "l->setText(u\"Próxima · día\"_s);", false, false}),
    [](const ::testing::TestParamInfo<CasoLinea>& i) { return std::string(i.param.nombre); });

// A phone screenshot that something forces wider than 390 px fails the test that saves it.
TEST(PhoneShots, OnlyNamesWith390AreChecked) {
    EXPECT_TRUE(testing_support::isPhoneShot(QStringLiteral("cobro_screen_390")));
    EXPECT_TRUE(testing_support::isPhoneShot(QStringLiteral("kit_galeria_390_oscuro")));
    EXPECT_FALSE(testing_support::isPhoneShot(QStringLiteral("mesa_3900")));
    EXPECT_FALSE(testing_support::isPhoneShot(QStringLiteral("cobro_screen_1280")));
}

TEST(PhoneShots, AWidgetThatWillNotShrinkTo390Fails) {
    QWidget ancho;
    ancho.setMinimumWidth(632);
    ancho.resize(390, 200);
    EXPECT_NONFATAL_FAILURE(testing_support::grabToPng(&ancho, QStringLiteral("prueba_ancho_390")), "632 px wide");
    QWidget justo;
    justo.resize(390, 200);
    testing_support::grabToPng(&justo, QStringLiteral("prueba_justo_390"));
}
