#include "presentation/screens/catalogo/catalogo_estilo.h"

#include <QtWidgets/QVBoxLayout>

#include "presentation/widgets/cobalu_cached_image.h"

#include "presentation/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/widgets/floating_messages.h"

#include <QtCore/QTimer>

#include <memory>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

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

QString css(QString plantilla) {
    const AppTheme& t = AppTheme::current();
    // Longest names first, so that no name replaces the start of another.
    const std::pair<const char*, QColor> valores[] = {
        {"@primarioApagado", AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.45)},
        {"@primarioOscuro", QColor::fromRgba(AppTheme::kPrimaryBlue).darker(150)},
        {"@peligroSuave", AppTheme::withAlpha(AppTheme::kDanger, 0.3)},
        {"@peligroFondo", AppTheme::withAlpha(AppTheme::kDanger, 0.06)},
        {"@exitoFondo", AppTheme::withAlpha(AppTheme::kSuccess, 0.15)},
        {"@exitoSuave", AppTheme::withAlpha(AppTheme::kSuccess, 0.3)},
        {"@ambarFondo", AppTheme::withAlpha(AppTheme::kWarning, 0.15)},
        {"@ambarBorde", AppTheme::withAlpha(AppTheme::kWarning, 0.45)},
        {"@ambarTexto", QColor::fromRgba(AppTheme::kWarning).darker(170)},
        {"@tinteBorde", AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.25)},
        {"@superficie", t.surface},
        {"@brillante", QColor::fromRgba(AppTheme::kBrightBlue)},
        {"@primario", t.primary},
        {"@apagado", t.hintText},
        {"@peligro", error()},
        {"@exito", exito()},
        {"@ambar", ambar()},
        {"@suave", t.mutedText},
        {"@linea", borde()},
        {"@campo", AppTheme::withAlpha(AppTheme::kInk, 0.22)},
        {"@fondo", t.background},
        {"@tinte", AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08)},
        {"@tinta", t.text},
    };
    for (const auto& [clave, valor] : valores) plantilla.replace(QLatin1String(clave), AppTheme::css(valor));
    return plantilla;
}

QString hoja() {
    return css(uR"(
QWidget { color: @tinta; font-size: 13px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: @fondo; border: none; }
QLineEdit, QPlainTextEdit, QComboBox { background: @superficie; border: 1px solid @campo; border-radius: 10px; padding: 7px 10px; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 1px solid @primario; }
QComboBox::drop-down { border: none; background: transparent; width: 26px; }
QLineEdit[error="true"] { border: 1px solid @peligro; }
QLabel[rol="error"] { color: @peligro; font-size: 11px; }
QLabel[rol="seccion"] { color: @suave; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QLabel[rol="suave"] { color: @suave; font-size: 12px; }
QLabel[rol="titulo"] { font-size: 20px; font-weight: 800; }
QLabel[rol="caption"] { color: @suave; font-size: 10px; font-weight: 700; letter-spacing: 1px; }
QFrame[rol="tarjeta"] { background: @superficie; border: 1px solid @linea; border-radius: 12px; }
QFrame[rol="tarjetaInactiva"] { background: @superficie; border: 1px solid @peligroSuave; border-radius: 12px; }
QFrame[rol="tarjetaAcento"] { background: @tinte; border: 1px solid @primario; border-radius: 12px; }
QPushButton { background: @superficie; border: 1px solid @campo; border-radius: 10px; padding: 7px 12px; }
QPushButton:checked { background: @primario; color: white; border-color: @primario; }
QPushButton:disabled { color: @apagado; }
QPushButton[rol="primario"] { background: @primario; color: white; border: none; font-weight: 700; padding: 10px 18px; }
QPushButton[rol="primario"]:disabled { background: @primarioApagado; }
QPushButton[rol="peligro"] { background: @peligro; color: white; border: none; font-weight: 700; }
QPushButton[rol="acento"] { background: @tinte; color: @primario; border: 1px solid @tinteBorde; font-weight: 600; }
QPushButton[rol="plano"] { background: transparent; border: none; color: @primario; font-weight: 600; }
QToolButton { background: @superficie; border: 1px solid @linea; border-radius: 10px; padding: 6px; }
QTabBar::tab { padding: 8px 14px; color: @suave; font-weight: 600; border: none; }
QTabBar::tab:selected { color: @primario; border-bottom: 2px solid @primario; }
QTabBar::scroller { width: 48px; }
QTabBar QToolButton { background: @fondo; border: none; border-radius: 0; padding: 0; }
QCheckBox { spacing: 8px; }
)"_s);
}

QLabel* seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto.toUpper(), parent);
    l->setProperty("rol", u"seccion"_s);
    return l;
}

QComboBox* lista(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setStyleSheet(u"QComboBox { padding-right: 28px; }"_s);
    auto* fila = new QHBoxLayout(combo);
    fila->setContentsMargins(0, 0, 12, 0);
    fila->addStretch(1);
    auto* flecha = new QLabel(u"\u25BE"_s, combo);
    flecha->setAttribute(Qt::WA_TransparentForMouseEvents);
    flecha->setStyleSheet(css(u"color:@suave;font-size:14px;border:none;background:transparent;"_s));
    fila->addWidget(flecha);
    return combo;
}

namespace {
void flotante(QWidget* origen, const QString& texto, const QString& color) {
    if (!origen) return;
    QWidget* ventana = origen->window();
    auto* l = new QLabel(texto, ventana);
    l->setObjectName(u"mensajeFlotante"_s);
    l->setWordWrap(true);
    l->setStyleSheet(u"background:%1;color:white;border-radius:10px;padding:10px 14px;font-weight:600;"_s.arg(color));
    const int ancho = qMin(ventana->width() - 32, 520);
    l->setFixedWidth(ancho);
    l->adjustSize();
    l->move((ventana->width() - ancho) / 2, ventana->height() - l->height() - 24);
    l->show();
    l->raise();
    QTimer::singleShot(4000, l, &QObject::deleteLater);
}
}  // namespace

// The shared floating messages when the shell has a host; else over the origin's window.
void mensajeError(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::error(texto);
    else flotante(origen, texto, AppTheme::css(error()));
}
void mensaje(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::info(texto);
    else flotante(origen, texto, AppTheme::css(AppTheme::current().text));
}
void mensajeExito(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::success(texto);
    else flotante(origen, texto, AppTheme::css(exito()));
}

QCoro::Task<bool> confirmar(QWidget* parent, QString titulo, QString texto, QString botonSi, bool peligro) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(u"confirmacion"_s);
    box->setWindowTitle(titulo);
    box->setText(u"<b>"_s + titulo.toHtmlEscaped() + u"</b>"_s);
    box->setInformativeText(texto);
    QPushButton* no = box->addButton(u"Cancelar"_s, QMessageBox::RejectRole);
    QPushButton* si = box->addButton(botonSi, QMessageBox::AcceptRole);
    si->setObjectName(u"confirmar"_s);
    if (peligro) si->setProperty("rol", u"peligro"_s);
    box->setDefaultButton(no);
    auto elegido = std::make_shared<bool>(false);
    QObject::connect(si, &QPushButton::clicked, box, [elegido] { *elegido = true; });
    co_await Navigator::navigatorKey()->showDialog(box);
    co_return *elegido;
}

}  // namespace catalogo_estilo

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
