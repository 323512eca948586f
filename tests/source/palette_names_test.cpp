// A colour named in a style sheet ("@slate100") that the palette does not know
// is left in the sheet as written and the widget loses that colour without any
// failure: every name used under app/ must be one of the palette's.

#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string leer(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The names of the palette's table: {QStringLiteral("name"), k…} entries.
std::set<std::string> nombresDeLaPaleta() {
    const std::string h = leer(fs::path(COBALU_SOURCE_DIR) / "app/core/theme/app_palette.h");
    static const std::regex kEntrada(R"re(\{QStringLiteral\("([A-Za-z][A-Za-z0-9]*)"\),\s*(?:AppTheme::)?k)re");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(h.begin(), h.end(), kEntrada); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

struct Trozos {
    std::string codigo;  // the source with comments and literals blanked
    std::string textos;  // the contents of its string literals, one a line
};

// Splits a source into its code and its string literals; comments go.
Trozos trocear(const std::string& s) {
    Trozos t;
    t.codigo.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < n && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else if (s.compare(i, 3, "R\"(") == 0) {
            const size_t e = s.find(")\"", i + 3);
            const size_t fin = e == std::string::npos ? n : e;
            t.textos += s.substr(i + 3, fin - i - 3) + "\n";
            i = fin + 2;
        } else if (s[i] == '"') {
            size_t k = i + 1;
            while (k < n && s[k] != '"' && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            t.textos += s.substr(i + 1, k - i - 1) + "\n";
            t.codigo += ' ';
            i = k + 1;
        } else if (s[i] == '\'' && !(i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])))) {
            // A character literal (not a digit separator such as 1'000).
            size_t k = i + 1;
            while (k < n && s[k] != '\'' && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            t.codigo += ' ';
            i = k + 1;
        } else {
            t.codigo += s[i++];
        }
    }
    return t;
}

}  // namespace

// A colour written as a literal in a screen drifts from the palette's: every
// colour under app/presentation is a named one of AppPalette or AppTheme.
TEST(PaletteNames, NoHexColourInThePresentation) {
    // "#rgb", "#rrggbb" or "#aarrggbb" in a string; 0xrrggbb, 0xaarrggbb or
    // QColor(0xrr, 0xgg, 0xbb) in code.
    static const std::regex kEnTexto(R"re((^|[^\w#])#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\b)re");
    static const std::regex kEnCodigo(R"re(\b0x([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\b|QColor\(\s*0x[0-9A-Fa-f]{2}\s*,)re");
    std::vector<std::string> hallados;
    int archivos = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(COBALU_SOURCE_DIR) / "app/presentation")) {
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        ++archivos;
        const Trozos t = trocear(leer(e.path()));
        const std::string nombre = fs::relative(e.path(), fs::path(COBALU_SOURCE_DIR)).string();
        std::smatch m;
        if (std::regex_search(t.textos, m, kEnTexto)) hallados.push_back(nombre + ": " + m.str());
        if (std::regex_search(t.codigo, m, kEnCodigo)) hallados.push_back(nombre + ": " + m.str());
    }
    EXPECT_GT(archivos, 100);
    for (const std::string& h : hallados) ADD_FAILURE() << h;
}

TEST(PaletteNames, EverySheetNameIsInThePalette) {
    const std::set<std::string> conocidos = nombresDeLaPaleta();
    ASSERT_TRUE(conocidos.count("primary") && conocidos.count("slate100") && conocidos.count("white"));
    // A name inside a string literal handed to AppPalette::hoja.
    static const std::regex kNombre(R"re("[^"\n]*")re");
    static const std::regex kToken(R"re(@([A-Za-z][A-Za-z0-9]*))re");
    std::vector<std::string> desconocidos;
    int archivos = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(COBALU_SOURCE_DIR) / "app")) {
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        if (e.path().filename() == "app_palette.h") continue;  // its comments show the syntax
        ++archivos;
        const std::string s = leer(e.path());
        if (s.find("AppPalette::hoja(") == std::string::npos) continue;
        for (auto it = std::sregex_iterator(s.begin(), s.end(), kNombre); it != std::sregex_iterator(); ++it) {
            const std::string lit = it->str();
            for (auto t = std::sregex_iterator(lit.begin(), lit.end(), kToken); t != std::sregex_iterator(); ++t) {
                if (!conocidos.count((*t)[1])) desconocidos.push_back(e.path().filename().string() + ": @" + (*t)[1].str());
            }
        }
    }
    // The screens draw through the kit now and may hand no sheet to hoja at all; the scan
    // must still have read the sources.
    EXPECT_GT(archivos, 100);
    for (const std::string& d : desconocidos) ADD_FAILURE() << d;
}
