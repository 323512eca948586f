#include "presentation/screens/catalogo/catalogo_estilo.h"

#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/widgets/floating_messages.h"

#include <QtCore/QTimer>

#include <memory>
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
QColor texto() { return QColor(0x0F172A); }
QColor textoSuave() { return QColor(0x64748B); }
QColor borde() { return QColor(0xE2E8F0); }
QColor fondo() { return QColor(0xF1F5F9); }
QColor tarjeta() { return QColor(Qt::white); }
int radio() { return AppTheme::kRadius; }
int espacio() { return AppTheme::kSpaceL; }

bool esAncho(int ancho) { return Breakpoints::isWide(ancho); }

QString hoja() {
    return uR"(
QWidget { color: #0F172A; font-size: 13px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: #F1F5F9; border: none; }
QLineEdit, QPlainTextEdit, QComboBox { background: white; border: 1px solid #CBD5E1; border-radius: 10px; padding: 7px 10px; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 1px solid #1E40AF; }
QLineEdit[error="true"] { border: 1px solid #DC2626; }
QLabel[rol="error"] { color: #DC2626; font-size: 11px; }
QLabel[rol="seccion"] { color: #64748B; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QLabel[rol="suave"] { color: #64748B; font-size: 12px; }
QLabel[rol="titulo"] { font-size: 20px; font-weight: 800; }
QLabel[rol="caption"] { color: #64748B; font-size: 10px; font-weight: 700; letter-spacing: 1px; }
QFrame[rol="tarjeta"] { background: white; border: 1px solid #E2E8F0; border-radius: 12px; }
QFrame[rol="tarjetaInactiva"] { background: white; border: 1px solid rgba(220,38,38,90); border-radius: 12px; }
QFrame[rol="tarjetaAcento"] { background: #EEF2FF; border: 1px solid #1E40AF; border-radius: 12px; }
QPushButton { background: white; border: 1px solid #CBD5E1; border-radius: 10px; padding: 7px 12px; }
QPushButton:checked { background: #1E40AF; color: white; border-color: #1E40AF; }
QPushButton:disabled { color: #94A3B8; }
QPushButton[rol="primario"] { background: #1E40AF; color: white; border: none; font-weight: 700; padding: 10px 18px; }
QPushButton[rol="primario"]:disabled { background: #93A5D8; }
QPushButton[rol="peligro"] { background: #DC2626; color: white; border: none; font-weight: 700; }
QPushButton[rol="acento"] { background: #EEF2FF; color: #1E40AF; border: 1px solid #C7D2FE; font-weight: 600; }
QPushButton[rol="plano"] { background: transparent; border: none; color: #1E40AF; font-weight: 600; }
QToolButton { background: white; border: 1px solid #E2E8F0; border-radius: 10px; padding: 6px; }
QTabBar::tab { padding: 8px 14px; color: #64748B; font-weight: 600; border: none; }
QTabBar::tab:selected { color: #1E40AF; border-bottom: 2px solid #1E40AF; }
QCheckBox { spacing: 8px; }
)"_s;
}

QLabel* seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto.toUpper(), parent);
    l->setProperty("rol", u"seccion"_s);
    return l;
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
    else flotante(origen, texto, u"#DC2626"_s);
}
void mensaje(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::info(texto);
    else flotante(origen, texto, u"#334155"_s);
}
void mensajeExito(QWidget* origen, const QString& texto) {
    if (FloatingMessages::host()) FloatingMessages::success(texto);
    else flotante(origen, texto, u"#16A34A"_s);
}

QCoro::Task<bool> confirmar(QWidget* parent, QString titulo, QString texto, QString botonSi, bool peligro) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(u"confirmacion"_s);
    box->setWindowTitle(titulo);
    box->setText(u"<b>"_s + titulo.toHtmlEscaped() + u"</b>"_s);
    box->setInformativeText(texto);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* no = box->addButton(u"Cancelar"_s, QMessageBox::RejectRole);
    QPushButton* si = box->addButton(botonSi, QMessageBox::AcceptRole);
    si->setObjectName(u"confirmar"_s);
    if (peligro) si->setProperty("rol", u"peligro"_s);
    box->setDefaultButton(no);
    auto elegido = std::make_shared<bool>(false);
    QObject::connect(si, &QPushButton::clicked, box, [elegido] { *elegido = true; });
    box->open();
    co_await qCoro(box, &QDialog::finished);
    co_return *elegido;
}

}  // namespace catalogo_estilo
