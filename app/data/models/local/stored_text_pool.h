#pragma once
// The texts a read of many rows meets again and again (ids of the business,
// groups and categories, kinds, payment methods), one shared QString each, so
// a year of movements holds a few hundred of them instead of one per row.
// Kept per column; a column with too many different texts is not pooled.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class StoredTextPool {
public:
    static constexpr size_t kMaxPorColumna = 512;

    // The pooled text of these stored bytes in the column; make() gives it the first time.
    template <typename Make>
    QString text(int column, QByteArrayView bytes, Make make) {
        if (column < 0) return make();
        if (size_t(column) >= columns_.size()) columns_.resize(size_t(column) + 1);
        Textos& textos = columns_[size_t(column)];
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        if (const auto it = textos.find(key); it != textos.end()) return it->second;
        QString made = make();
        if (textos.size() < kMaxPorColumna) textos.emplace(std::string(key), made);
        return made;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Textos = std::unordered_map<std::string, QString, Hash, std::equal_to<>>;
    std::vector<Textos> columns_;
};
