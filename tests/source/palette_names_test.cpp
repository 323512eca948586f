// A colour named in a style sheet ("@slate100") that the palette does not know
// is left in the sheet as written and the widget loses that colour without any
// failure: every name used under app/ must be one of the palette's.

#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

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

}  // namespace

TEST(PaletteNames, EverySheetNameIsInThePalette) {
    const std::set<std::string> conocidos = nombresDeLaPaleta();
    ASSERT_TRUE(conocidos.count("primary") && conocidos.count("slate100") && conocidos.count("white"));
    // A name inside a string literal handed to AppPalette::hoja.
    static const std::regex kNombre(R"re("[^"\n]*")re");
    static const std::regex kToken(R"re(@([A-Za-z][A-Za-z0-9]*))re");
    std::vector<std::string> desconocidos;
    int usados = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(COBALU_SOURCE_DIR) / "app")) {
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        if (e.path().filename() == "app_palette.h") continue;  // its comments show the syntax
        const std::string s = leer(e.path());
        if (s.find("AppPalette::hoja(") == std::string::npos) continue;
        for (auto it = std::sregex_iterator(s.begin(), s.end(), kNombre); it != std::sregex_iterator(); ++it) {
            const std::string lit = it->str();
            for (auto t = std::sregex_iterator(lit.begin(), lit.end(), kToken); t != std::sregex_iterator(); ++t) {
                ++usados;
                if (!conocidos.count((*t)[1])) desconocidos.push_back(e.path().filename().string() + ": @" + (*t)[1].str());
            }
        }
    }
    EXPECT_GT(usados, 0);
    for (const std::string& d : desconocidos) ADD_FAILURE() << d;
}
