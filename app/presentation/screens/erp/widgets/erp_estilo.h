#pragma once
// The finance console's dark look: labels, icon glyphs, cards and money, shared by
// its screens, pickers and dialogs.

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/grupo_negocio.h"

class QLabel;
class QPushButton;
class QWidget;

namespace ErpEstilo {

// Glyphs of the icon font the console uses by their role.
inline constexpr char32_t kCheck = 0xE06C;
inline constexpr char32_t kChevronIzquierda = 0xE06E;
inline constexpr char32_t kChevronDerecha = 0xE06F;
inline constexpr char32_t kChevronAbajo = 0xE06D;
inline constexpr char32_t kCalendario = 0xE063;
inline constexpr char32_t kHistorico = 0xE1E7;  // infinity
inline constexpr char32_t kMenu = 0xE115;
inline constexpr char32_t kMas = 0xE13D;
inline constexpr char32_t kCerrar = 0xE1B2;
inline constexpr char32_t kFlecha = 0xE049;
inline constexpr char32_t kReporte = 0xE0CC;
inline constexpr char32_t kCompartir = 0xE156;
inline constexpr char32_t kImprimir = 0xE141;
inline constexpr char32_t kCopiar = 0xE09E;
inline constexpr char32_t kBuscar = 0xE151;
inline constexpr char32_t kRecargar = 0xE145;
inline constexpr char32_t kHojaCalculo = 0xE326;
inline constexpr char32_t kMovimiento = 0xE47D;  // circle-dollar-sign
inline constexpr char32_t kTendenciaBaja = 0xE190;
inline constexpr char32_t kTendenciaAlta = 0xE191;
inline constexpr char32_t kTarjeta = 0xE0AA;

// Meaning colours of the console.
QRgb ingreso();  // green
QRgb gasto();    // red
QRgb acento();   // blue, also non-negative net amounts
QRgb neto(double monto);  // blue when not negative, else orange

QLabel* texto(const QString& texto, int px, int peso, QRgb color, QWidget* parent);
QLabel* glifo(char32_t codigo, int px, QRgb color, QWidget* parent);
// A round glyph button of a title bar, with its tooltip as accessible name.
QPushButton* botonIcono(char32_t codigo, const QString& tooltip, QWidget* parent);
// The drag handle at the top of a console sheet.
QWidget* asa(QWidget* parent);
// Page background of a console screen or panel (its own object name is kept).
void fondo(QWidget* w);
// The sum of every group's balance, in centavos.
double sumaBalances(const QList<GrupoNegocio>& grupos);
// "$1,234.50"; a negative amount "-$1,234.50".
QString moneda(double monto);

}  // namespace ErpEstilo
