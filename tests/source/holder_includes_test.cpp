// A state holder that reaches a widget cannot be driven without a screen and
// ties the holders to one form: no file under presentation/providers includes
// a header of presentation/widgets or presentation/screens.

#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

}  // namespace

TEST(HolderIncludes, NoHolderIncludesAWidgetOrScreen) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*[<"]presentation/(widgets|screens)/([^">]+)[">])re");
    std::vector<std::string> hallados;
    int archivos = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(COBALU_SOURCE_DIR) / "app/presentation/providers")) {
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        ++archivos;
        std::ifstream in(e.path());
        std::string linea;
        for (int n = 1; std::getline(in, linea); ++n) {
            std::smatch m;
            if (std::regex_search(linea, m, kInclude))
                hallados.push_back(fs::relative(e.path(), fs::path(COBALU_SOURCE_DIR)).string() + ":" +
                                   std::to_string(n) + ": " + m.str());
        }
    }
    EXPECT_GT(archivos, 20);
    for (const std::string& h : hallados) ADD_FAILURE() << h;
}
