#pragma once
// Reading the program's sources for the source checks: files under a folder,
// and a source split into its code and its string literals.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cobalu_paths.h"

namespace source_scan {

namespace fs = std::filesystem;

inline std::string leer(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The .cpp and .h files under app/<carpeta>, as paths relative to the checkout.
inline std::vector<std::string> fuentes(const std::string& carpeta) {
    std::vector<std::string> out;
    const fs::path raiz = fs::path(COBALU_SOURCE_DIR);
    for (const auto& e : fs::recursive_directory_iterator(raiz / carpeta)) {
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        out.push_back(fs::relative(e.path(), raiz).generic_string());
    }
    return out;
}

// The source without its comments (literals kept), line by line.
inline std::vector<std::string> lineasSinComentarios(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < n && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t e = s.find("*/", i + 2);
            const size_t fin = e == std::string::npos ? n : e + 2;
            for (size_t k = i; k < fin; ++k)
                if (s[k] == '\n') out += '\n';
            i = fin;
        } else if (s[i] == '"') {
            size_t k = i + 1;
            while (k < n && s[k] != '"' && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            out += s.substr(i, k + 1 - i);
            i = k + 1;
        } else if (s[i] == '\'' && i + 2 < n && (s[i + 2] == '\'' || (s[i + 1] == '\\' && i + 3 < n && s[i + 3] == '\''))) {
            const size_t fin = s[i + 1] == '\\' ? i + 4 : i + 3;
            out += s.substr(i, fin - i);
            i = fin;
        } else {
            out += s[i++];
        }
    }
    std::vector<std::string> lineas;
    std::stringstream ss(out);
    for (std::string l; std::getline(ss, l);) lineas.push_back(l);
    return lineas;
}

// True when `ruta` lies under one of the folder prefixes.
inline bool bajo(const std::string& ruta, const std::vector<std::string>& carpetas) {
    for (const std::string& c : carpetas)
        if (ruta.rfind(c, 0) == 0) return true;
    return false;
}

}  // namespace source_scan
