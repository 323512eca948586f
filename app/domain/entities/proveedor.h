#pragma once
// A supplier of the business.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct Proveedor {
    QString idProveedor;
    QString idNegocio;
    QString nombre;
    std::optional<QString> contactoNombre;
    std::optional<QString> telefono;
    std::optional<QString> email;
    std::optional<QString> direccion;
    std::optional<QString> rfc;  // tax identifier for invoicing
    int diasCredito = 0;
    std::optional<QString> notas;
    bool activo = true;
    QString color = QStringLiteral("#0EA5E9");
    QString icono = QStringLiteral("truck");
    QDateTime creadoEn;

    // What the supplier form edits. The four plain values are always given by
    // the form; an optional text left none keeps the current one. Identity,
    // the active flag and the creation time never change.
    struct Patch {
        QString nombre;
        int diasCredito = 0;
        QString color = QStringLiteral("#0EA5E9");
        QString icono = QStringLiteral("truck");
        std::optional<QString> contactoNombre;
        std::optional<QString> telefono;
        std::optional<QString> email;
        std::optional<QString> direccion;
        std::optional<QString> rfc;
        std::optional<QString> notas;
    };
    Proveedor copyWith(const Patch& patch) const;

    bool operator==(const Proveedor&) const = default;
};
