// g++ 12 destroys a braced temporary (an aggregate, a designated initialiser, a
// lambda's closure) twice when it lives in the same full expression as a
// co_await. Shared pointers and strings inside it then free memory still in use.
// The rule: build such a value in a named local first, then await.

#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Comments, strings and character literals blanked, offsets kept.
std::string blanked(const std::string& s) {
    // Starting from a copy of the same length keeps each offset in the result equal to its offset
    // in the source; newlines survive too, so scan can count lines in the blanked text.
    std::string out = s;
    const size_t n = s.size();
    size_t i = 0;
    auto blank = [&](size_t from, size_t to) {
        // The bound on n matters because skipping an escape can push the caller's end past the
        // text.
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < n) {
        if (s.compare(i, 2, "//") == 0) {
            const size_t e = s.find('\n', i);
            blank(i, e == std::string::npos ? n : e);
            i = e == std::string::npos ? n : e;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t e = s.find("*/", i + 2);
            const size_t end = e == std::string::npos ? n : e + 2;
            blank(i, end);
            i = end;
        } else if (s.compare(i, 3, "R\"(") == 0) {
            const size_t e = s.find(")\"", i + 3);
            const size_t end = e == std::string::npos ? n : e + 2;
            blank(i + 1, end - 1);
            i = end;
        } else if (s[i] == '"' || (s[i] == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))))) {
            // A quote mark right after a hex digit, as in 1'000, is taken for a digit separator
            // and never gets here.
            const char q = s[i];
            size_t k = i + 1;
            while (k < n && s[k] != q && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            // The search also stops at a newline, so an unclosed quote blanks no more than the
            // rest of its line.
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns the token that ends before k: a whole identifier, or else a single character, so "->"
// comes back as ">". The result is empty at the start of the text.
std::string previousToken(const std::string& s, long k) {
    --k;
    while (k >= 0 && std::isspace(static_cast<unsigned char>(s[k]))) --k;
    if (k < 0) return {};
    if (identChar(s[k])) {
        const long end = k + 1;
        while (k >= 0 && identChar(s[k])) --k;
        return s.substr(k + 1, end - k - 1);
    }
    return std::string(1, s[k]);
}

// Expects k on a closing bracket and walks left until the depth returns to zero. The three bracket
// kinds share one counter; -1 means no partner was found.
long matchBack(const std::string& s, long k) {
    int depth = 0;
    for (; k >= 0; --k) {
        const char c = s[k];
        if (c == ')' || c == ']' || c == '}') ++depth;
        else if (c == '(' || c == '[' || c == '{') {
            if (--depth == 0) return k;
        }
    }
    return -1;
}

// A '{' that opens a braced value rather than a block or a function body.
bool opensBracedValue(const std::string& s, long k) {
    // Without this check the body in "-> QCoro::Task<> {" would pass for a braced value, since the
    // token before its brace is ">".
    static const std::regex trailingReturn(R"(->\s*[\w:<>, ]+\s*$)");
    const long from = std::max(0L, k - 200);
    if (std::regex_search(s.substr(from, k - from), trailingReturn)) return false;
    const std::string t = previousToken(s, k);
    static const std::vector<std::string> keywords{"if",      "else",     "do",      "try",  "return", "co_return",
                                                   "switch",  "while",    "for",     "catch", "const", "noexcept",
                                                   "override", "mutable", "namespace", "struct", "class", "enum"};
    if (t.empty() || std::find(keywords.begin(), keywords.end(), t) != keywords.end()) return false;
    // After "if (ok)" the token is ")", which is not accepted, so the brace counts as a block.
    // "Espera{" passes by its identifier and "call({" by its "(".
    return identChar(t[0]) || t == ">" || t == "," || t == "(" || t == "=";
}

struct Finding {
    std::string file;
    // Counted from 1, and it is the line of the co_await, not of the braced value.
    int line;
    std::string text;
};

std::vector<Finding> scan(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string s = blanked(buffer.str());
    std::vector<Finding> found;
    static const std::regex awaitWord(R"(\bco_await\b)");
    static const std::regex lambda(R"(\[[^\[\]]*\]\s*(\(|\{|mutable|->))");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), awaitWord); it != std::sregex_iterator(); ++it) {
        const long at = it->position();
        // Naming the operator function, as in "task.operator co_await()", awaits nothing.
        if (previousToken(s, at) == "operator") continue;
        bool braced = false;
        // Back to the start of the full expression.
        long k = at - 1;
        while (k >= 0) {
            const char c = s[k];
            if (c == ';') break;
            if (c == ')' || c == ']') {
                // A closed group is jumped whole, so a ";" inside it cannot end the walk. With no
                // partner k becomes -2 and the loop ends.
                k = matchBack(s, k) - 1;
                continue;
            }
            if (c == '}') {
                // A closing brace is either a finished value earlier in the same expression or the
                // end of a previous block; only the token before its opening brace tells which.
                const long open = matchBack(s, k);
                if (open >= 0 && opensBracedValue(s, open)) {
                    braced = true;
                    k = open - 1;
                    continue;
                }
                break;
            }
            if (c == '{') {
                // Here the co_await sits inside the braces, as in "Par{a, co_await f()}". The walk
                // goes on outwards, whereas a block or body brace marks the start of the
                // statement.
                if (opensBracedValue(s, k)) {
                    braced = true;
                    --k;
                    continue;
                }
                break;
            }
            --k;
        }
        // Forward to its end.
        long e = at;
        // Depth is relative to the co_await, so it goes negative when a call around it closes. A
        // ";" inside a lambda body is at positive depth and does not end the expression.
        int depth = 0;
        for (; e < static_cast<long>(s.size()); ++e) {
            const char c = s[e];
            if (c == '(' || c == '[' || c == '{') {
                if (c == '{' && opensBracedValue(s, e)) braced = true;
                ++depth;
            } else if (c == ')' || c == ']' || c == '}') {
                if (--depth < 0 && c == '}') break;
            } else if (c == ';' && depth <= 0) {
                break;
            }
        }
        const std::string tail = s.substr(at, e - at);
        // A closure written "[x] { return x; }" has "]" before its brace, which opensBracedValue
        // refuses, so lambdas need their own pattern.
        if (std::regex_search(tail, lambda)) braced = true;
        if (braced) {
            const int line = 1 + static_cast<int>(std::count(s.begin(), s.begin() + at, '\n'));
            // The excerpt comes from the blanked text, so literals show as spaces, and it starts
            // at the co_await.
            found.push_back({file.string(), line, tail.substr(0, 120)});
        }
    }
    return found;
}

std::vector<Finding> scanTree(const std::vector<fs::path>& roots) {
    std::vector<Finding> all;
    for (const fs::path& root : roots) {
        // Iterating over a folder that does not exist would throw.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
            for (Finding& f : scan(p)) all.push_back(std::move(f));
        }
    }
    return all;
}

fs::path writeSample(const std::string& name, const std::string& text) {
    const fs::path dir = fs::temp_directory_path() / "cobalu_awaited_temporaries";
    fs::create_directories(dir);
    const fs::path p = dir / name;
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before scan opens it.
    std::ofstream(p) << text;
    return p;
}

}  // namespace

TEST(AwaitedTemporaries, TheScanTellsBracedTemporariesFromNamedOnes) {
    struct Case {
        const char* code;
        bool flagged;
    };
    // The samples are string literals, so they are blanked when the test below scans the tests
    // folder.
    const std::vector<Case> cases{
        {"co_await Espera{item};", true},
        {"co_await uso.call({.id = id, .total = 3});", true},
        {"auto r = co_await f(a, Params{x, y});", true},
        {"co_return Par{a, co_await f()};", true},
        {"co_await run([x] { return x; });", true},
        {"Espera espera{item};\nco_await espera;", false},
        {"co_await f(std::move(params));", false},
        {"auto t = [](int a) -> QCoro::Task<> { co_await g(a); };", false},
        {"if (ok) {\n  co_await g();\n}", false},
        {"co_await g(\"{literal}\"); // Tipo{x}", false},
        {"decltype(task.operator co_await()) awaiter_;", false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const fs::path p = writeSample("caso" + std::to_string(i) + ".cpp", cases[i].code);
        EXPECT_EQ(!scan(p).empty(), cases[i].flagged) << cases[i].code;
    }
}

TEST(AwaitedTemporaries, NoBracedTemporaryShareAFullExpressionWithCoAwait) {
    const fs::path root(COBALU_SOURCE_DIR);
    std::vector<fs::path> roots;
    for (const char* dir : {"app", "backend", "kits", "engine", "host", "plugins", "tests", "bench"})
        roots.push_back(root / dir);
    // Findings are gathered first so that one failure lists them all.
    std::string report;
    for (const Finding& f : scanTree(roots))
        report += f.file + ":" + std::to_string(f.line) + ": " + f.text + "\n";
    EXPECT_TRUE(report.empty()) << "Build these values in a named local before the co_await:\n" << report;
}
