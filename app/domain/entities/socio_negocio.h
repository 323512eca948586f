#pragma once
// A partner who earns a commission on part of the sales (`socios_negocio`).

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct SocioNegocio {
    QString idSocio;
    QString idNegocio;
    QString nombre;
    double porcentajeComision = 0;
    std::optional<QString> telefono;
    bool activo = true;
    QStringList idsCategorias;
    QStringList idsProductosExcluidos;
    QStringList idsProductosAdicionales;
    std::optional<QDateTime> creadoEn;

    bool operator==(const SocioNegocio&) const = default;
};
