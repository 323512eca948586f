#pragma once
// One share of a pro-rata split of a finance movement.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

struct ProrrateoItem {
    QString idGrupo;
    QString nombreGrupo;  // the group's name when the split was made
    double porcentaje = 0;  // 0 to 100
    double monto = 0;

    // Texts of another kind are taken in their text form; a non-numeric
    // porcentaje or monto throws FormatException.
    static ProrrateoItem fromMap(const QJsonObject& map);
    QJsonObject toMap() const;

    bool operator==(const ProrrateoItem&) const = default;
};
