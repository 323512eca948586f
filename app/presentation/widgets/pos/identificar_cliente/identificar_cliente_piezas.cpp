#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/cobalu_cached_image.h"

using namespace Qt::StringLiterals;

QWidget* IdentificarClientePiezas::encabezado(const QString& icono, const QString& titulo, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, AppTheme::kSpaceS, 0, 0);
    row->setSpacing(AppTheme::kSpaceS);
    auto* t = new QLabel(icono + u"  "_s + titulo, w);
    t->setFont(AppTheme::current().font(13, QFont::Bold));
    row->addWidget(t);
    auto* tag = new QLabel(u"Requerido"_s, w);
    tag->setStyleSheet(u"QLabel{background:%1;color:%2;border-radius:8px;padding:1px 8px;font-size:10px;}"_s.arg(
        AppTheme::css(QColor::fromRgba(AppPalette::kRed100)), AppTheme::css(QColor::fromRgba(AppPalette::kRed700))));
    row->addWidget(tag);
    row->addStretch(1);
    return w;
}

QLabel* IdentificarClientePiezas::etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setProperty("role", u"caption"_s);
    return l;
}

QLineEdit* IdentificarClientePiezas::campo(QWidget* parent, const QString& nombre, const QString& pista) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nombre);
    e->setPlaceholderText(pista);
    e->setMinimumHeight(40);
    return e;
}

QPushButton* IdentificarClientePiezas::enlace(const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setProperty("variant", u"text"_s);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* IdentificarClientePiezas::fila(const QString& icono, const QString& titulo, const QString& lineas,
                                            bool seleccionada, QWidget* parent, int sangria) {
    auto* b = new QPushButton(parent);
    b->setCheckable(true);
    b->setChecked(seleccionada);
    b->setText((seleccionada ? u"✔  "_s : icono + u"  "_s) + titulo + (lineas.isEmpty() ? QString() : u"\n"_s + lineas));
    b->setMinimumHeight(52);
    const QColor borde = QColor::fromRgba(seleccionada ? AppTheme::kBrightBlue : AppPalette::kGray200);
    const QColor fondo = QColor::fromRgba(seleccionada ? AppPalette::kBlue50 : AppPalette::kWhite);
    b->setStyleSheet(u"QPushButton{text-align:left;padding:8px 12px 8px %5px;border:1px solid %1;border-radius:12px;background:%2;color:%3;%4}"_s
                         .arg(AppTheme::css(borde), AppTheme::css(fondo), AppTheme::css(QColor::fromRgba(AppTheme::kInk)),
                              seleccionada ? u"font-weight:600;"_s : QString(), QString::number(sangria)));
    return b;
}

QPushButton* IdentificarClientePiezas::filaConMiniatura(const QString& foto, const QString& icono, const QString& titulo,
                                                        const QString& lineas, bool seleccionada, QWidget* parent) {
    // The thumbnail sits in the row's left indent.
    QPushButton* b = fila(QString(), titulo, lineas, seleccionada, parent, 56);
    b->setText(titulo + (lineas.isEmpty() ? QString() : u"\n"_s + lineas));
    auto* caja = new QHBoxLayout(b);
    caja->setContentsMargins(12, 0, 0, 0);
    CobaluCachedImage::Options o;
    o.width = 32;
    o.height = 32;
    o.radius = 6;
    const QString respaldo = seleccionada ? u"✔"_s : icono;
    o.errorBuilder = [respaldo](const QString&, QWidget* p) -> QWidget* {
        auto* l = new QLabel(respaldo, p);
        l->setObjectName(u"miniaturaFallida"_s);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    o.imageUrl = foto;
    auto* mini = new CobaluCachedImage(o, b);
    mini->setObjectName(u"miniaturaVehiculo"_s);
    mini->setFixedSize(32, 32);
    mini->setAttribute(Qt::WA_TransparentForMouseEvents);
    caja->addWidget(mini, 0, Qt::AlignVCenter);
    caja->addStretch(1);
    return b;
}

void IdentificarClientePiezas::vaciar(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}
