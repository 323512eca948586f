#pragma once
// What the accounts-receivable screen, its cards and its modals share: the viewer's
// rights, the business, the money and date formats and the card frame.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>

#include "presentation/widgets/ui/ui_estilo.h"

class AppContainer;
class QColor;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace CuentasComun {

// The acting employee's role, else the profile's, is admin or super admin.
bool esAdmin(AppContainer& c);
// The profile's business, else the loaded business record's, else empty.
QString idNegocio(AppContainer& c);
// The profile's business alone (the refresh button and the writes).
QString idNegocioPerfil(AppContainer& c);
// The business record's name, else the profile's current branch, else "Cobalu".
QString nombreNegocio(AppContainer& c);
// The acting employee's name, else the profile's, else `porDefecto`.
QString nombreActor(AppContainer& c, const QString& porDefecto);

// "$1,234.50".
QString moneda(double monto);
// "dd MMM yyyy - HH:mm hrs" and "dd MMM yyyy" in Mexican Spanish.
QString fechaHora(const QDateTime& fecha);
QString fecha(const QDateTime& fecha);

// A white rounded card with its object name; its layout is the caller's.
QFrame* tarjeta(const QString& objectName, QWidget* parent);
// Styles `card` as an account card and gives it its column.
QVBoxLayout* marcoTarjeta(QFrame* card, const QString& objectName, int espacio);
// A list card's heading with its count badge, and, with `vacio` non-empty and no
// rows, the empty box; true when the list has rows.
bool encabezadoLista(QFrame* card, QVBoxLayout* col, const QString& titulo, int n, const QString& uno,
                     const QString& varios, const QString& nombreConteo, const QString& vacio);
// One line of text in a role of the type scale.
QLabel* texto(const QString& texto, UiEstilo::Rol rol, QWidget* parent);
// A bold figure at a size; in a colour when given, else the text's.
QLabel* cifra(const QString& texto, int px, QWidget* parent, const QColor& color = {});
// A small badge in a tone.
QLabel* insignia(const QString& texto, UiEstilo::Tono tono, QWidget* parent);

// A grey transient message.
void avisoGris(const QString& texto);

using Refrescar = std::function<void()>;

}  // namespace CuentasComun
