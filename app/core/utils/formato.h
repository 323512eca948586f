#pragma once
// The one place that writes figures, dates and counts for people to read, in
// Mexican Spanish. Money keeps its centavos: $666.50 is "$666.50", never "$667".
//
//   Formato::dinero(1234.5)               "$1,234.50"
//   Formato::cantidad(1.5, u"kg"_s)       "1.5 kg"
//   Formato::conteo(2, u"pedido"_s)       "2 pedidos"   (conteo(1, …) "1 pedido")
//   Formato::fecha(d) "15/12/2026"   Formato::hora(t) "14:05"   Formato::fechaLarga(d) "martes, 15 de diciembre de 2026"
//   Formato::telefono(u"5512345678"_s)    "55 1234 5678"
// Rounding rules of amounts stay in Money (core/utils/money.h).

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTime>

class Formato {
public:
    static QLocale locale() { return QLocale(QLocale::Spanish, QLocale::Mexico); }

    // Money: "$1,234.50", "-$12.00"; rounded to the centavo, halves away from zero.
    static QString dinero(double pesos);
    // "$1,234.50" when there are centavos, "$1,234" when there are none.
    static QString dineroCompacto(double pesos);
    // A signed change: "+$50.00", "-$12.50", "$0.00".
    static QString dineroConSigno(double pesos);
    // "$1234.50": two decimals without thousands separators, where a Part writes it so.
    static QString dineroSinSeparador(double pesos);
    // "$149" for 149.90: the whole pesos, centavos dropped, no separators, where a Part shows it so.
    static QString pesosEnteros(double pesos);
    // "1,234.50": the figure of a money field, without the sign.
    static QString importe(double pesos);
    // The text an amount field holds for a person to edit: "1234.50", no grouping,
    // no "$"; "1500" for a whole amount when `sinCentavosSiEntero`.
    static QString importeEditable(double pesos, bool sinCentavosSiEntero = false);
    // A plain decimal with one or two decimals, no grouping, where a Part writes an
    // amount so: 150 -> "150.0", 150.5 -> "150.5", 150.25 -> "150.25".
    static QString decimalSimple(double valor);

    // 1234.5 -> "1,234.50" (grouped, `decimales` fixed).
    static QString numero(double valor, int decimales = 2);
    // 1500 -> "1,500", 2.5 -> "2.50": no decimals when whole, else two.
    static QString cifra(double valor);
    // 1234 -> "1,234".
    static QString entero(qint64 valor);
    // A quantity with at most three decimals and no trailing zeros, and its unit:
    // "1.5 kg", "3 pzas", "0.25 l"; no unit: just the figure.
    static QString cantidad(double valor, const QString& unidad = {});
    // "15%", "12.5%" (at most `decimales`, no trailing zeros).
    static QString porcentaje(double valor, int decimales = 1);

    // Spanish plurals: the word for n ("1 pedido", "0 pedidos", "2 categorías").
    static QString plural(qint64 n, const QString& singular);  // the regular plural of `singular`
    static QString plural(qint64 n, const QString& singular, const QString& plural);
    // The number and the word: "1 pedido", "2 pedidos", "1,250 productos".
    static QString conteo(qint64 n, const QString& singular);
    static QString conteo(qint64 n, const QString& singular, const QString& plural);
    // The regular Spanish plural of one word ("pedido" -> "pedidos", "mesa" -> "mesas",
    // "categoría" -> "categorías", "corte" -> "cortes", "actividad" -> "actividades",
    // "lápiz" -> "lápices", "camión" -> "camiones"). Words of several parts: each.
    static QString pluralDe(const QString& singular);

    // Dates and times.
    static QString fecha(const QDate& d);                  // "15/12/2026"
    static QString fechaHora(const QDateTime& dt);         // "15/12/2026 14:05"
    static QString fechaLarga(const QDate& d);             // "martes, 15 de diciembre de 2026"
    static QString fechaMedia(const QDate& d);             // "15 de diciembre de 2026"
    static QString fechaCorta(const QDate& d);             // "15 dic"
    static QString diaYMes(const QDate& d);                // "15 de diciembre"
    static QString hora(const QTime& t);                   // "14:05" (24 hours)
    static QString hora12(const QTime& t);                 // "2:05 p. m."
    // "Hoy", "Ayer", "Mañana" around `hoy`, else fechaCorta (with the year when it differs).
    static QString diaRelativo(const QDate& d, const QDate& hoy);
    // "Hoy, 14:05", "Ayer, 09:30", "12 dic, 18:00".
    static QString momentoRelativo(const QDateTime& dt, const QDateTime& ahora);
    // "hace un momento", "hace 5 min", "hace 2 h", "hace 3 días", then fechaCorta.
    static QString hace(const QDateTime& dt, const QDateTime& ahora);
    // A span in minutes: "45 min", "1 h", "1 h 20 min".
    static QString duracion(qint64 minutos);
    // 1..12: "enero".."diciembre"; 1 (Monday)..7: "lunes".."domingo"; empty outside.
    static QString mes(int mes);
    static QString dia(int diaDeLaSemana);
    static QString mesCorto(int mes);                      // "ene".."dic"
    // The same word with its first letter upper-cased ("Martes").
    static QString capital(const QString& texto);

    // Mexican phone numbers: ten digits as "55 1234 5678", with the country code
    // "+52 55 1234 5678"; anything else as typed.
    static QString telefono(const QString& numero);
};
