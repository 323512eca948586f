/*
 * Switches the console's PIN requirement and shows whether the acting employee has a PIN. The two
 * facts come by different ways: the requirement is a held setting saved through guardar(), while
 * the PIN's existence is asked of the remote data source by consultarPin() and kept in tienePin_.
 * pintar() draws both and asks for nothing, so it can run at any time, even before the first
 * answer. The question is repeated when the active employee changes and after a PIN has been set.
 */
#include "presentation/screens/erp/ajustes/seccion_seguridad_pin.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "data/datasources/pin_erp_remote_data_source.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

SeccionSeguridadPin::SeccionSeguridadPin(AppContainer& c, QWidget* parent)
    : SeccionAjustes(c, u"Seguridad y PIN de Consola"_s, u"Protección de datos financieros y nóminas"_s, 0xE1FF, parent) {
    exigirPin_ = new QCheckBox(u"Exigir PIN de 6 dígitos"_s, this);
    exigirPin_->setObjectName(u"exigirPin"_s);
    cuerpo()->addWidget(exigirPin_);
    cuerpo()->addWidget(nota(u"Solicita el PIN cada vez que un usuario ingrese a la Consola ERP desde el mostrador."_s));
    // clicked is not emitted by setChecked(), so the redraw in pintar() does not save again.
    connect(exigirPin_, &QCheckBox::clicked, this, [this](bool valor) {
        guardar([this, valor] { return config_.toggleExigirPin(valor); },
                valor ? u"PIN requerido al acceder al ERP"_s : u"Acceso directo al ERP habilitado"_s,
                u"Error al actualizar: "_s);
    });

    cajaPin_ = new UiSuperficie({}, {}, AppTokens::kRadiusM, this);
    cajaPin_->setObjectName(u"cajaPin"_s);
    auto* fila = new QHBoxLayout(cajaPin_);
    auto* textos = new QVBoxLayout;
    tituloPin_ = new QLabel(cajaPin_);
    tituloPin_->setObjectName(u"tituloPin"_s);
    UiEstilo::fuente(tituloPin_, AppTokens::kTextBody, QFont::Bold);
    tituloPin_->setWordWrap(true);
    // Made by nota() as a child of the section; adding it to the box's layout below moves it under
    // cajaPin_.
    textoPin_ = nota(QString());
    textos->addWidget(tituloPin_);
    textos->addWidget(textoPin_);
    fila->addLayout(textos, 1);
    botonPin_ = new QPushButton(cajaPin_);
    botonPin_->setObjectName(u"botonPin"_s);
    connect(botonPin_, &QPushButton::clicked, this, [this] { configurarPin(); });
    fila->addWidget(botonPin_);
    cuerpo()->addWidget(cajaPin_);

    // tienePin_ belongs to one employee, so a change of the active one makes the answer on screen
    // out of date.
    connect(&c_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this, [this] { consultarPin(); });
    pintar();
    // A zero timer runs when control returns to the event loop, so the request does not start
    // inside the constructor. Having this as context cancels it if the section is destroyed first.
    QTimer::singleShot(0, this, [this] { consultarPin(); });  // once it is on screen
}

QCoro::Task<> SeccionSeguridadPin::consultarPin() {
    const auto& perfil = c_.get<ProfileProvider>().profile();
    // Without a profile or its business id there is nothing to ask with; tienePin_ and the card
    // stay as they were.
    if (!perfil || !perfil->idNegocio) co_return;
    const auto& activo = c_.get<ActiveEmpleadoProvider>().empleadoActivo();
    // With no active employee, the signed-in profile is the one whose PIN is asked about.
    const QString idEmpleado = activo ? activo->id : perfil->id;
    QPointer<SeccionSeguridadPin> self(this);
    try {
        const bool tiene = co_await c_.get<PinErpRemoteDataSource>().tienePin(*perfil->idNegocio, idEmpleado);
        // Checked before tienePin_ is written, because the section may have been destroyed during
        // the request.
        if (!self) co_return;
        tienePin_ = tiene;
    } catch (const std::exception&) {
        if (!self) co_return;
        // A failed request leaves the answer unknown instead of keeping one that may belong to
        // another employee; no message is shown.
        tienePin_.reset();
    }
    pintar();
}

void SeccionSeguridadPin::pintar() {
    exigirPin_->setChecked(vista().exigirPinErp);
    // Unknown is drawn like no PIN, so until an answer arrives the card is amber and offers to
    // create one.
    const bool conPin = tienePin_.value_or(false);
    const QRgb color = conPin ? AppPalette::kEmerald500 : AppPalette::kAmber500;
    cajaPin_->setColores(AppTheme::withAlpha(color, 0.12), AppTheme::withAlpha(color, 0.5));
    tituloPin_->setText(conPin ? u"PIN Personal configurado"_s : u"PIN aún no establecido"_s);
    textoPin_->setText(conPin ? u"Tu sesión actual tiene un PIN de 6 dígitos activo."_s
                              : u"Establece un código numérico para asegurar tus operaciones."_s);
    botonPin_->setText(conPin ? u"Cambiar"_s : u"Crear PIN"_s);
}

QCoro::Task<> SeccionSeguridadPin::configurarPin() {
    QPointer<SeccionSeguridadPin> self(this);
    const bool guardado = co_await DialogoPinErp::solicitarConfiguracion(this, DialogoPinErp::serviciosDe(c_));
    // A dialog closed without saving ends here, with neither message nor new request.
    if (!self || !guardado) co_return;
    FloatingMessages::success(u"PIN de Consola ERP actualizado con éxito."_s, FloatingMessages::kLongMs);
    // Asks the server again instead of assuming true, and consultarPin() then redraws the card.
    co_await consultarPin();
}
