#pragma once
// Texts of printed documents: accent folding, labels, phone comparison,
// money and the date forms (ASCII AM/PM whatever the locale).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

#include "domain/enums/metodo_pago.h"
#include "domain/enums/tipo_entrega.h"

namespace PrintText {

// Bare vowels and N/n for the accented Spanish letters; everything else unchanged.
QString normalize(const QString& text);
// "EFECTIVO", "TARJETA", "TRANSFERENCIA", "CRÉDITO".
QString pagoLabel(MetodoPago metodo);
// Stored method text: "Efectivo", "Tarjeta" (also "terminal"), "Transferencia",
// "Crédito"; anything else upper-cased as given.
QString pagoStringLabel(const QString& metodo);
// "LOCAL", "PARA LLEVAR", "DOMICILIO", "AGENDA".
QString tipoLabel(TipoEntrega tipo);
// Same number on the last 10 digits; false when either has no digit.
bool isSamePhone(const std::optional<QString>& a, const std::optional<QString>& b);
// "$1234.50", "$-0.50".
QString money(double amount);
// "1234.50" (no sign).
QString fixed2(double amount);
// Whole number without decimals, else two decimals.
QString quantity(double value);
// Nearest whole number, halves up ("34" for 33.5).
QString percent(double value);

// In local time: "1:05 PM" (12-hour, no leading zero).
QString hora12(const QDateTime& dt);
// "dd/MM/yyyy".
QString fecha(const QDateTime& dt);
// "dd/MM/yyyy hh:mm AM" (12-hour, two digits).
QString fechaHora12(const QDateTime& dt);
// "dd/MM/yyyy HH:mm" (24-hour).
QString fechaHora24(const QDateTime& dt);

}  // namespace PrintText
