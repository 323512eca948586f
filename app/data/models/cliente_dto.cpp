/*
 * Reads a customer row into a DTO that keeps absent text apart from empty text, then flattens it
 * into the domain Cliente.
 */
#include "data/models/cliente_dto.h"

#include "data/models/row_reader.h"

ClienteDto ClienteDto::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("Cliente"));
    ClienteDto d;
    d.id = r.requiredString(QStringLiteral("id"));
    d.nombreCompleto = r.optString(QStringLiteral("nombre_completo"));
    d.telefono = r.optString(QStringLiteral("telefono"));
    d.email = r.optString(QStringLiteral("email"));
    d.bloqueado = r.boolean(QStringLiteral("bloqueado"), false);
    d.saldoVeko = r.number(QStringLiteral("saldo_veko"), 0);
    return d;
}

// Name and phone lose the difference between absent and empty here; email stays optional, and
// `saldoVeko` becomes `balance`.
Cliente ClienteDto::toDomain() const {
    Cliente c;
    c.id = id;
    c.nombreCompleto = nombreCompleto.value_or(QString());
    c.telefono = telefono.value_or(QString());
    c.email = email;
    c.bloqueado = bloqueado;
    c.balance = saldoVeko;
    return c;
}
