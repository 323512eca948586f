#include "presentation/screens/precios_programados/precios_programados_screen.h"
#include "core/theme/app_glyphs.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/precios_programados/crear_editar_regla_dialog.h"
#include "presentation/screens/precios_programados/regla_precio_card.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/lista_tarjetas_view.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAltoTarjeta = 180;

QToolButton* botonCuadrado(const QString& texto, const QString& tooltip, QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* b = new QToolButton(parent);
    b->setText(texto);
    b->setToolTip(tooltip);
    b->setFixedSize(44, 44);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(u"QToolButton{background:%1;color:%2;border:1px solid %3;border-radius:%4px;font-size:18px;}"_s
                         .arg(AppTheme::css(t.surface), AppTheme::css(t.text), AppTheme::css(t.border))
                         .arg(AppTheme::kRadiusIcon));
    return b;
}

}  // namespace

PreciosProgramadosScreen::PreciosProgramadosScreen(PreciosProgramadosProvider& precios, CatalogoProvider& catalogo,
                                                   QString idNegocio, QWidget* parent)
    : QWidget(parent), precios_(precios), catalogo_(catalogo), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"PreciosProgramadosScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    const AppTheme& tema = AppTheme::current();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* cab = new QHBoxLayout;
    cab->setContentsMargins(12, 14, 12, 10);
    cab->setSpacing(8);
    primerBoton_ = botonCuadrado(u"☰"_s, u"Menú"_s, this);
    primerBoton_->setObjectName(u"primerBoton"_s);
    connect(primerBoton_, &QToolButton::clicked, this, [this] {
        if (Breakpoints::isWide(width())) emit volver();
        else emit abrirMenu();
    });
    cab->addWidget(primerBoton_);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto* caption = new QLabel(u"HERRAMIENTAS & TARIFAS"_s, this);
    caption->setStyleSheet(u"color:%1;font-size:11px;font-weight:bold;letter-spacing:1px;"_s.arg(AppTheme::css(tema.mutedText)));
    auto* titulo = new QLabel(u"Precios Programados"_s, this);
    titulo->setObjectName(u"titulo"_s);
    titulo->setStyleSheet(u"font-size:17px;font-weight:bold;color:%1;"_s.arg(AppTheme::css(tema.titleText)));
    for (QLabel* l : {caption, titulo}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(caption);
    titulos->addWidget(titulo);
    cab->addLayout(titulos, 1);
    auto* actualizar = botonCuadrado(u"↻"_s, u"Actualizar"_s, this);
    actualizar->setObjectName(u"actualizar"_s);
    connect(actualizar, &QToolButton::clicked, this, [this] {
        if (!idNegocio_.isEmpty()) precios_.cargarReglas(idNegocio_);
    });
    cab->addWidget(actualizar);
    auto* nuevo = botonCuadrado(u"+"_s, u"Nuevo Precio Programado"_s, this);
    nuevo->setObjectName(u"nuevo"_s);
    nuevo->setStyleSheet(u"QToolButton{background:%1;color:white;border:none;border-radius:%2px;font-size:22px;font-weight:bold;}"_s
                             .arg(AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue)))
                             .arg(AppTheme::kRadiusIcon));
    connect(nuevo, &QToolButton::clicked, this, [this] { abrirCrearEditarDialog(); });
    cab->addWidget(nuevo);
    raiz->addLayout(cab);

    ListaTarjetasView::EstadoVacio vacio;
    vacio.icono = AppGlyphs::clock();
    vacio.color = AppTheme::kPrimaryBlue;
    vacio.ladoIcono = 42;
    vacio.titulo = u"Sin precios programados"_s;
    vacio.texto = u"Crea tarifas automáticas por horario como Tarifa Nocturna, Happy Hour o aumentos en fines de semana."_s;
    vacio.boton = u"+  Crear Primera Regla"_s;
    vacio.nombreBoton = u"crearPrimera"_s;
    cuerpo_ = new ListaTarjetasView(vacio, u"listaReglas"_s, this);
    connect(cuerpo_, &ListaTarjetasView::botonVacioPulsado, this, [this] { abrirCrearEditarDialog(); });
    raiz->addWidget(cuerpo_, 1);

    flotante_ = new QPushButton(u"+  Nuevo Precio Programado"_s, this);
    flotante_->setObjectName(u"nuevoFlotante"_s);
    flotante_->setCursor(Qt::PointingHandCursor);
    flotante_->setStyleSheet(u"QPushButton{border-radius:26px;padding:14px 22px;}"_s);
    connect(flotante_, &QPushButton::clicked, this, [this] { abrirCrearEditarDialog(); });

    connect(&precios_, &PreciosProgramadosProvider::changed, this, &PreciosProgramadosScreen::render);
    render();
}

PreciosProgramadosScreen* PreciosProgramadosScreen::crear(AppContainer& container, QWidget* parent) {
    QString idNegocio;
    if (container.has<ProfileProvider>())
        if (const auto& perfil = container.get<ProfileProvider>().profile(); perfil && perfil->idNegocio)
            idNegocio = *perfil->idNegocio;
    auto* screen = new PreciosProgramadosScreen(container.get<PreciosProgramadosProvider>(),
                                                container.get<CatalogoProvider>(), idNegocio, parent);
    connect(screen, &PreciosProgramadosScreen::volver, screen, [screen] {
        if (Navigator* nav = Navigator::navigatorKey(); nav->canPop()) nav->popPage(screen);
    });
    connect(screen, &PreciosProgramadosScreen::abrirMenu, screen, [] {
        // The drawer lives on the home screen under the pushed pages.
        Navigator* nav = Navigator::navigatorKey();
        QWidget* primera = nav->firstRoute();
        HomeScreen* home = primera ? qobject_cast<HomeScreen*>(primera) : nullptr;
        if (!home && primera) home = primera->findChild<HomeScreen*>();
        if (!home) return;
        nav->popToFirst();
        home->openDrawer();
    });
    return screen;
}

void PreciosProgramadosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (abierta_) return;
    abierta_ = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        if (idNegocio_.isEmpty()) return;
        precios_.cargarReglas(idNegocio_);
        catalogo_.cargarCatalogo(idNegocio_);
    });
}

void PreciosProgramadosScreen::render() {
    const QList<ReglaPrecioProgramado> reglas = precios_.reglas();
    using Vista = ListaTarjetasView::Vista;
    cuerpo_->mostrar(!reglas.isEmpty() ? Vista::lista : precios_.isLoading() ? Vista::cargando : Vista::vacio);
    // A card may be the sender of the change (its switch): deleted later.
    for (ReglaPrecioCard* c : tarjetas_) {
        c->hide();
        c->deleteLater();
    }
    tarjetas_.clear();
    for (const ReglaPrecioProgramado& r : reglas) {
        const QString id = r.id;
        const QString nombre = r.nombre;
        auto* card = new ReglaPrecioCard(
            r, [this, r] { abrirCrearEditarDialog(r); }, [this, id, nombre] { confirmarEliminar(id, nombre); },
            [this, id](bool valor) { precios_.toggleActivo(id, valor); }, cuerpo_->rejilla());
        card->show();
        tarjetas_ << card;
    }
    acomodar();
}

void PreciosProgramadosScreen::acomodar() {
    const bool ancho = Breakpoints::isWide(width());
    primerBoton_->setText(ancho ? u"←"_s : u"☰"_s);
    primerBoton_->setToolTip(ancho ? u"Volver"_s : u"Menú"_s);
    flotante_->setVisible(!ancho);
    if (!ancho) {
        flotante_->adjustSize();
        flotante_->move(width() - flotante_->width() - 16, height() - flotante_->height() - 16);
        flotante_->raise();
    }
    ListaTarjetasView::Medidas medidas;
    medidas.altoTarjeta = kAltoTarjeta;
    medidas.margenAncho = 18;
    medidas.altoPorAncho = true;
    cuerpo_->acomodar({tarjetas_.begin(), tarjetas_.end()}, ancho, medidas);
}

void PreciosProgramadosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    acomodar();
}

QCoro::Task<> PreciosProgramadosScreen::abrirCrearEditarDialog(std::optional<ReglaPrecioProgramado> regla) {
    QPointer<PreciosProgramadosScreen> self(this);
    Haptics::medium();
    co_await CrearEditarReglaDialog::show(this, precios_, catalogo_, std::move(regla));
    if (!self) co_return;
}

QCoro::Task<> PreciosProgramadosScreen::confirmarEliminar(QString idRegla, QString nombre) {
    QPointer<PreciosProgramadosScreen> self(this);
    const QString texto = u"La regla \""_s + nombre +
                          u"\" se eliminará permanentemente y los productos volverán a su precio regular."_s;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, u"¿Eliminar precio programado?"_s, texto);
    if (!self || !si) co_return;
    precios_.eliminarRegla(idRegla);
}
