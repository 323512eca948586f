// Every parameterised suite under tests/ names its cases: without a name generator a
// case is listed by its index, and ctest shows a byte dump of its parameter.
#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The number of top-level arguments of the call whose '(' is at `open`; -1 when unclosed.
int argumentos(const std::string& s, size_t open) {
    // The opening parenthesis itself raises depth to 1, so only commas at depth 1 separate
    // arguments: f(a, g(b, c), "x,y") has 3. Counting starts at 1, so an empty call also gives 1.
    int depth = 0, args = 1;
    for (size_t i = open; i < s.size(); ++i) {
        const char c = s[i];
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            // Checked before the loop's own ++i, which would wrap npos round to 0 and start the
            // scan again.
            if (i == std::string::npos) return -1;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) return -1;
            ++i;
        } else if (c == '"' && i > 0 && s[i - 1] == 'R') {
            const size_t paren = s.find('(', i);
            if (paren == std::string::npos) return -1;
            // The closing mark of a raw string includes its delimiter: R"re( ends at )re".
            // Afterwards i rests on the last quote, and the loop steps past it.
            const std::string fin = ")" + s.substr(i + 1, paren - i - 1) + "\"";
            i = s.find(fin, paren);
            if (i == std::string::npos) return -1;
            i += fin.size() - 1;
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(s[i - 1])) &&
                                                 !std::strchr("uUL", s[i - 1]) && i + 1 < s.size() &&
                                                 std::isalnum(static_cast<unsigned char>(s[i + 1]))))) {
            // Skips to the matching quote, so commas and brackets inside a literal are not
            // counted. An apostrophe between digits, as in 1'000, does not get here.
            size_t k = i + 1;
            while (k < s.size() && s[k] != c) k += s[k] == '\\' ? 2 : 1;
            i = k;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) return args;
        } else if (c == ',' && depth == 1) {
            ++args;
        }
    }
    return -1;
}

TEST(ParameterisedSuites, EveryInstantiationHasANameGenerator) {
    const std::string macro = "INSTANTIATE_TEST_SUITE_P";
    std::vector<std::string> sinNombres;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(COBALU_SOURCE_DIR) / "tests")) {
        if (!entry.is_regular_file()) continue;
        const fs::path& p = entry.path();
        if (p.extension() != ".cpp" && p.extension() != ".h") continue;
        // The usage comment of support/case_names.h spells out instantiations too, and a text
        // search cannot tell them from real ones.
        if (p.parent_path().filename() == "support") continue;
        std::ifstream in(p);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string s = buffer.str();
        for (size_t at = s.find(macro); at != std::string::npos; at = s.find(macro, at + macro.size())) {
            size_t open = at + macro.size();
            while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
            // This also passes over the macro's name in the string above, which is followed by a
            // quote and not by a parenthesis.
            if (open >= s.size() || s[open] != '(') continue;  // the name in a comment or a string
            // The four arguments are prefix, suite, values and name generator. An unclosed call
            // gives -1 and is reported as well.
            if (argumentos(s, open) < 4) {
                // The newlines before the match plus one give the line as an editor counts it.
                const long linea = 1 + std::count(s.begin(), s.begin() + long(at), '\n');
                sinNombres.push_back(fs::relative(p, COBALU_SOURCE_DIR).string() + ":" + std::to_string(linea));
            }
        }
    }
    std::string lista;
    for (const std::string& s : sinNombres) lista += "\n  " + s;
    EXPECT_TRUE(sinNombres.empty()) << "sin generador de nombres (testing_support::nombresDeCasos):" << lista;
}

}  // namespace
