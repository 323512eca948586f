#include "presentation/screens/erp/erp_ui.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

namespace ErpUi {

QString hoja() {
    return AppPalette::hoja(uR"(
        QWidget { color: @white; font-size: 14px; }
        QWidget[consola="true"] { background: @panel; }
        QLineEdit, QComboBox, QTextEdit { background: @panelRaised; color: @white; border: 1px solid @slate600;
            border-radius: 10px; padding: 8px 10px; }
        QLineEdit:focus, QComboBox:focus { border: 1px solid @brightBlue; }
        QComboBox QAbstractItemView { background: @panelRaised; color: @white; selection-background-color: @slate600; }
        QScrollArea { background: transparent; border: none; }
        QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
        QScrollArea > QWidget > QWidget { background: transparent; }
        QCheckBox { color: @white; }
        QTabBar::tab { background: transparent; color: @slate400; padding: 10px 16px; font-weight: 700; }
        QTabBar::tab:selected { color: @white; border-bottom: 2px solid @brightBlue; }
        QToolTip { background: @panelRaised; color: @white; border: 1px solid @slate600; }
    )"_s);
}

void aplicar(QWidget* w) {
    w->setProperty("consola", true);
    w->setAttribute(Qt::WA_StyledBackground, true);
    w->setStyleSheet(hoja());
}

QLabel* texto(const QString& t, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(AppPalette::hoja(u"background: transparent; "_s + estilo));
    return l;
}

QLabel* titulo(const QString& t, QWidget* parent) { return texto(t, u"font-size: 18px; font-weight: 800;"_s, parent); }

QLabel* rotulo(const QString& t, QWidget* parent) {
    return texto(t, u"color: @slate400; font-size: 12px; font-weight: 700;"_s, parent);
}

QPushButton* boton(const QString& t, bool primario, QWidget* parent) {
    auto* b = new QPushButton(t, parent);
    b->setMinimumHeight(46);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(AppPalette::hoja(
        primario ? u"QPushButton { background: @brightBlue; color: @white; border: none; border-radius: 12px; "
                   "font-weight: 800; padding: 0 16px; } QPushButton:disabled { background: @slate600; color: @slate400; }"_s
                 : u"QPushButton { background: transparent; color: @white; border: 1px solid @slate600; "
                   "border-radius: 12px; font-weight: 700; padding: 0 16px; } "
                   "QPushButton:disabled { color: @slate500; }"_s));
    return b;
}

QPushButton* botonIcono(ErpIcono icono, const QString& pista, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setIcon(ErpIconHelper::icon(icono, QColor::fromRgba(AppPalette::kWhite), 20));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(40, 40);
    b->setToolTip(pista);
    b->setAccessibleName(pista);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @panelRaised; border: none; border-radius: 12px; }"
                                      "QPushButton:pressed { background: @slate600; }"_s));
    return b;
}

QPushButton* chip(const QString& t, QWidget* parent) {
    auto* b = new QPushButton(t, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    b->setMinimumWidth(40);  // a narrow window clips the text rather than overflowing
    marcarChip(b, false, QColor::fromRgba(AppTheme::kBrightBlue));
    return b;
}

void marcarChip(QPushButton* chip, bool elegido, const QColor& acento) {
    const QString a = AppTheme::css(acento);
    const QString tinte = AppTheme::css(QColor(acento.red(), acento.green(), acento.blue(), 46));
    chip->setStyleSheet(elegido ? AppPalette::hoja(u"QPushButton { background: %1; color: @white; border: 1.5px solid %2; "
                                                   "border-radius: 18px; padding: 6px 10px; font-weight: 800; }"_s
                                                       .arg(tinte, a))
                                : AppPalette::hoja(u"QPushButton { background: @panelRaised; color: @slate300; "
                                                   "border: 1px solid @slate600; border-radius: 18px; padding: 6px 10px; }"_s));
    chip->setProperty("elegido", elegido);
}

QLabel* circuloIcono(ErpIcono icono, const QColor& color, int diametro, int alphaRelleno, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(diametro, diametro);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(ErpIconHelper::pixmap(icono, color, diametro / 2, l->devicePixelRatioF()));
    const QColor relleno(color.red(), color.green(), color.blue(), alphaRelleno);
    l->setStyleSheet(u"background: %1; border-radius: %2px;"_s.arg(AppTheme::css(relleno)).arg(diametro / 2));
    return l;
}

QHBoxLayout* encabezado(ErpIcono icono, const QString& t, std::function<void()> cerrar, QWidget* parent) {
    auto* fila = new QHBoxLayout;
    auto* ic = new QLabel(parent);
    ic->setPixmap(ErpIconHelper::pixmap(icono, QColor::fromRgba(AppTheme::kBrightBlue), 22, ic->devicePixelRatioF()));
    fila->addWidget(ic);
    auto* tt = titulo(t, parent);
    tt->setWordWrap(true);
    fila->addWidget(tt, 1);
    auto* x = new QPushButton(QString(), parent);
    x->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 14));
    x->setObjectName(u"cerrarModal"_s);
    x->setFixedSize(34, 34);
    x->setToolTip(u"Cerrar"_s);
    x->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @panelRaised; color: @slate300; border: none; "
                                      "border-radius: 17px; font-size: 14px; }"_s));
    QObject::connect(x, &QPushButton::clicked, parent, [cerrar = std::move(cerrar)] { cerrar(); });
    fila->addWidget(x);
    return fila;
}

Barra barra(QPushButton* izquierda, const QString& titulo, QWidget* parent) {
    Barra b;
    b.widget = new QWidget(parent);
    b.widget->setObjectName(QStringLiteral("erpBarra"));
    b.widget->setAttribute(Qt::WA_StyledBackground, true);
    b.widget->setStyleSheet(AppPalette::hoja(u"QWidget#erpBarra { background: @panel; border-bottom: 1px solid @slate700; }"_s));
    auto* fila = new QHBoxLayout(b.widget);
    fila->setContentsMargins(12, 10, 12, 10);
    fila->setSpacing(10);
    if (izquierda) fila->addWidget(izquierda);
    b.titulo = texto(titulo, u"font-size: 18px; font-weight: 800;"_s, b.widget);
    b.titulo->setObjectName(QStringLiteral("erpTitulo"));
    b.titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(b.titulo, 1);
    b.acciones = new QHBoxLayout;
    b.acciones->setSpacing(8);
    fila->addLayout(b.acciones);
    return b;
}

QPushButton* botonMenuOVolver(const std::function<void()>& abrirMenu, QWidget* parent) {
    QPushButton* b = nullptr;
    if (abrirMenu) {
        b = botonIcono({ErpIconHelper::kMenu}, u"Menú ERP"_s, parent);
        QObject::connect(b, &QPushButton::clicked, parent, [abrirMenu] { abrirMenu(); });
    } else {
        b = botonIcono({ErpIconHelper::kAtras}, u"Volver"_s, parent);
        QObject::connect(b, &QPushButton::clicked, parent, [] { Navigator::navigatorKey()->pop(); });
    }
    return b;
}

Columna columna(QWidget* parent) {
    Columna c;
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* marco = new QWidget(scroll);
    auto* h = new QHBoxLayout(marco);
    h->setContentsMargins(0, 0, 0, 0);
    c.contenido = new QWidget(marco);
    c.col = new QVBoxLayout(c.contenido);
    c.col->setContentsMargins(16, 16, 16, 24);
    c.col->setSpacing(12);
    h->addStretch(0);
    h->addWidget(c.contenido, 1);
    h->addStretch(0);
    scroll->setWidget(marco);
    c.scroll = scroll;
    return c;
}

void limitarAncho(Columna& c, int ancho, int anchoMaximo) {
    const bool wide = ancho >= 750;
    c.contenido->setMaximumWidth(wide ? anchoMaximo : QWIDGETSIZE_MAX);
    auto* h = static_cast<QHBoxLayout*>(c.contenido->parentWidget()->layout());
    h->setStretch(0, wide ? 1 : 0);
    h->setStretch(2, wide ? 1 : 0);
}

void descartar(QWidget* w) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void vaciar(QLayout* layout) {
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) descartar(w);
        if (QLayout* l = it->layout()) vaciar(l);
        delete it;
    }
}

QString negocioDeTrabajo(AppContainer& c) {
    const std::optional<UserProfile>& perfil = c.get<ProfileProvider>().profile();
    if (perfil && perfil->idNegocio && !perfil->idNegocio->isEmpty()) return *perfil->idNegocio;
    return c.get<ErpProvider>().idNegocio();
}

QString dinero(double monto) {
    const QString t = Money::formatGrouped(std::abs(monto));
    return monto < -0.004 ? u"-"_s + t : t;
}

QString montoEditable(double monto) {
    const double r = std::round(monto * 100.0) / 100.0;
    if (r == std::trunc(r)) return QString::number(static_cast<qint64>(r));
    return QString::number(r, 'f', 2);
}

double leerMonto(const QString& texto) {
    const QString t = texto.trimmed();
    for (const QChar ch : t)
        if (!(ch.isDigit() || ch == u'.' || ch == u'-' || ch == u'+')) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QStringList paletaColores() {
    QStringList out;
    for (QRgb c : {AppPalette::kSky500, AppTheme::kBrightBlue, AppPalette::kIndigo500, AppPalette::kViolet500,
                   AppPalette::kPink500, AppPalette::kRed500, AppPalette::kOrange500, AppPalette::kAmber500,
                   AppPalette::kEmerald500, AppPalette::kTeal500, AppPalette::kCyan500, AppPalette::kSlate500})
        out << QColor::fromRgba(c).name(QColor::HexRgb).toUpper();
    return out;
}

QWidget* selectorColores(const QString& elegido, std::function<void(QString)> elegir, QWidget* parent) {
    auto* caja = new QWidget(parent);
    auto* grid = new QGridLayout(caja);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const QStringList colores = paletaColores();
    for (int i = 0; i < colores.size(); ++i) {
        const QString c = colores[i];
        const bool sel = c.compare(elegido, Qt::CaseInsensitive) == 0;
        auto* b = new QPushButton(sel ? QStringLiteral("\u2713") : QString(), caja);
        b->setObjectName(u"color_"_s + c.mid(1));
        b->setProperty("elegido", sel);
        b->setFixedSize(36, 36);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(AppPalette::hoja(u"QPushButton { background: %1; color: @white; border-radius: 18px; "
                                          "font-weight: 900; border: %2; }"_s
                                              .arg(c, sel ? u"3px solid @white"_s : u"none"_s)));
        QObject::connect(b, &QPushButton::clicked, caja, [elegir, c] { elegir(c); });
        grid->addWidget(b, i / 6, i % 6);
    }
    return caja;
}

QWidget* selectorIconos(const QStringList& claves, const QString& elegido, std::function<void(QString)> elegir,
                        QWidget* parent) {
    auto* caja = new QWidget(parent);
    auto* grid = new QGridLayout(caja);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (int i = 0; i < claves.size(); ++i) {
        const QString k = claves[i];
        const bool sel = k == elegido;
        auto* b = new QPushButton(caja);
        b->setObjectName(u"icono_"_s + k);
        b->setProperty("elegido", sel);
        b->setToolTip(k);
        b->setFixedSize(44, 44);
        b->setIcon(ErpIconHelper::icon(ErpIconHelper::getIcon(k),
                                       QColor::fromRgba(sel ? AppPalette::kWhite : AppPalette::kSlate400), 22));
        b->setIconSize(QSize(22, 22));
        b->setStyleSheet(AppPalette::hoja(sel ? u"QPushButton { background: @brightBlue; border: none; border-radius: 10px; }"_s
                                              : u"QPushButton { background: @panelRaised; border: 1px solid @slate600; "
                                                "border-radius: 10px; }"_s));
        QObject::connect(b, &QPushButton::clicked, caja, [elegir, k] { elegir(k); });
        grid->addWidget(b, i / 7, i % 7);
    }
    return caja;
}

}  // namespace ErpUi
