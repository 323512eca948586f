// Files compiled in one batch share one translation unit: two functions of the same
// name, each local to its own file, become overloads of each other there. With the
// same parameters the batch does not compile; with others a call may quietly pick the
// neighbour's. The check reads the batches the build wrote and asks for distinct names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "source_scan.h"

namespace {

namespace fs = std::filesystem;

// The code without comments, literals and preprocessor lines.
std::string soloCodigo(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    // True until a visible character turns up on the line, so a # counts as a directive at the
    // start of a line, indented or not, and nowhere else.
    bool inicioDeLinea = true;
    while (i < n) {
        const char c = s[i];
        // A backslash steps over the character after it, so a macro continued over several lines
        // is dropped whole. The newline that ends it is left for the next turn, which sets
        // inicioDeLinea again.
        if (inicioDeLinea && c == '#') {
            while (i < n && s[i] != '\n') i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
            continue;
        }
        if (c == '\n') inicioDeLinea = true;
        else if (c != ' ' && c != '\t') inicioDeLinea = false;
        if (s.compare(i, 2, "//") == 0) {
            while (i < n && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
            out += ' ';
        } else if (c == 'R' && i + 1 < n && s[i + 1] == '"' && (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_'))) {
            const size_t abre = s.find('(', i + 2);
            // A raw string ends only at its own delimiter, so R"re(a)b)re" is searched for )re"
            // and the inner parenthesis does not stop it.
            const std::string fin = ")" + s.substr(i + 2, abre - i - 2) + "\"";
            const size_t e = s.find(fin, abre);
            i = e == std::string::npos ? n : e + fin.size();
            // An empty pair stands in for the literal: the braces and semicolons inside it would
            // upset the brace count in funcionesLocales.
            out += "\"\"";
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))))) {
            // An ordinary literal ends at its quote or at the end of the line, and a backslash
            // skips the character it escapes. A ' right after a hex digit never gets here: it is
            // taken for a digit separator, as in 1'000, and copied as it is.
            size_t k = i + 1;
            while (k < n && s[k] != c && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            out += c;
            out += c;
            i = k + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The cast matters: isalnum is undefined for a negative char, which is what a UTF-8 byte is where
// char is signed.
bool esNombre(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The name a definition head gives a function ("" when it is none), e.g.
// "static QString texto(const QString& t)" gives "texto".
std::string nombreDeFuncion(std::string cabeza) {
    // Attributes and template heads say nothing of the name.
    cabeza = std::regex_replace(cabeza, std::regex(R"(\[\[[^\]]*\]\])"), " ");
    // The first parenthesis is taken as the start of the parameters, and the name is the word that
    // ends just before it. A head with no parenthesis, such as that of a struct, has no function
    // name.
    const size_t abre = cabeza.find('(');
    if (abre == std::string::npos) return {};
    const std::string antes = cabeza.substr(0, abre);
    // An = ahead of the parameters means a variable with an initialiser, such as a lambda kept in
    // a const auto.
    if (antes.find('=') != std::string::npos) return {};
    static const std::regex tipo(R"(\b(struct|class|enum|union|namespace|operator)\b)");
    if (std::regex_search(antes, tipo)) return {};
    size_t fin = antes.find_last_not_of(" \t\n");
    if (fin == std::string::npos || !esNombre(antes[fin])) return {};
    // Walks back from the last character of the name to its first: in "static int contar(" fin
    // stops on the r and ini on the c.
    size_t ini = fin;
    while (ini > 0 && esNombre(antes[ini - 1])) --ini;
    const std::string nombre = antes.substr(ini, fin + 1 - ini);
    if (ini >= 1 && antes[ini - 1] == ':') return {};  // a member or a qualified name
    if (std::isdigit(static_cast<unsigned char>(nombre[0]))) return {};
    // A name made only of capitals, digits and underscores is taken for a macro call, so a real
    // function named that way is not reported either.
    if (std::all_of(nombre.begin(), nombre.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; }))
        return {};  // a macro (TEST, TEST_F, …)
    // What follows the parameters may only qualify the function.
    int hondo = 0;
    // The parenthesis that closes the parameters is found by depth, so a default value such as int
    // x = f() does not end the list early.
    size_t cierra = std::string::npos;
    for (size_t k = abre; k < cabeza.size(); ++k) {
        if (cabeza[k] == '(') ++hondo;
        if (cabeza[k] == ')' && --hondo == 0) {
            cierra = k;
            break;
        }
    }
    if (cierra == std::string::npos) return {};
    // After the parameters only qualifiers or a trailing return type may stand: " noexcept "
    // passes, while a constructor's ": x_(1)" makes the head no function.
    static const std::regex cola(R"(^(\s|const\b|noexcept\b|override\b|final\b|mutable\b|->[^{;]*)*$)");
    if (!std::regex_match(cabeza.substr(cierra + 1), cola)) return {};
    return nombre;
}

// Functions a file defines that only it sees: in an anonymous namespace or static.
std::set<std::string> funcionesLocales(const std::string& fuente) {
    // From here on each brace and semicolon belongs to code, which the stack of open braces below
    // relies on.
    const std::string s = soloCodigo(fuente);
    std::set<std::string> nombres;
    std::vector<char> pila;  // 'a' anonymous namespace, 'n' named one, 'o' anything else
    // Start of the head being read. It moves past each ; { and }, so at a { the text from here is
    // what introduces that block.
    size_t inicio = 0;
    static const std::regex abreEspacio(R"(^namespace\s*([A-Za-z_][\w:]*)?\s*\{)");
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ';') {
            inicio = i + 1;
        } else if (c == '}') {
            // A stray } with nothing open is ignored, since pop_back on an empty vector is
            // undefined.
            if (!pila.empty()) pila.pop_back();
            inicio = i + 1;
        } else if (c == '{') {
            // The { is kept in the head because abreEspacio needs it to match; it is cut off again
            // before the name is looked for.
            const std::string cabeza = s.substr(inicio, i + 1 - inicio);
            const size_t primero = cabeza.find_first_not_of(" \t\n");
            std::smatch m;
            const std::string desde = primero == std::string::npos ? std::string() : cabeza.substr(primero);
            // Definitions are looked for only while every open brace is a namespace. Once a class
            // or function body is open nothing inside counts, so the member f of a struct is left
            // out.
            const bool enEspacios = std::none_of(pila.begin(), pila.end(), [](char k) { return k == 'o'; });
            if (enEspacios && desde.rfind("namespace", 0) == 0 && std::regex_search(desde, m, abreEspacio)) {
                pila.push_back(m[1].matched ? 'n' : 'a');
            } else {
                if (enEspacios) {
                    // The head always ends in its {, so desde is never empty here and size() - 1
                    // cannot wrap round.
                    std::string cuerpo = desde.substr(0, desde.size() - 1);
                    // The template head goes first, so that a static behind it stands at the
                    // front, where the next test looks for it.
                    cuerpo = std::regex_replace(cuerpo, std::regex(R"(^\s*template\s*<[^{;]*?>\s*)"), "");
                    const bool estatica = std::regex_search(cuerpo, std::regex(R"(^\s*((inline|constexpr)\s+)*static\b)"));
                    // One anonymous namespace anywhere in the stack is enough: a named namespace
                    // nested in it is local to the file as well.
                    const bool anonima = std::find(pila.begin(), pila.end(), 'a') != pila.end();
                    if (anonima || estatica) {
                        const std::string nombre = nombreDeFuncion(cuerpo);
                        if (!nombre.empty()) nombres.insert(nombre);
                    }
                }
                // Each block that is not a recognised namespace is pushed too, even when no name
                // came of it; otherwise its } would pop the namespace around it.
                pila.push_back('o');
            }
            inicio = i + 1;
        }
    }
    return nombres;
}

TEST(UnityBatches, TheScanFindsOnlyFunctionsLocalToTheFile) {
    const std::string fuente = R"(
#include "x.h"
namespace {
// void comentada(int) {
QString texto(const QString& t, int px = 3) { return t; }
[[noreturn]] void falla(const char* k) noexcept { throw 1; }
template <class T> T doble(T v) { return v + v; }
struct Caso { int f() const { return 1; } };
const auto lambda = [](int x) { return x; };
TEST(Suite, Name) {}
}  // namespace
static int contar(const std::vector<int>& v) { return int(v.size()); }
int publica(int x) { return x; }
QString Clase::miembro() const { return {}; }
namespace cobalu { void tambienPublica() {} }
const char* s = "namespace { void enTexto() {} }";
)";
    // The others drop out for different reasons: comentada and enTexto vanish with their comment
    // and literal, f sits in a struct body, lambda has an = and TEST is all capitals. publica,
    // miembro and tambienPublica are neither static nor in an anonymous namespace.
    EXPECT_EQ(funcionesLocales(fuente), (std::set<std::string>{"texto", "falla", "doble", "contar"}));
}

TEST(UnityBatches, NoTwoFilesOfABatchDefineTheSameLocalFunction) {
    const fs::path build(COBALU_BUILD_DIR);
    std::vector<std::string> choques;
    size_t lotes = 0;
    // Local functions by source path, so a source included by several batches is read and scanned
    // once.
    std::map<std::string, std::set<std::string>> memo;
    // A batch file left by an earlier configuration is no longer built.
    const std::string ninja = source_scan::leer(build / "build.ninja");
    for (const auto& e : fs::recursive_directory_iterator(build, fs::directory_options::skip_permission_denied)) {
        const std::string nombre = e.path().filename().string();
        if (!e.is_regular_file() || e.path().parent_path().filename() != "Unity" || nombre.rfind("unity_", 0) != 0) continue;
        // The build file names objects relative to the build directory, so the batch's relative
        // path plus .o must appear in it for the batch to be live.
        if (ninja.find(fs::relative(e.path(), build).generic_string() + ".o") == std::string::npos) continue;
        ++lotes;
        // The re delimiter is needed because the pattern itself contains )" and would end a plain
        // raw string there.
        static const std::regex incluye(R"re(#include "([^"]+)")re");
        const std::string lote = source_scan::leer(e.path());
        // Made anew for each batch: the same name in two different batches is no clash.
        std::map<std::string, std::vector<std::string>> donde;
        for (auto it = std::sregex_iterator(lote.begin(), lote.end(), incluye); it != std::sregex_iterator(); ++it) {
            const std::string archivo = (*it)[1];
            auto [pos, nuevo] = memo.try_emplace(archivo);
            if (nuevo) pos->second = funcionesLocales(source_scan::leer(archivo));
            for (const std::string& f : pos->second)
                if (f != "PrintTo")  // the test framework's printer, chosen by the argument's type
                    donde[f].push_back(fs::relative(archivo, COBALU_SOURCE_DIR).generic_string());
        }
        for (const auto& [f, archivos] : donde) {
            // funcionesLocales returns a set, so a file adds a name once however many overloads it
            // has; overloads within one file are not reported.
            if (archivos.size() < 2) continue;
            std::string linea = f + ":";
            for (const std::string& a : archivos) linea += " " + a;
            choques.push_back(linea);
        }
    }
    // With no live batch there is nothing to compare, and a skip says so where a pass would
    // suggest that the names had been checked.
    if (lotes == 0) GTEST_SKIP() << "this build compiles file by file";
    // The same files can clash in more than one batch and give the same line each time. unique
    // drops only neighbours, so the sort has to come first.
    std::sort(choques.begin(), choques.end());
    choques.erase(std::unique(choques.begin(), choques.end()), choques.end());
    std::string lista;
    for (const std::string& c : choques) lista += "\n  " + c;
    EXPECT_TRUE(choques.empty()) << "local functions of one name in one batch (give each its own name):" << lista;
}

}  // namespace
