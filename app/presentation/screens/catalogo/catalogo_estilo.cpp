/*
 * Gives the catalogue screens their shared colours, small widget builders, short messages and a
 * yes-or-no dialog. Colours are read from the theme at the time of each call, so a caller that
 * keeps one must ask again after the theme changes. Messages go to the shared floating host when
 * there is one, and otherwise to a pill drawn over the window of the widget that asked.
 */
#include "presentation/screens/catalogo/catalogo_estilo.h"

#include <QtWidgets/QVBoxLayout>

#include "presentation/widgets/cobalu_cached_image.h"

#include "presentation/navigation/navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_marco_dialogo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/widgets/floating_messages.h"

#include <QtCore/QTimer>

#include <memory>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <QCoro/QCoroSignal>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

namespace catalogo_estilo {

QColor acento() { return QColor::fromRgba(AppTheme::kPrimaryBlue); }
QColor error() { return QColor::fromRgba(AppTheme::kDanger); }
QColor exito() { return QColor::fromRgba(AppTheme::kSuccess); }
QColor ambar() { return QColor::fromRgba(AppTheme::kWarning); }
QColor texto() { return AppTheme::current().text; }
QColor textoSuave() { return AppTheme::current().mutedText; }
QColor borde() { return AppTheme::withAlpha(AppTheme::kInk, 0.14); }
QColor fondo() { return AppTheme::current().background; }
QColor tarjeta() { return AppTheme::current().surface; }
int radio() { return AppTheme::kRadius; }
int espacio() { return AppTheme::kSpaceL; }

bool esAncho(int ancho) { return Breakpoints::isWide(ancho); }

QLabel* seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto.toUpper(), parent);
    UiEstilo::rol(l, UiEstilo::Rol::overline);
    return l;
}

// The theme draws the field and its arrow.
QComboBox* lista(QWidget* parent) { return new QComboBox(parent); }

// Drops the button's text so that only the icon remains. An invalid colour, such as a default
// QColor, stands for the theme's text colour.
void icono(QToolButton* boton, const QString& glifo, int lado, const QColor& color) {
    boton->setText(QString());
    boton->setIcon(AppIcons::icon(glifo, color.isValid() ? color : AppTheme::current().text, lado));
    boton->setIconSize(QSize(lado, lado));
}

QWidget* miniatura(const QString& letra, const QColor& desde, const QColor& hasta, int lado, int radio, int px, QWidget* parent) {
    auto* caja = new UiSuperficie({}, {}, radio, parent);
    caja->setDegradado(desde, hasta);
    caja->setFixedSize(lado, lado);
    // No layout of its own: cubrirConImagen lays the picture over it.
    auto* l = new QLabel(letra, caja);
    l->setAlignment(Qt::AlignCenter);
    // Placed by hand to fill the square, which holds because the box has a fixed size. A layout
    // here would take the single place a widget has for one, the place cubrirConImagen needs.
    l->setGeometry(0, 0, lado, lado);
    UiEstilo::colorTexto(l, Qt::white);
    UiEstilo::fuente(l, px, QFont::ExtraBold);
    return caja;
}

// Takes over the caller's button by making it a child of the box, and lets it grow in both
// directions so that the whole area can be pressed. The box gets its layout here, so
// cubrirConImagen cannot install its own on it.
QWidget* zonaImagen(QToolButton* boton, int radio, QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* caja = new UiSuperficie(t.isDark() ? AppTheme::withAlpha(AppPalette::kWhite, 0.06) : QColor::fromRgba(AppPalette::kSlate50),
                                  t.isDark() ? AppTheme::withAlpha(AppPalette::kWhite, 0.2) : QColor::fromRgba(AppPalette::kSlate300), radio, parent);
    auto* capa = new QVBoxLayout(caja);
    capa->setContentsMargins(0, 0, 0, 0);
    boton->setParent(caja);
    boton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    UiEstilo::colorTexto(boton, t.mutedText);
    capa->addWidget(boton);
    return caja;
}

namespace {
// A white line on a pill of `color` at the foot of the window, for four seconds.
void flotante(QWidget* origen, const QString& texto, const QColor& color) {
    if (!origen) return;
    // The pill belongs to the window and not to the origin, so it stays up if the origin is
    // removed first, and goes away with the window.
    QWidget* ventana = origen->window();
    auto* pastilla = new UiSuperficie(color, {}, AppTokens::kRadiusS + 2, ventana);
    auto* capa = new QVBoxLayout(pastilla);
    capa->setContentsMargins(AppTokens::kSpaceL - 2, AppTokens::kSpaceS + 2, AppTokens::kSpaceL - 2, AppTokens::kSpaceS + 2);
    auto* l = new QLabel(texto, pastilla);
    l->setObjectName(u"mensajeFlotante"_s);
    l->setWordWrap(true);
    UiEstilo::colorTexto(l, Qt::white);
    UiEstilo::fuente(l, AppTokens::kTextLabel, QFont::DemiBold);
    capa->addWidget(l);
    // Leaves 16 pixels on each side up to a width of 520: a window of 400 gives 368, one of 1000
    // gives 520 placed at x = 240. The width is fixed before adjustSize(), so that the height
    // takes in the wrapped lines and the move can use it.
    const int ancho = qMin(ventana->width() - 32, 520);
    pastilla->setFixedWidth(ancho);
    pastilla->adjustSize();
    pastilla->move((ventana->width() - ancho) / 2, ventana->height() - pastilla->height() - 24);
    pastilla->show();
    pastilla->raise();
    // The pill is the timer's receiver, so nothing fires if the window has already destroyed it.
    QTimer::singleShot(4000, pastilla, &QObject::deleteLater);
}
}  // namespace

// The shared floating messages when the shell has a host; else over the origin's window.
void mensajeError(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::error(texto);
    else flotante(origen, texto, error());
}
void mensaje(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::info(texto);
    else flotante(origen, texto, AppTheme::current().text);
}
void mensajeExito(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::success(texto);
    else flotante(origen, texto, exito());
}

// The texts are taken by value because the coroutine is suspended while the dialog is open, and
// references to a caller's temporaries could be dead when it goes on. Only the confirming button
// ends in true; "Cancelar" or another way of rejecting the dialog gives false. A navigator must
// exist, as it shows the dialog.
QCoro::Task<bool> confirmar(QWidget* parent, QString titulo, QString texto, QString botonSi, bool peligro) {
    auto* box = new UiMarcoDialogo(titulo, parent, 440);
    box->setObjectName(u"confirmacion"_s);
    box->contenido()->addWidget(new UiTexto(texto, UiEstilo::Rol::body, box));
    box->agregarAccion(u"Cancelar"_s, UiEstilo::Variante::secondary, QDialog::Rejected);
    UiBoton* si = box->agregarAccion(botonSi, peligro ? UiEstilo::Variante::danger : UiEstilo::Variante::primary, QDialog::Accepted);
    si->setObjectName(u"confirmar"_s);
    const int r = co_await Navigator::navigatorKey()->showDialog(box);
    co_return r == QDialog::Accepted;
}

}  // namespace catalogo_estilo

// The box must not have a layout yet, because this installs one. The picture is created after the
// box's other children and so lies above them, such as the letter from miniatura(), which stays
// visible where no picture is drawn. Mouse events pass through the picture to what is below, and
// margen leaves a rim of the box showing around it.
CobaluCachedImage* catalogo_estilo::cubrirConImagen(QWidget* caja, const QString& url, int radio, int margen) {
    CobaluCachedImage::Options o;
    o.imageUrl = url;
    o.radius = radio;
    o.showNothingOnError = true;
    auto* imagen = new CobaluCachedImage(o, caja);
    imagen->setObjectName(QStringLiteral("imagenGuardada"));
    imagen->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* capa = new QVBoxLayout(caja);
    capa->setContentsMargins(margen, margen, margen, margen);
    capa->addWidget(imagen);
    return imagen;
}
