#pragma once
// A coloured, lockable section drawn on an area.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct SeccionArea {
    QString id;  // empty before the back end assigns it
    std::optional<QString> idArea;
    QString nombre = QStringLiteral("Sección");
    double posX = 100;
    double posY = 100;
    double ancho = 180;
    double alto = 180;
    QString colorHex = QStringLiteral("#3B82F6");
    bool bloqueado = false;

    // The colours offered for a section, as stored; the first is a new section's.
    static const QStringList& paleta() {
        static const QStringList p{QStringLiteral("#3B82F6"), QStringLiteral("#10B981"), QStringLiteral("#EF4444"),
                                   QStringLiteral("#F59E0B"), QStringLiteral("#8B5CF6"), QStringLiteral("#EC4899")};
        return p;
    }

    struct Patch {
        std::optional<double> alto{};
        std::optional<double> ancho{};
        std::optional<bool> bloqueado{};
        std::optional<QString> id{};
        std::optional<double> posX{};
        std::optional<double> posY{};
    };
    SeccionArea copyWith(const Patch& p) const {
        SeccionArea s = *this;
        if (p.alto) s.alto = *p.alto;
        if (p.ancho) s.ancho = *p.ancho;
        if (p.bloqueado) s.bloqueado = *p.bloqueado;
        if (p.id) s.id = *p.id;
        if (p.posX) s.posX = *p.posX;
        if (p.posY) s.posY = *p.posY;
        return s;
    }

    bool operator==(const SeccionArea&) const = default;
};
