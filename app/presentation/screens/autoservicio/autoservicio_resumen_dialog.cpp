#include "presentation/screens/autoservicio/autoservicio_resumen_dialog.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/autoservicio/autoservicio_reglas.h"
#include "presentation/utils/money_text.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<bool>> AutoservicioResumenDialog::show(QWidget* context, QList<CartItem> lineas,
                                                                  QString nombre, double total) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return std::nullopt;
    auto* dialog = new AutoservicioResumenDialog(lineas, nombre, total, context ? context->window() : nullptr);
    const int code = co_await nav->showDialog(dialog);
    if (code == QDialog::Accepted) co_return true;
    if (code == kSeguirEditando) co_return false;
    co_return std::nullopt;
}

AutoservicioResumenDialog::AutoservicioResumenDialog(const QList<CartItem>& lineas, const QString& nombre, double total,
                                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"AutoservicioResumenDialog"_s);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#AutoservicioResumenDialog { background: white; border-radius: 20px; }"_s);
    const int ancho = parent ? std::min(560, parent->width() - 32) : 560;
    const int alto = parent ? std::min(640, parent->height() - 48) : 640;
    setFixedWidth(ancho);
    setMaximumHeight(alto);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    auto* caption = new QLabel(u"REVISA TU PEDIDO"_s, this);
    caption->setStyleSheet(AppPalette::hoja(u"font-size: 12px; font-weight: 700; color: @muted; letter-spacing: 1px;"_s));
    titulos->addWidget(caption);
    auto* title = new QLabel(AutoservicioReglas::tituloResumen(nombre), this);
    title->setObjectName(u"resumenTitulo"_s);
    title->setWordWrap(true);
    title->setStyleSheet(AppPalette::hoja(u"font-size: 20px; font-weight: 800; color: @ink;"_s));
    titulos->addWidget(title);
    head->addLayout(titulos, 1);
    auto* cerrar = new QToolButton(this);
    cerrar->setText(u"\u2715"_s);
    cerrar->setToolTip(u"Seguir editando"_s);
    cerrar->setAutoRaise(true);
    cerrar->setStyleSheet(AppPalette::hoja(u"font-size: 18px; color: @muted;"_s));
    connect(cerrar, &QToolButton::clicked, this, [this] { done(kSeguirEditando); });
    head->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(head);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    inner->setStyleSheet(u"background: white;"_s);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    for (const CartItem& it : lineas) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* badge = new QLabel(QString::number(it.qty), inner);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(30, 30);
        badge->setStyleSheet(AppPalette::hoja(u"background: rgba(30,64,175,0.10); color: @primary; border-radius: 15px; font-weight: 800;"_s));
        row->addWidget(badge, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nombreP = new QLabel(it.producto.nombre, inner);
        nombreP->setStyleSheet(AppPalette::hoja(u"font-size: 15px; font-weight: 700; color: @ink;"_s));
        textos->addWidget(nombreP);
        const QString det = AutoservicioReglas::detalles(it);
        if (!det.isEmpty()) {
            auto* d = new QLabel(det, inner);
            d->setWordWrap(true);
            d->setStyleSheet(AppPalette::hoja(u"font-size: 13px; color: @muted;"_s));
            textos->addWidget(d);
        }
        if (it.notas && !it.notas->trimmed().isEmpty()) {
            auto* n = new QLabel(u"\u270E "_s + *it.notas, inner);
            n->setWordWrap(true);
            n->setStyleSheet(AppPalette::hoja(u"font-size: 13px; color: @amber700;"_s));
            textos->addWidget(n);
        }
        row->addLayout(textos, 1);
        auto* precio = new QLabel(MoneyText::pesos(it.subtotal(), 0), inner);
        precio->setStyleSheet(AppPalette::hoja(u"font-size: 15px; font-weight: 700; color: @ink;"_s));
        row->addWidget(precio, 0, Qt::AlignTop);
        list->addLayout(row);
    }
    list->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);

    auto* totalRow = new QHBoxLayout;
    auto* tl = new QLabel(u"Total"_s, this);
    tl->setStyleSheet(AppPalette::hoja(u"font-size: 17px; font-weight: 700; color: @ink;"_s));
    totalRow->addWidget(tl, 1);
    auto* tv = new QLabel(MoneyText::pesos(total, 2), this);
    tv->setObjectName(u"resumenTotal"_s);
    tv->setStyleSheet(AppPalette::hoja(u"font-size: 20px; font-weight: 800; color: @primary;"_s));
    totalRow->addWidget(tv);
    col->addLayout(totalRow);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(10);
    auto* seguir = new QPushButton(u"Seguir editando"_s, this);
    seguir->setProperty("variant", u"secondary"_s);
    seguir->setMinimumHeight(48);
    connect(seguir, &QPushButton::clicked, this, [this] { done(kSeguirEditando); });
    botones->addWidget(seguir, 1);
    auto* confirmar = new QPushButton(u"Confirmar pedido"_s, this);
    confirmar->setMinimumHeight(48);
    confirmar->setDefault(true);
    connect(confirmar, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        accept();
    });
    botones->addWidget(confirmar, 2);
    col->addLayout(botones);
}
