#include "presentation/screens/erp/ajustes/erp_ajustes_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "data/datasources/pin_erp_remote_data_source.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_modulos_estilo.h"
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;
namespace est = erp_modulos_estilo;

namespace {

struct Moneda {
    QString codigo, simbolo, nombre;
};
const QList<Moneda> kMonedas{{u"MXN"_s, u"$"_s, u"Peso Mexicano (MXN)"_s},
                             {u"USD"_s, u"$"_s, u"Dólar Estadounidense (USD)"_s},
                             {u"EUR"_s, u"€"_s, u"Euro (EUR)"_s},
                             {u"COP"_s, u"$"_s, u"Peso Colombiano (COP)"_s}};

QWidget* seccion(const QString& titulo, const QString& subtitulo, char32_t icono, QVBoxLayout** cuerpo, QWidget* parent) {
    auto* marco = new QFrame(parent);
    marco->setProperty("erpCard", true);
    auto* v = new QVBoxLayout(marco);
    v->setContentsMargins(16, 14, 16, 16);
    v->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    cabeza->addWidget(est::mosaico(icono, QColor::fromRgba(AppTheme::kBrightBlue), 36, marco));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* t = new QLabel(titulo, marco);
    t->setStyleSheet(u"font-size: 15px; font-weight: bold;"_s);
    auto* s = new QLabel(subtitulo, marco);
    s->setProperty("role", "muted");
    s->setWordWrap(true);
    textos->addWidget(t);
    textos->addWidget(s);
    cabeza->addLayout(textos, 1);
    v->addLayout(cabeza);
    *cuerpo = v;
    return marco;
}

QLabel* rotulo(const QString& t, QWidget* p) {
    auto* l = new QLabel(t, p);
    l->setStyleSheet(u"font-weight: bold;"_s);
    l->setWordWrap(true);
    return l;
}

QLabel* nota(const QString& t, QWidget* p) {
    auto* l = new QLabel(t, p);
    l->setProperty("role", "muted");
    l->setWordWrap(true);
    return l;
}

QString unDecimal(double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); }

}  // namespace

double ErpAjustesScreen::sumaPlantilla(const QStringList& campos) {
    double suma = 0;
    for (const QString& c : campos) suma += est::leerNumero(c).value_or(0);
    return suma;
}

bool ErpAjustesScreen::plantillaValida(double suma) {
    if (suma == 0) return true;
    // Compared as shown: three times 33.3 shows 99.9 though it adds up to a hair less.
    const double mostrada = std::round(suma * 10) / 10;
    return mostrada >= 99.9 - 1e-9 && mostrada <= 100.1 + 1e-9;
}

QString ErpAjustesScreen::partesIguales(int n) {
    if (n <= 0) return u"0.0"_s;
    return QString::number(std::floor(100.0 / n * 10 + 0.5) / 10, 'f', 1);
}

ErpAjustesScreen::ErpAjustesScreen(AppContainer& c, QWidget* parent)
    : QWidget(parent), c_(c), config_(c.get<ErpConfiguracionProvider>()) {
    setObjectName(u"ErpAjustesScreen"_s);
    const est::Marco marco = est::marco(this, c_);
    QVBoxLayout* raiz = marco.raiz;
    QWidget* barra = marco.barra;
    QHBoxLayout* b = marco.fila;
    auto* titulo = new QLabel(u"Ajustes del ERP"_s, barra);
    titulo->setStyleSheet(u"font-size: 17px; font-weight: bold;"_s);
    b->addWidget(titulo, 1);
    recargar_ = est::botonBarra(barra, u"recargarAjustes"_s, u"Recargar configuración"_s, 0xE145);  // refresh-cw
    connect(recargar_, &QPushButton::clicked, this, [this] { cargarConfiguracion(); });
    b->addWidget(recargar_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* columna = new QWidget;
    columna->setObjectName(u"erpModuloCuerpo"_s);
    auto* v = new QVBoxLayout(columna);
    v->setContentsMargins(16, 8, 16, 24);
    v->setSpacing(16);

    // Security and PIN.
    QVBoxLayout* s1 = nullptr;
    v->addWidget(seccion(u"Seguridad y PIN de Consola"_s, u"Protección de datos financieros y nóminas"_s, 0xE1FF, &s1, columna));
    exigirPin_ = new QCheckBox(u"Exigir PIN de 6 dígitos"_s, columna);
    exigirPin_->setObjectName(u"exigirPin"_s);
    s1->addWidget(exigirPin_);
    s1->addWidget(nota(u"Solicita el PIN cada vez que un usuario ingrese a la Consola ERP desde el mostrador."_s, columna));
    connect(exigirPin_, &QCheckBox::clicked, this, [this](bool v) { cambiarExigirPin(v); });
    cajaPin_ = new QFrame(columna);
    cajaPin_->setObjectName(u"cajaPin"_s);
    auto* hp = new QHBoxLayout(cajaPin_);
    auto* textosPin = new QVBoxLayout;
    tituloPin_ = new QLabel(cajaPin_);
    tituloPin_->setObjectName(u"tituloPin"_s);
    tituloPin_->setStyleSheet(u"font-weight: bold;"_s);
    textoPin_ = nota(QString(), cajaPin_);
    textosPin->addWidget(tituloPin_);
    textosPin->addWidget(textoPin_);
    hp->addLayout(textosPin, 1);
    botonPin_ = new QPushButton(cajaPin_);
    botonPin_->setObjectName(u"botonPin"_s);
    botonPin_->setProperty("erpAccion", true);
    connect(botonPin_, &QPushButton::clicked, this, [this] { configurarPin(); });
    hp->addWidget(botonPin_);
    s1->addWidget(cajaPin_);

    // Accounting preferences.
    QVBoxLayout* s2 = nullptr;
    v->addWidget(seccion(u"Preferencias Contables"_s, u"Moneda base y centros de costo por defecto"_s, 0xE097, &s2, columna));
    s2->addWidget(rotulo(u"Moneda Principal"_s, columna));
    moneda_ = new QComboBox(columna);
    moneda_->setObjectName(u"monedaErp"_s);
    for (const Moneda& m : kMonedas) moneda_->addItem(m.nombre + u" ("_s + m.simbolo + u")"_s, m.codigo);
    connect(moneda_, &QComboBox::activated, this, [this](int i) { cambiarMoneda(i); });
    s2->addWidget(moneda_);
    s2->addWidget(rotulo(u"Cuenta / Centro de Costos Predeterminado"_s, columna));
    s2->addWidget(nota(u"Se preseleccionará automáticamente al registrar transacciones rápidas."_s, columna));
    grupo_ = new QComboBox(columna);
    grupo_->setObjectName(u"grupoErp"_s);
    connect(grupo_, &QComboBox::activated, this, [this](int i) { cambiarGrupo(i); });
    s2->addWidget(grupo_);

    // Pro-rata template.
    QVBoxLayout* s3 = nullptr;
    v->addWidget(seccion(u"Plantilla de Prorrateo Global"_s, u"Distribución porcentual por defecto para gastos compartidos"_s,
                         0xE132, &s3, columna));
    sinGrupos_ = nota(u"Aún no has creado Cuentas o Grupos de Negocio para configurar el prorrateo."_s, columna);
    s3->addWidget(sinGrupos_);
    plantilla_ = new QWidget(columna);
    auto* vp = new QVBoxLayout(plantilla_);
    vp->setContentsMargins(0, 0, 0, 0);
    auto* lineaSuma = new QHBoxLayout;
    suma_ = new QLabel(plantilla_);
    suma_->setObjectName(u"sumaPlantilla"_s);
    lineaSuma->addWidget(suma_, 1);
    equitativo_ = new QPushButton(u"Equitativo"_s, plantilla_);
    equitativo_->setObjectName(u"equitativo"_s);
    equitativo_->setProperty("erpTexto", true);
    connect(equitativo_, &QPushButton::clicked, this, [this] {
        const QString parte = partesIguales(static_cast<int>(orden_.size()));
        for (const QString& id : orden_) campos_.value(id)->setText(parte);
        renderPlantilla();
    });
    lineaSuma->addWidget(equitativo_);
    vp->addLayout(lineaSuma);
    filas_ = new QVBoxLayout;
    vp->addLayout(filas_);
    guardarPlantilla_ = new QPushButton(u"Guardar Plantilla de Prorrateo"_s, plantilla_);
    guardarPlantilla_->setObjectName(u"guardarPlantilla"_s);
    guardarPlantilla_->setProperty("erpAccion", true);
    connect(guardarPlantilla_, &QPushButton::clicked, this, [this] { guardarProrrateo(); });
    vp->addWidget(guardarPlantilla_);
    s3->addWidget(plantilla_);

    // Alerts and notifications.
    QVBoxLayout* s4 = nullptr;
    v->addWidget(seccion(u"Alertas y Notificaciones"_s, u"Anticipación de recordatorios y exportaciones"_s, 0xE059, &s4, columna));
    auto* filaDias = new QHBoxLayout;
    auto* textosDias = new QVBoxLayout;
    textosDias->addWidget(rotulo(u"Anticipación de vencimientos"_s, columna));
    textosDias->addWidget(nota(u"Días previos para alertar sobre pagos habituales o pendientes"_s, columna));
    filaDias->addLayout(textosDias, 1);
    diasBadge_ = new QLabel(columna);
    diasBadge_->setObjectName(u"diasBadge"_s);
    diasBadge_->setStyleSheet(AppPalette::hoja(u"color: @brightBlue; background: @brightBlue/15; border-radius: 8px; padding: 4px 10px; font-weight: bold;"_s));
    filaDias->addWidget(diasBadge_, 0, Qt::AlignTop);
    s4->addLayout(filaDias);
    dias_ = new QSlider(Qt::Horizontal, columna);
    dias_->setObjectName(u"diasAnticipacion"_s);
    dias_->setRange(1, 15);
    dias_->setSingleStep(1);
    dias_->setPageStep(1);
    connect(dias_, &QSlider::valueChanged, this, [this](int d) {
        if (!pintando_) cambiarDias(d);
    });
    s4->addWidget(dias_);
    notificaciones_ = new QCheckBox(u"Notificaciones en Terminal Local"_s, columna);
    notificaciones_->setObjectName(u"notificacionesLocales"_s);
    connect(notificaciones_, &QCheckBox::clicked, this, [this](bool v) { cambiarNotificaciones(v); });
    s4->addWidget(notificaciones_);
    s4->addWidget(nota(u"Muestra badges y alertas visuales en la consola de este dispositivo."_s, columna));

    v->addStretch(1);
    scroll->setWidget(est::columnaCentrada(columna, scroll));
    raiz->addWidget(scroll, 1);
    new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        cargarConfiguracion();
        co_return;
    });

    connect(&config_, &ErpConfiguracionProvider::changed, this, &ErpAjustesScreen::render);
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &ErpAjustesScreen::render);
    connect(&c_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this, [this] { consultarPin(); });
    render();
}

void ErpAjustesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (abierto_) return;
    abierto_ = true;
    QPointer<ErpAjustesScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->cargarConfiguracion();
        self->consultarPin();
    });
}

// With no settings held (a first load that failed) a change saves nothing: say so.
bool ErpAjustesScreen::hayAjustes() {
    if (config_.configuracion()) return true;
    FloatingMessages::warning(u"La configuración aún no se ha cargado. Recárgala e inténtalo de nuevo."_s);
    render();
    return false;
}

void ErpAjustesScreen::cargarConfiguracion() {
    if (config_.isLoading()) return;
    const auto& perfil = c_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) return;
    config_.cargarConfiguracion(*perfil->idNegocio);
}

// PINs are kept hashed on the server: whether the acting employee has one is asked there.
QCoro::Task<> ErpAjustesScreen::consultarPin() {
    const auto& perfil = c_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio) co_return;
    const auto& activo = c_.get<ActiveEmpleadoProvider>().empleadoActivo();
    const QString idEmpleado = activo ? activo->id : perfil->id;
    QPointer<ErpAjustesScreen> self(this);
    try {
        const bool tiene = co_await c_.get<PinErpRemoteDataSource>().tienePin(*perfil->idNegocio, idEmpleado);
        if (!self) co_return;
        tienePin_ = tiene;
    } catch (const std::exception&) {
        if (!self) co_return;
        tienePin_.reset();
    }
    render();
}

void ErpAjustesScreen::render() {
    pintando_ = true;
    const std::optional<ErpConfiguracion>& cfg = config_.configuracion();
    const ErpConfiguracion vista = cfg ? *cfg : ErpConfiguracion::porDefecto(QString());
    recargar_->setEnabled(!config_.isLoading());
    exigirPin_->setChecked(vista.exigirPinErp);

    const bool conPin = tienePin_.value_or(false);
    const QRgb color = conPin ? AppPalette::kEmerald500 : AppPalette::kAmber500;
    cajaPin_->setStyleSheet(u"QFrame#cajaPin { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
        AppTheme::css(AppTheme::withAlpha(color, 0.12)), AppTheme::css(AppTheme::withAlpha(color, 0.5))));
    tituloPin_->setText(conPin ? u"PIN Personal configurado"_s : u"PIN aún no establecido"_s);
    textoPin_->setText(conPin ? u"Tu sesión actual tiene un PIN de 6 dígitos activo."_s
                              : u"Establece un código numérico para asegurar tus operaciones."_s);
    botonPin_->setText(conPin ? u"Cambiar"_s : u"Crear PIN"_s);

    const int iMoneda = moneda_->findData(vista.monedaCodigo);
    moneda_->setCurrentIndex(iMoneda < 0 ? 0 : iMoneda);
    grupo_->clear();
    grupo_->addItem(u"Ninguno (Preguntar siempre al registrar)"_s, QString());
    for (const GrupoNegocio& g : c_.get<ErpProvider>().grupos()) grupo_->addItem(g.nombre, g.idGrupo);
    const int iGrupo = vista.idGrupoPredeterminado ? grupo_->findData(*vista.idGrupoPredeterminado) : 0;
    grupo_->setCurrentIndex(iGrupo < 0 ? 0 : iGrupo);

    // Fields are filled once; a group that appears later gets its own, filled the same way.
    const QList<GrupoNegocio>& grupos = c_.get<ErpProvider>().grupos();
    for (const GrupoNegocio& g : grupos) {
        if (campos_.contains(g.idGrupo)) continue;
        double pct = 0;
        for (const auto& [id, valor] : vista.prorrateoPredeterminado)
            if (id == g.idGrupo) pct = valor;
        auto* fila = new QHBoxLayout;
        auto* punto = new QLabel(u"●"_s, plantilla_);
        punto->setStyleSheet(u"color: %1;"_s.arg(ErpIconHelper::parseColor(g.color).name()));
        auto* nombre = new QLabel(g.nombre, plantilla_);
        nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* campo = new QLineEdit(pct > 0 ? unDecimal(pct) : u"0.0"_s, plantilla_);
        campo->setObjectName(u"plantilla_"_s + g.nombre);
        campo->setAlignment(Qt::AlignCenter);
        campo->setFixedWidth(90);
        connect(campo, &QLineEdit::textChanged, this, &ErpAjustesScreen::renderPlantilla);
        fila->addWidget(punto);
        fila->addWidget(nombre, 1);
        fila->addWidget(campo);
        fila->addWidget(new QLabel(u"%"_s, plantilla_));
        filas_->addLayout(fila);
        campos_.insert(g.idGrupo, campo);
    }
    orden_.clear();
    for (const GrupoNegocio& g : grupos) orden_ << g.idGrupo;
    sinGrupos_->setVisible(grupos.isEmpty());
    plantilla_->setVisible(!grupos.isEmpty());
    renderPlantilla();

    dias_->setValue(std::clamp(vista.diasAnticipacionRecordatorio, 1, 15));
    diasBadge_->setText(QString::number(vista.diasAnticipacionRecordatorio) +
                        (vista.diasAnticipacionRecordatorio == 1 ? u" día"_s : u" días"_s));
    notificaciones_->setChecked(vista.notificacionesLocales);
    pintando_ = false;
}

void ErpAjustesScreen::renderPlantilla() {
    QStringList textos;
    for (const QString& id : orden_)
        if (QLineEdit* c = campos_.value(id)) textos << c->text();
    const double suma = sumaPlantilla(textos);
    const bool valida = plantillaValida(suma);
    QRgb color = AppPalette::kRed500;
    if (valida) color = suma == 0 ? AppPalette::kSlate400 : AppPalette::kEmerald500;
    suma_->setText(u"Suma: "_s + unDecimal(suma) + u"%"_s + (valida ? QString() : u"  ⚠"_s));
    suma_->setToolTip(valida ? QString() : u"La suma de porcentajes debe ser exactamente 100%"_s);
    suma_->setStyleSheet(u"font-weight: bold; color: %1;"_s.arg(AppPalette::css(color)));
    guardarPlantilla_->setEnabled(valida);
}

QCoro::Task<> ErpAjustesScreen::cambiarExigirPin(bool valor) {
    if (!hayAjustes()) co_return;
    QPointer<ErpAjustesScreen> self(this);
    try {
        co_await config_.toggleExigirPin(valor);
        if (!self) co_return;
        FloatingMessages::success(valor ? u"PIN requerido al acceder al ERP"_s : u"Acceso directo al ERP habilitado"_s,
                                  FloatingMessages::kShortMs);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al actualizar: "_s + errorText(e));
    }
    if (self) render();
}

QCoro::Task<> ErpAjustesScreen::cambiarMoneda(int indice) {
    if (!hayAjustes()) co_return;
    if (indice < 0 || indice >= kMonedas.size()) co_return;
    const Moneda m = kMonedas[indice];
    QPointer<ErpAjustesScreen> self(this);
    try {
        co_await config_.actualizarMoneda(m.simbolo, m.codigo);
        if (self) FloatingMessages::success(u"Moneda actualizada a "_s + m.codigo, FloatingMessages::kShortMs);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al cambiar moneda: "_s + errorText(e));
    }
    if (self) render();
}

QCoro::Task<> ErpAjustesScreen::cambiarGrupo(int indice) {
    if (!hayAjustes()) co_return;
    const QString id = grupo_->itemData(indice).toString();
    QPointer<ErpAjustesScreen> self(this);
    try {
        co_await config_.actualizarGrupoPredeterminado(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
        if (self) FloatingMessages::success(u"Cuenta predeterminada actualizada."_s, FloatingMessages::kShortMs);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al actualizar cuenta: "_s + errorText(e));
    }
    if (self) render();
}

QCoro::Task<> ErpAjustesScreen::guardarProrrateo() {
    if (!hayAjustes()) co_return;
    QList<QPair<QString, double>> mapa;
    for (const QString& id : orden_) {
        const double v = est::leerNumero(campos_.value(id)->text()).value_or(0);
        if (v > 0) mapa.append({id, v});
    }
    QPointer<ErpAjustesScreen> self(this);
    guardarPlantilla_->setEnabled(false);
    try {
        co_await config_.actualizarProrrateo(mapa);
        if (self) FloatingMessages::success(u"Plantilla de prorrateo guardada correctamente."_s, FloatingMessages::kShortMs);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al guardar: "_s + errorText(e));
    }
    if (self) renderPlantilla();
}

QCoro::Task<> ErpAjustesScreen::cambiarDias(int valor) {
    if (!hayAjustes()) co_return;
    QPointer<ErpAjustesScreen> self(this);
    try {
        co_await config_.actualizarDiasAnticipacion(valor);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al actualizar: "_s + errorText(e));
    }
    if (self) render();
}

QCoro::Task<> ErpAjustesScreen::cambiarNotificaciones(bool valor) {
    if (!hayAjustes()) co_return;
    QPointer<ErpAjustesScreen> self(this);
    try {
        co_await config_.toggleNotificacionesLocales(valor);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al actualizar: "_s + errorText(e));
    }
    if (self) render();
}

QCoro::Task<> ErpAjustesScreen::configurarPin() {
    QPointer<ErpAjustesScreen> self(this);
    const bool guardado = co_await DialogoPinErp::solicitarConfiguracion(this, DialogoPinErp::serviciosDe(c_));
    if (!self || !guardado) co_return;
    FloatingMessages::success(u"PIN de Consola ERP actualizado con éxito."_s, FloatingMessages::kLongMs);
    co_await consultarPin();
}
