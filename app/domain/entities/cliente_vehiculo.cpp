/*
 * Edits, describes and serialises a customer's vehicle. toSnapshot() freezes it into the map kept
 * with a sale, and fromSnapshot() rebuilds a vehicle from such a map. The round trip is not exact:
 * the plate comes back trimmed and in capitals, the sale's mat count becomes the default count,
 * and both timestamps are new, so the rebuilt vehicle should not be expected to equal the
 * original.
 */
#include "domain/entities/cliente_vehiculo.h"

#include "domain/errors/format_exception.h"

ClienteVehiculo ClienteVehiculo::copyWith(const Patch& p) const {
    ClienteVehiculo v = *this;
    if (p.actualizadoEn) v.actualizadoEn = *p.actualizadoEn;
    if (p.color) v.color = *p.color;
    // The optional itself is assigned here, but an unset one is skipped, so a patch can replace a
    // photo, note or plate and cannot clear it.
    if (p.fotoUrl) v.fotoUrl = p.fotoUrl;
    if (p.marcaModelo) v.marcaModelo = *p.marcaModelo;
    if (p.notas) v.notas = p.notas;
    if (p.numeroTapetesDefault) v.numeroTapetesDefault = *p.numeroTapetesDefault;
    if (p.placa) v.placa = p.placa;
    if (p.tipoTamano) v.tipoTamano = *p.tipoTamano;
    return v;
}

QString ClienteVehiculo::tamanoLegibleDe(const QString& t) {
    static const std::pair<const char*, const char*> kLabels[] = {
        {"compacto", "Compacto"},
        {"sedan", "Sedán"},
        {"suv_chica", "SUV Chica"},
        {"suv_grande", "SUV Grande"},
        {"suv_xl", "SUV XL"},
        {"pickup_sencilla", "Pick up sencilla"},
        {"pickup_doble", "Pick up doble"},
        {"van", "Van"},
    };
    // The comparison is case-sensitive. Labels go through fromUtf8 because "Sedán" holds a
    // non-ASCII letter.
    for (const auto& [stored, label] : kLabels)
        if (t == QLatin1String(stored)) return QString::fromUtf8(label);
    return t;
}

QString ClienteVehiculo::nombreDescriptivo() const {
    QString out = marcaModelo + QLatin1Char(' ') + color;
    // A missing plate and one made of spaces both end up empty here, which avoids a dangling
    // separator.
    const QString p = placa.value_or(QString()).trimmed();
    if (!p.isEmpty()) out += QStringLiteral(" · ") + p.toUpper();
    return out;
}

QJsonObject ClienteVehiculo::toSnapshot(int numeroTapetes) const {
    QJsonObject s;
    const QString idT = id.trimmed();
    // The key is left out for a vehicle without an id; fromSnapshot() then gives back an empty id.
    if (!idT.isEmpty()) s.insert(QStringLiteral("id_vehiculo"), idT);
    s.insert(QStringLiteral("marca_modelo"), marcaModelo);
    s.insert(QStringLiteral("color"), color);
    // A missing plate is written as an explicit null, so the key is present either way; textOf()
    // reads that null back as no value.
    s.insert(QStringLiteral("placa"), placa ? QJsonValue(placa->trimmed().toUpper()) : QJsonValue());
    s.insert(QStringLiteral("tipo_tamano"), tipoTamano);
    s.insert(QStringLiteral("numero_tapetes"), numeroTapetes);
    s.insert(QStringLiteral("notas"), notas ? QJsonValue(*notas) : QJsonValue());
    const QString foto = fotoUrl.value_or(QString()).trimmed();
    if (!foto.isEmpty()) s.insert(QStringLiteral("foto_url"), foto);
    return s;
}

namespace {
// Reads a scalar as text, so an id or plate stored as a JSON number is still accepted: 123 gives
// "123" and 1.5 gives "1.5". Null, a missing key, an array or an object gives nullopt, and the
// caller picks the default.
std::optional<QString> textOf(const QJsonObject& m, const char* key) {
    const QJsonValue v = m.value(QLatin1String(key));
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return std::nullopt;
    }
}
}  // namespace

ClienteVehiculo ClienteVehiculo::fromSnapshot(const QJsonObject& s, const QString& idCliente) {
    ClienteVehiculo v;
    v.id = textOf(s, "id_vehiculo").value_or(QString());
    v.idCliente = idCliente;
    v.marcaModelo = textOf(s, "marca_modelo").value_or(QStringLiteral("Vehículo"));
    v.color = textOf(s, "color").value_or(QString());
    v.placa = textOf(s, "placa");
    v.notas = textOf(s, "notas");
    v.tipoTamano = textOf(s, "tipo_tamano").value_or(QStringLiteral("sedan"));
    const QJsonValue tapetes = s.value(QStringLiteral("numero_tapetes"));
    // A fraction is cut toward zero, so 3.7 becomes 3; a null or missing key keeps the default of
    // 4.
    if (tapetes.isDouble()) v.numeroTapetesDefault = int(tapetes.toDouble());
    else if (!tapetes.isNull() && !tapetes.isUndefined())
        throw FormatException(QStringLiteral("ClienteVehiculo: el campo 'numero_tapetes' debe ser un número"));
    v.fotoUrl = textOf(s, "foto_url");
    v.creadoEn = Clock::now();
    // Copied rather than read from the clock again, so both timestamps are the same instant.
    v.actualizadoEn = v.creadoEn;
    return v;
}
