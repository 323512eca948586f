/*
 * Runs a two-step bottom sheet that checks a screen's code against the realtime database, then
 * writes the link and the screen's configuration. A typed or scanned code goes through prevalidar,
 * which fills codigoValidado_ and so opens the second step; the elegir methods record the choices
 * and vincular writes them. Handlers change the state members and then call render, which derives
 * visibility, texts and enabled states from them. The two coroutines may outlive the sheet, so
 * after their last await they check a QPointer before touching a member.
 */
#include "presentation/screens/vinculaciones/vincular_monitor_sheet.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/identity/identity_exception.h"
#include "core/platform/identity/realtime_database.h"
#include "core/utils/clock.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/vinculaciones/escaner_codigo_vinculo.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/screens/vinculaciones/vinculo_widgets.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"

using namespace Qt::StringLiterals;

namespace {

// Checkable so that render can mark the chosen role. A click toggles the card first, but elegirRol
// then renders and sets both cards from rol_, so clicking the chosen card again leaves it checked.
UiTarjetaOpcion* tarjetaRol(const QString& titulo, const QString& texto, QWidget* parent) {
    auto* b = new UiTarjetaOpcion(titulo, texto, parent);
    b->setCheckable(true);
    b->setMinimumHeight(88);
    return b;
}

QPushButton* chip(const QString& texto, QWidget* parent) { return new UiChipFiltro(texto, parent); }

}  // namespace

// The key is the last path segment of the stored configuration, so each kitchen with its own id
// gets its own entry. "cocina" with id "e7" gives "cocina_e7"; "cocina" with no id or an empty one
// gives "cocina"; "clientes" ignores the id.
QString VincularMonitorSheet::claveMonitor(const QString& rol, const std::optional<QString>& idEmpleadoCocina) {
    if (rol == u"cocina"_s && idEmpleadoCocina && !idEmpleadoCocina->isEmpty()) return u"cocina_"_s + *idEmpleadoCocina;
    return rol;
}

// Copies the source pointers without owning them, so what they point to must outlive the sheet.
// The widgets have to exist before the closing llenarCocinas and render calls, which use them
// without null checks.
VincularMonitorSheet::VincularMonitorSheet(Fuentes fuentes, QWidget* parent) : BottomSheet(parent), fuentes_(fuentes) {
    const AppTheme& t = AppTheme::current();
    auto* col = VinculoWidgets::columna(this);

    auto* cab = new QHBoxLayout();
    auto* atras = new IconBtn(AppIcons::back(), u"Volver"_s, 40, this);
    atras->setObjectName(u"volverHub"_s);
    cab->addWidget(atras);
    auto* icono = new UiIcono(AppGlyphs::tv(), 24, this);
    icono->setColor(t.primary);
    cab->addWidget(icono, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout();
    auto* titulo = new QLabel(u"Vincular Monitor Web"_s, this);
    titulo->setFont(t.titleFont());
    titulo->setWordWrap(true);
    auto* linea = new QLabel(u"Sincroniza una pantalla para KDS o clientes"_s, this);
    linea->setWordWrap(true);
    UiEstilo::rol(linea, UiEstilo::Rol::muted);
    textos->addWidget(titulo);
    textos->addWidget(linea);
    cab->addLayout(textos, 1);
    col->addLayout(cab);
    // Closes with a result of its own, which show tells apart from the 1 of a finished link.
    connect(atras, &IconBtn::clicked, this, [this] { done(kVolver); });

    // First step: the code.
    paso1_ = new QWidget(this);
    auto* p1 = new QVBoxLayout(paso1_);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setSpacing(AppTheme::kSpaceM);
    escaner_ = new EscanerCodigoVinculo(true, paso1_);
    p1->addWidget(escaner_);
    entrada_ = new QWidget(paso1_);
    auto* e = new QVBoxLayout(entrada_);
    e->setContentsMargins(0, 0, 0, 0);
    e->setSpacing(AppTheme::kSpaceM);
    escanearBtn_ = VinculoWidgets::botonEscanear(entrada_);
    e->addWidget(escanearBtn_);
    e->addWidget(VinculoWidgets::separador(entrada_));
    codigo_ = VinculoWidgets::campoCodigo(entrada_);
    codigo_->setObjectName(u"codigoMonitor"_s);
    e->addWidget(codigo_);
    continuarBtn_ = new QPushButton(u"Continuar"_s, entrada_);
    e->addWidget(continuarBtn_);
    p1->addWidget(entrada_);
    connect(escanearBtn_, &QPushButton::clicked, this, &VincularMonitorSheet::escanear);
    connect(escaner_, &EscanerCodigoVinculo::cancelado, this, [this] {
        escaneando_ = false;
        render();
    });
    // The field receives the scanned text so that a refused code stays visible for correction. The
    // check gets the text as read, not the field's content, which is cut at six characters: a
    // seven-character scan is refused instead of being checked as its first six.
    connect(escaner_, &EscanerCodigoVinculo::leido, this, [this](const QString& leido) {
        escaneando_ = false;
        codigo_->setText(leido);
        render();
        prevalidar(leido);
    });
    // The returned task is dropped here. A QCoro task starts at once and runs on without being
    // held, and prevalidar reports through the sheet's state, so there is nothing to wait for.
    connect(continuarBtn_, &QPushButton::clicked, this, [this] { prevalidar(codigo_->text()); });
    connect(codigo_, &QLineEdit::returnPressed, this, [this] { prevalidar(codigo_->text()); });
    col->addWidget(paso1_);

    // Second step: role and options.
    paso2_ = new QWidget(this);
    auto* p2 = new QVBoxLayout(paso2_);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setSpacing(AppTheme::kSpaceM);
    p2->addWidget(new QLabel(u"Selecciona el rol de la pantalla:"_s, paso2_));
    auto* tarjetas = new QHBoxLayout();
    cocinaCard_ = tarjetaRol(u"Cocina (KDS)"_s, u"Muestra comandas preparadas y pendientes."_s, paso2_);
    clientesCard_ = tarjetaRol(u"Clientes (Folios)"_s, u"Muestra folios listos y en preparación."_s, paso2_);
    tarjetas->addWidget(cocinaCard_, 1);
    tarjetas->addWidget(clientesCard_, 1);
    p2->addLayout(tarjetas);
    connect(cocinaCard_, &QPushButton::clicked, this, [this] { elegirRol(u"cocina"_s); });
    connect(clientesCard_, &QPushButton::clicked, this, [this] { elegirRol(u"clientes"_s); });

    opcionesCocina_ = new QWidget(paso2_);
    auto* oc = new QVBoxLayout(opcionesCocina_);
    oc->setContentsMargins(0, 0, 0, 0);
    oc->addWidget(new QLabel(u"Área de cocina a mostrar en pantalla"_s, opcionesCocina_));
    cocina_ = new QComboBox(opcionesCocina_);
    cocina_->setObjectName(u"cocinaMonitor"_s);
    oc->addWidget(cocina_);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so the index
    // changes in render and llenarCocinas don't loop back into elegirCocina. The general row
    // carries an empty id, which becomes nullopt here.
    connect(cocina_, &QComboBox::activated, this, [this](int i) {
        const QString id = cocina_->itemData(i).toString();
        elegirCocina(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    p2->addWidget(opcionesCocina_);

    opcionesClientes_ = new QWidget(paso2_);
    auto* ocl = new QVBoxLayout(opcionesClientes_);
    ocl->setContentsMargins(0, 0, 0, 0);
    ocl->addWidget(new QLabel(u"Tema del monitor de Clientes"_s, opcionesClientes_));
    auto* chips = new QHBoxLayout();
    oscuroChip_ = chip(u"Oscuro"_s, opcionesClientes_);
    claroChip_ = chip(u"Claro"_s, opcionesClientes_);
    chips->addWidget(oscuroChip_);
    chips->addWidget(claroChip_);
    chips->addStretch(1);
    ocl->addLayout(chips);
    connect(oscuroChip_, &QPushButton::clicked, this, [this] { elegirTema(u"oscuro"_s); });
    connect(claroChip_, &QPushButton::clicked, this, [this] { elegirTema(u"claro"_s); });
    p2->addWidget(opcionesClientes_);

    // Created without text because render picks the label from the role and the linking state.
    auto* conIcono = new UiBoton(QString(), UiEstilo::Variante::primary, paso2_);
    conIcono->setIcono(AppGlyphs::link());
    vincularBtn_ = conIcono;
    vincularBtn_->setObjectName(u"vincularMonitor"_s);
    vincularBtn_->setMaximumWidth(400);
    p2->addWidget(vincularBtn_, 0, Qt::AlignHCenter);
    connect(vincularBtn_, &QPushButton::clicked, this, [this] { vincular(); });
    col->addWidget(paso2_);

    errorBox_ = VinculoWidgets::caja(UiEstilo::Tono::danger, this);
    exitoBox_ = VinculoWidgets::caja(UiEstilo::Tono::success, this);
    col->addWidget(errorBox_);
    col->addWidget(exitoBox_);
    col->addStretch(1);

    // The list may load or change while the sheet is open, so the combo is refilled on each
    // change. Without this source it keeps just its general row.
    if (fuentes_.empleados) connect(fuentes_.empleados, &EmpleadosProvider::changed, this, [this] { llenarCocinas(); });
    llenarCocinas();
    render();
}

// Rebuilds the combo from the employees with the cook role. The choice is found again by id, not
// by position, since rows can shift: if "e1" in row 1 disappears, "e2" moves from row 2 to row 1
// and stays selected. With no choice the general row 0 is selected.
void VincularMonitorSheet::llenarCocinas() {
    const QString actual = idEmpleadoCocina_.value_or(QString());
    cocina_->clear();
    cocina_->addItem(u"Todas las Cocinas (General / Empaque)"_s, QString());
    if (fuentes_.empleados)
        for (const Empleado& e : fuentes_.empleados->empleados())
            if (e.rol == UserRole::cocinero) cocina_->addItem(e.nombre, e.id);
    const int i = cocina_->findData(actual);
    cocina_->setCurrentIndex(i < 0 ? 0 : i);
}

// Can be called at any time after construction, as it reads state and starts no work. The second
// step shows once codigoValidado_ has a value, and no method clears that value, so the sheet
// doesn't return to the code step.
void VincularMonitorSheet::render() {
    const bool paso2 = codigoValidado_.has_value();
    paso1_->setVisible(!paso2);
    escaner_->setVisible(escaneando_);
    entrada_->setVisible(!escaneando_);
    continuarBtn_->setEnabled(!verificando_);
    continuarBtn_->setText(verificando_ ? u"Verificando…"_s : u"Continuar"_s);
    codigo_->setReadOnly(verificando_);
    paso2_->setVisible(paso2);
    // An empty optional compares unequal to any string, so before a role is chosen neither card is
    // checked and both option groups stay hidden.
    cocinaCard_->setChecked(rol_ == u"cocina"_s);
    clientesCard_->setChecked(rol_ == u"clientes"_s);
    // Locked during linking because vincular works on copies taken at its start; a later choice
    // would show on screen but not be written.
    for (QWidget* w : {static_cast<QWidget*>(cocinaCard_), static_cast<QWidget*>(clientesCard_),
                       static_cast<QWidget*>(cocina_), static_cast<QWidget*>(oscuroChip_),
                       static_cast<QWidget*>(claroChip_)})
        w->setEnabled(!vinculando_);
    opcionesCocina_->setVisible(rol_ == u"cocina"_s);
    const int elegida = cocina_->findData(idEmpleadoCocina_.value_or(QString()));
    cocina_->setCurrentIndex(elegida < 0 ? 0 : elegida);
    opcionesClientes_->setVisible(rol_ == u"clientes"_s);
    oscuroChip_->setChecked(tema_ == u"oscuro"_s);
    claroChip_->setChecked(tema_ == u"claro"_s);
    vincularBtn_->setVisible(rol_.has_value());
    // With no role this yields the clients text, which goes unseen because the button is hidden
    // until a role exists.
    const QString texto = rol_ == u"cocina"_s ? u"Vincular Monitor de Cocina"_s : u"Vincular Monitor de Clientes"_s;
    vincularBtn_->setText(vinculando_ ? u"Vinculando…"_s : texto);
    vincularBtn_->setEnabled(!vinculando_);
    errorBox_->setText(error());
    errorBox_->setVisible(error_.has_value());
    exitoBox_->setText(exito());
    exitoBox_->setVisible(exito_.has_value());
}

// The state changes only after the camera has started. Without one, the entry stays on screen and
// the user can still type the code.
void VincularMonitorSheet::escanear() {
    if (escaneando_) return;
    if (!escaner_->iniciar()) {
        FloatingMessages::error(u"Este equipo no tiene cámara para escanear"_s);
        return;
    }
    escaneando_ = true;
    render();
}

// Takes the code by value because the coroutine suspends, and a reference to the signal's argument
// or to a temporary could dangle by the time it resumes. A call during a running check returns at
// once.
QCoro::Task<> VincularMonitorSheet::prevalidar(QString codigo) {
    if (verificando_) co_return;
    // Whitespace goes before the length is counted: "123 456" passes as "123456", while "123 45"
    // leaves five characters and is refused without a database request.
    codigo.remove(QRegularExpression(u"\\s"_s));
    if (codigo.size() != 6) {
        error_ = u"El código debe tener 6 dígitos."_s;
        render();
        co_return;
    }
    // A missing profile or business gives an empty id, which doesn't block a pending code here but
    // does refuse one that is already linked.
    const std::optional<UserProfile> perfil = fuentes_.profile ? fuentes_.profile->profile() : std::nullopt;
    const QString idNegocio = perfil && perfil->idNegocio ? *perfil->idNegocio : QString();
    RealtimeDatabase* db = fuentes_.db;
    QPointer<VincularMonitorSheet> self(this);
    verificando_ = true;
    error_.reset();
    render();
    // The verdict is kept in a local, since the sheet may be destroyed while the read is pending;
    // members are written only after the self check.
    QString rechazo;
    try {
        if (!db) throw std::runtime_error("La plataforma de identidad no está disponible.");
        const DatabaseReference nodo = db->ref(u"vinculaciones_pantallas/"_s + codigo);
        const QVariant valor = co_await nodo.get();
        const QVariantMap registro = valor.toMap();
        const QString status = registro.value(u"status"_s).toString();
        const QVariant expira = registro.value(u"expira_en"_s);
        bool expiraValida = false;
        const double expiraMs = expira.toDouble(&expiraValida);
        // QVariant also converts text and booleans, so "1700" and true would both come out as
        // valid numbers. Excluding the two types leaves the expiry to values stored as numbers.
        if (expira.typeId() == QMetaType::QString || expira.typeId() == QMetaType::Bool) expiraValida = false;
        // The order matters: a linked record is judged by its business before the expiry is looked
        // at, so relinking an own screen works even when its code has run out.
        if (valor.isNull() || registro.isEmpty()) {
            rechazo = u"Ninguna pantalla muestra ese código. Revisa el código en la pantalla."_s;
        } else if (status == u"vinculado"_s) {
            // Relinking a screen of this business is allowed; another business's screen is not.
            if (idNegocio.isEmpty() || registro.value(u"id_negocio"_s).toString() != idNegocio)
                rechazo = u"Esa pantalla ya está vinculada a otro negocio."_s;
        } else if (status != u"pendiente"_s || !expiraValida) {
            // An unknown status or an expiry that isn't a number is reported like a code that
            // doesn't exist.
            rechazo = u"Ninguna pantalla muestra ese código. Revisa el código en la pantalla."_s;
        } else if (expiraMs <= static_cast<double>(Clock::nowMs())) {
            // The limit itself counts as expired: an expiry of 5000 is refused when the clock
            // reads 5000 and accepted at 4999.
            rechazo = u"El código expiró. Recarga la pantalla para obtener uno nuevo."_s;
        }
    } catch (const std::exception& e) {
        rechazo = u"No se pudo verificar el código: "_s + errorText(e);
    }
    if (!self) co_return;
    verificando_ = false;
    // Stores the code without whitespace, the same form that was looked up, because vincular
    // builds its path from it.
    if (rechazo.isEmpty()) codigoValidado_ = codigo;
    else error_ = rechazo;
    render();
}

// Choosing a role drops the kitchen choice, even when it is the same role again, so the kitchen
// options start from the general row.
void VincularMonitorSheet::elegirRol(const QString& rol) {
    if (vinculando_) return;
    rol_ = rol;
    idEmpleadoCocina_.reset();
    nombreEmpleadoCocina_.reset();
    cocina_->setCurrentIndex(0);
    render();
}

// Looks the id up in the current list instead of trusting the combo's data. Both fields are
// cleared first, so an unknown id or an employee who isn't a cook ends as no specific kitchen, and
// id and name are set together.
void VincularMonitorSheet::elegirCocina(const std::optional<QString>& idEmpleado) {
    if (vinculando_) return;
    idEmpleadoCocina_.reset();
    nombreEmpleadoCocina_.reset();
    if (idEmpleado && fuentes_.empleados)
        for (const Empleado& e : fuentes_.empleados->empleados())
            if (e.id == *idEmpleado && e.rol == UserRole::cocinero) {
                idEmpleadoCocina_ = e.id;
                nombreEmpleadoCocina_ = e.nombre;
            }
    render();
}

void VincularMonitorSheet::elegirTema(const QString& tema) {
    if (vinculando_) return;
    tema_ = tema;
    render();
}

// Needs a validated code and a role, and ignores a second call while one is running.
QCoro::Task<> VincularMonitorSheet::vincular() {
    if (!codigoValidado_ || !rol_ || vinculando_) co_return;
    QPointer<VincularMonitorSheet> self(this);
    vinculando_ = true;
    error_.reset();
    render();
    // The choices are copied before the first await, so the code after it doesn't read members of
    // a sheet that may be gone. The kitchen is passed on for the kitchen role alone.
    const QString codigo = *codigoValidado_;
    const QString rol = *rol_;
    const std::optional<QString> idCocina = rol == u"cocina"_s ? idEmpleadoCocina_ : std::nullopt;
    const std::optional<QString> nombreCocina = rol == u"cocina"_s ? nombreEmpleadoCocina_ : std::nullopt;
    const QString tema = tema_;
    RealtimeDatabase* db = fuentes_.db;
    QString fallo;
    bool enlaceEscrito = false;
    try {
        const std::optional<UserProfile> perfil = fuentes_.profile ? fuentes_.profile->profile() : std::nullopt;
        // Thrown inside the try so that a missing business ends in the same error path as a failed
        // write.
        if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty())
            throw std::runtime_error("No se encontró perfil o negocio activo.");
        if (!db) throw std::runtime_error("La plataforma de identidad no está disponible.");
        const QString idNegocio = *perfil->idNegocio;
        const std::optional<Negocio> negocio = fuentes_.negocio ? fuentes_.negocio->negocio() : std::nullopt;
        const QString nombre = negocio && !negocio->nombre.isEmpty() ? negocio->nombre : u"Mi Negocio"_s;
        const std::optional<QString> logo =
            negocio && negocio->urlLogo && !negocio->urlLogo->isEmpty() ? negocio->urlLogo : std::nullopt;

        // Two records come out of this: enlace, stored under the code, carries the status and the
        // business id, and config, stored under the business, carries the display settings. Name,
        // logo, theme and kitchen go into both.
        QVariantMap enlace{{u"status"_s, u"vinculado"_s},
                           {u"id_negocio"_s, idNegocio},
                           {u"nombre_negocio"_s, nombre},
                           {u"tipo_monitor"_s, rol}};
        QVariantMap config{{u"nombre_negocio"_s, nombre}};
        if (logo) {
            enlace.insert(u"url_logo"_s, *logo);
            config.insert(u"url_logo"_s, *logo);
        }
        if (rol == u"clientes"_s) {
            enlace.insert(u"tema"_s, tema);
            config.insert(u"tema"_s, tema);
        }
        if (idCocina) {
            for (QVariantMap* m : {&enlace, &config}) {
                m->insert(u"id_empleado_cocina"_s, *idCocina);
                m->insert(u"nombre_empleado_cocina"_s, nombreCocina.value_or(QString()));
            }
        }
        const DatabaseReference registro = db->ref(u"vinculaciones_pantallas/"_s + codigo);
        // The link is written first. If it is refused, the exception skips the rest and the
        // business's configuration stays untouched.
        co_await registro.set(enlace);
        // From here on a permission error concerns the configuration, not the code, so the handler
        // must not tell the user to get a new code.
        enlaceEscrito = true;
        const DatabaseReference nodo =
            db->ref(u"negocios/"_s + idNegocio + u"/monitores/"_s + claveMonitor(rol, idCocina));
        // Reads the existing configuration to carry its scale over: a stored 1.5 stays 1.5, and a
        // missing node or field gives 1.0. Text or a boolean throws before the configuration is
        // written, though the link already exists by then.
        const QVariant actual = co_await nodo.get();
        double escala = 1.0;
        if (actual.typeId() == QMetaType::QVariantMap && actual.toMap().contains(u"escala"_s)) {
            const QVariant e = actual.toMap().value(u"escala"_s);
            bool ok = false;
            escala = e.toDouble(&ok);
            if (!ok || e.typeId() == QMetaType::QString || e.typeId() == QMetaType::Bool)
                throw std::runtime_error("la escala guardada no es un número");
        }
        config.insert(u"escala"_s, escala);
        co_await nodo.set(config);
    } catch (const IdentityException& e) {
        // The realtime tree refuses a link once the code is no longer pending, expired or taken.
        fallo = e.code == u"permission-denied"_s && !enlaceEscrito
                    ? u"El código ya no está pendiente o expiró. Pide un código nuevo a la pantalla."_s
                    : errorText(e);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return;
    vinculando_ = false;
    // The validated code and the choices are kept on failure, so the user can press the button
    // again.
    if (!fallo.isEmpty()) {
        error_ = u"Error de vinculación: "_s + fallo;
        render();
        co_return;
    }
    exito_ = u"¡Monitor vinculado con éxito!"_s;
    render();
    // Leaves the success message up for a second before closing. The sheet is the timer's context
    // object, so if it is destroyed earlier the callback doesn't run.
    QTimer::singleShot(1000, this, [this] { done(1); });
}

// Checks the navigator before creating the sheet, so no sheet is left without an owner. Result 2
// gives true; a finished link closes with 1 and gives false, as does a missing navigator.
QCoro::Task<bool> VincularMonitorSheet::show(Fuentes fuentes) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return false;
    auto* sheet = new VincularMonitorSheet(fuentes);
    const int r = co_await nav->showSheet(sheet);
    co_return r == kVolver;
}
