#include "presentation/screens/marketing/cupon_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;

namespace {

QWidget* columna(const QString& titulo, const QString& valor, const QString& nombre, QRgb color, QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* c = new QLabel(titulo.toUpper(), w);
    c->setStyleSheet(u"color:%1;font-size:10px;font-weight:bold;"_s.arg(AppTheme::css(t.mutedText)));
    auto* v = new QLabel(valor, w);
    v->setObjectName(nombre);
    v->setStyleSheet(u"color:%1;font-size:15px;font-weight:bold;"_s.arg(AppTheme::css(color ? QColor::fromRgba(color) : t.text)));
    col->addWidget(c);
    col->addWidget(v);
    return w;
}

}  // namespace

CuponCard::CuponCard(Cupon cupon, std::function<void()> onEditar, std::function<void()> onToggle,
                     std::function<void()> onEliminar, QWidget* parent)
    : QFrame(parent), cupon_(std::move(cupon)) {
    setObjectName(u"cuponCard_"_s + cupon_.codigo);
    const AppTheme& t = AppTheme::current();
    const QString est = estado(cupon_, Clock::now());
    const bool vigente = est == u"ACTIVO"_s;
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"CuponCard{background:%1;border:1px solid %2;border-radius:%3px;}"_s
                      .arg(AppTheme::css(t.surface),
                           AppTheme::css(vigente ? t.border : AppTheme::withAlpha(AppTheme::kDanger, 0.35)))
                      .arg(AppTheme::kRadius));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 12, 12);
    col->setSpacing(10);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(8);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(4);
    auto* nombre = new QLabel(this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setFont(t.font(16, QFont::Bold));
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nombre->setText(nombre->fontMetrics().elidedText(cupon_.nombre, Qt::ElideRight, 260));
    nombre->setToolTip(cupon_.nombre);
    textos->addWidget(nombre);
    auto* codigo = new QLabel(cupon_.codigo, this);
    codigo->setObjectName(u"codigo"_s);
    codigo->setStyleSheet(u"QLabel{font-family:'DejaVu Sans Mono',monospace;font-size:11px;color:%1;background:%2;border-radius:5px;padding:2px 6px;}"_s
                              .arg(AppTheme::css(t.text), AppTheme::css(AppTheme::withAlpha(AppTheme::kMuted, 0.12))));
    textos->addWidget(codigo, 0, Qt::AlignLeft);
    cab->addLayout(textos, 1);
    const QRgb colorEstado = vigente ? AppTheme::kSuccess : AppTheme::kDanger;
    auto* pill = new QLabel(est, this);
    pill->setObjectName(u"estado"_s);
    pill->setStyleSheet(u"QLabel{color:%1;background:%2;border-radius:9px;padding:3px 9px;font-size:10px;font-weight:bold;}"_s
                            .arg(AppTheme::css(QColor::fromRgba(colorEstado)), AppTheme::css(AppTheme::withAlpha(colorEstado, 0.12))));
    cab->addWidget(pill, 0, Qt::AlignTop);
    auto* acciones = new QToolButton(this);
    acciones->setObjectName(u"acciones"_s);
    acciones->setText(u"⋮"_s);
    acciones->setAutoRaise(true);
    acciones->setFixedSize(32, 32);
    acciones->setStyleSheet(u"QToolButton{font-size:18px;border:none;}"_s);
    cab->addWidget(acciones, 0, Qt::AlignTop);
    col->addLayout(cab);

    menu_ = new QMenu(this);
    menu_->setObjectName(u"menuCupon"_s);
    menu_->setStyleSheet(u"QMenu::item{min-height:40px;padding:4px 18px;}"_s);
    QAction* editar = menu_->addAction(u"Editar"_s);
    editar->setData(u"editar"_s);
    QAction* toggle = menu_->addAction(cupon_.activo ? u"Desactivar"_s : u"Activar"_s);
    toggle->setData(u"toggle"_s);
    QAction* eliminar = menu_->addAction(u"Eliminar"_s);
    eliminar->setData(u"eliminar"_s);
    eliminar->setEnabled(cupon_.stockUsado == 0);
    connect(editar, &QAction::triggered, this, [onEditar = std::move(onEditar)] {
        Haptics::light();
        if (onEditar) onEditar();
    });
    connect(toggle, &QAction::triggered, this, [onToggle = std::move(onToggle)] {
        Haptics::light();
        if (onToggle) onToggle();
    });
    connect(eliminar, &QAction::triggered, this, [onEliminar = std::move(onEliminar)] {
        Haptics::medium();
        if (onEliminar) onEliminar();
    });
    // Not exec(): the menu opens without a nested loop.
    connect(acciones, &QToolButton::clicked, this, [this, acciones] {
        menu_->popup(acciones->mapToGlobal(QPoint(0, acciones->height())));
    });

    auto* divisor = new QFrame(this);
    divisor->setProperty("divider", true);
    col->addWidget(divisor);

    auto* cifras = new QHBoxLayout;
    cifras->setSpacing(8);
    cifras->addWidget(columna(u"Descuento"_s, textoDescuento(cupon_), u"descuento"_s, AppTheme::kInfo, this), 1);
    cifras->addWidget(columna(u"Uso"_s, QString::number(cupon_.stockUsado) + u" / "_s + QString::number(cupon_.stockMaximo),
                              u"uso"_s, 0, this),
                      1);
    cifras->addWidget(columna(u"Mín. Compra"_s, cupon_.compraMinima > 0 ? Money::format(cupon_.compraMinima) : u"Ninguno"_s,
                              u"minimo"_s, 0, this),
                      1);
    col->addLayout(cifras);

    auto* pie = new QHBoxLayout;
    pie->setSpacing(6);
    const QString estiloPie = u"color:%1;font-size:11px;"_s.arg(AppTheme::css(t.mutedText));
    auto* iconoCanal = new QLabel(cupon_.publicadoB2c ? u"◎"_s : u"▣"_s, this);
    iconoCanal->setStyleSheet(estiloPie);
    auto* canal = new QLabel(cupon_.publicadoB2c ? u"Publicado en Vecindo B2C"_s : u"Solo local (POS)"_s, this);
    canal->setObjectName(u"canal"_s);
    canal->setStyleSheet(estiloPie);
    auto* iconoLimite = new QLabel(u"◷"_s, this);
    iconoLimite->setStyleSheet(estiloPie);
    auto* limite = new QLabel(cupon_.fechaLimite ? cupon_.fechaLimite->toString(u"dd/MM/yyyy"_s) : u"Sin vencimiento"_s, this);
    limite->setObjectName(u"limite"_s);
    limite->setStyleSheet(estiloPie);
    pie->addWidget(iconoCanal);
    pie->addWidget(canal);
    pie->addStretch(1);
    pie->addWidget(iconoLimite);
    pie->addWidget(limite);
    col->addLayout(pie);
}

QString CuponCard::estado(const Cupon& cupon, const QDateTime& ahora) {
    const bool vencido = cupon.fechaLimite && *cupon.fechaLimite < ahora;
    const bool agotado = cupon.stockUsado >= cupon.stockMaximo;
    if (cupon.activo && !vencido && !agotado) return u"ACTIVO"_s;
    if (vencido) return u"VENCIDO"_s;
    if (agotado) return u"AGOTADO"_s;
    return u"INACTIVO"_s;
}

QString CuponCard::textoDescuento(const Cupon& cupon) {
    if (cupon.tipoDescuento == u"monto"_s) return Money::format(cupon.valor);
    return QString::number(cupon.valor, 'f', 0) + u"%"_s;
}
