#include "presentation/screens/precios_programados/regla_editor_estilo.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace regla_editor_estilo {

void tarjeta(QFrame* frame) {
    const AppTheme& t = AppTheme::current();
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(u"#%1{background:%2;border:1px solid %3;border-radius:%4px;}"_s.arg(frame->objectName(),
                                                                                            AppTheme::css(t.surface),
                                                                                            AppTheme::css(t.border))
                             .arg(AppTheme::kRadius));
}

QFrame* tarjetaConColumna(const QString& nombre, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(nombre);
    tarjeta(f);
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(8);
    return f;
}

QHBoxLayout* encabezado(const QString& icono, const QString& titulo, const QString& linea, QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    auto* caja = new QLabel(icono, parent);
    caja->setAlignment(Qt::AlignCenter);
    caja->setFixedSize(38, 38);
    caja->setStyleSheet(u"QLabel{color:%1;background:%2;border-radius:10px;font-size:18px;font-weight:bold;}"_s.arg(
        AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue)), AppTheme::css(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10))));
    fila->addWidget(caja, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t1 = new QLabel(titulo, parent);
    t1->setFont(t.font(15, QFont::Bold));
    t1->setWordWrap(true);
    auto* t2 = new QLabel(linea, parent);
    t2->setProperty("role", u"muted"_s);
    t2->setFont(t.font(12));
    t2->setWordWrap(true);
    textos->addWidget(t1);
    textos->addWidget(t2);
    fila->addLayout(textos, 1);
    return fila;
}

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(13, QFont::DemiBold));
    l->setWordWrap(true);
    return l;
}

QPushButton* segmento(const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(42);
    b->setMinimumWidth(60);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return b;
}

void marcarSegmento(QPushButton* boton, bool elegido, QRgb color) {
    const AppTheme& t = AppTheme::current();
    boton->setProperty("elegido", elegido);
    if (elegido)
        boton->setStyleSheet(u"QPushButton{background:%1;color:%2;border:2px solid %2;border-radius:12px;padding:8px 10px;font-size:14px;}"_s
                                 .arg(AppTheme::css(AppTheme::withAlpha(color, 0.10)), AppTheme::css(QColor::fromRgba(color))));
    else
        boton->setStyleSheet(u"QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:12px;padding:8px 10px;font-size:14px;font-weight:normal;}"_s
                                 .arg(AppTheme::css(t.surface), AppTheme::css(t.mutedText), AppTheme::css(t.border)));
}

}  // namespace regla_editor_estilo
