#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/bottom_sheet.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<int>> HojaOpcionesMesa::mostrar(QWidget* context) const {
    Q_UNUSED(context);
    auto* sheet = new BottomSheet;
    sheet->setObjectName(u"hojaOpcionesMesa"_s);
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setMaximumWidth(anchoMaximo);
    sheet->setStyleSheet(AppPalette::hoja(u"BottomSheet#hojaOpcionesMesa { background: @white; "
                                          u"border-top-left-radius: 20px; border-top-right-radius: 20px; }"_s));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(4);
    auto* cab = new QHBoxLayout;
    auto* t = new QLabel(titulo, sheet);
    t->setObjectName(u"tituloHoja"_s);
    t->setWordWrap(true);
    t->setStyleSheet(AppPalette::hoja(u"color:@ink;font-size:18px;font-weight:700;"_s));
    cab->addWidget(t, 1);
    if (botonCerrar) {
        auto* cerrar = new QToolButton(sheet);
        cerrar->setText(AppIcons::close());
        cerrar->setToolTip(u"Cerrar"_s);
        QObject::connect(cerrar, &QToolButton::clicked, sheet, [sheet] { sheet->done(0); });
        cab->addWidget(cerrar, 0, Qt::AlignTop);
    }
    col->addLayout(cab);
    if (!texto.isEmpty()) {
        auto* l = new QLabel(texto, sheet);
        l->setWordWrap(true);
        l->setProperty("role", u"muted"_s);
        col->addWidget(l);
    }
    for (int i = 0; i < opciones.size(); ++i) {
        const OpcionHoja& o = opciones.at(i);
        if (o.divisorAntes || (i > 0 && (o.flecha || !texto.isEmpty()))) {
            auto* d = new QFrame(sheet);
            d->setProperty("divider", true);
            d->setFixedHeight(1);
            col->addWidget(d);
        }
        auto* fila = new QPushButton(sheet);
        fila->setObjectName(u"opcion_"_s + QString::number(i));
        fila->setAccessibleName(o.titulo);
        fila->setMinimumHeight(o.subtitulo.isEmpty() ? 48 : 60);
        fila->setStyleSheet(AppPalette::hoja(
            u"QPushButton{background:transparent;border:none;border-radius:10px;text-align:left;}"
            u"QPushButton:hover{background:@slate100;}"_s));
        auto* f = new QHBoxLayout(fila);
        f->setContentsMargins(8, 6, 8, 6);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nombre = new QLabel(o.titulo, fila);
        nombre->setStyleSheet(u"color:%1;font-size:15px;%2"_s.arg(
            AppPalette::css(o.color.value_or(AppTheme::kInk)), o.negrita || o.flecha ? u"font-weight:700;"_s : QString()));
        textos->addWidget(nombre);
        if (!o.subtitulo.isEmpty()) {
            auto* sub = new QLabel(o.subtitulo, fila);
            sub->setWordWrap(true);
            sub->setStyleSheet(AppPalette::hoja(u"color:@muted;font-size:12px;"_s));
            textos->addWidget(sub);
        }
        f->addLayout(textos, 1);
        if (o.marcada || o.flecha) {
            auto* marca = new QLabel(o.marcada ? AppIcons::check() : AppIcons::forward(), fila);
            marca->setStyleSheet(AppPalette::hoja(o.marcada ? u"color:@primary;font-size:18px;font-weight:700;"_s
                                                            : u"color:@hint;font-size:18px;"_s));
            f->addWidget(marca);
        }
        for (QLabel* l : fila->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(fila, &QPushButton::clicked, sheet, [sheet, i] { sheet->done(i + 1); });
        col->addWidget(fila);
    }
    const int codigo = co_await Navigator::navigatorKey()->showSheet(sheet);
    if (codigo <= 0 || codigo > opciones.size()) co_return std::nullopt;
    co_return codigo - 1;
}
