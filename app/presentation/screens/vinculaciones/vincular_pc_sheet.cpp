/*
 * Takes a link code from the keyboard or the camera, has autorizarSesionQr authorise it and shows
 * the outcome. Both inputs end in autorizar, which sets the busy flag and the messages and calls
 * render before and after the request. The widgets follow those members, so a state change needs a
 * render call to become visible.
 */
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/vinculaciones/autorizar_sesion_qr.h"
#include "presentation/screens/vinculaciones/escaner_codigo_vinculo.h"
#include "presentation/screens/vinculaciones/vinculo_widgets.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"

using namespace Qt::StringLiterals;

// Keeps the functions pointer without owning it. The widgets are created before the final render,
// which uses them unchecked.
VincularPcSheet::VincularPcSheet(CloudFunctions* functions, QWidget* parent)
    : BottomSheet(parent), functions_(functions) {
    const AppTheme& t = AppTheme::current();
    auto* col = VinculoWidgets::columna(this);
    auto* titulo = new QLabel(u"Vincular Terminal PC"_s, this);
    titulo->setFont(t.titleFont());
    col->addWidget(titulo);
    auto* linea = new QLabel(u"Autoriza el inicio de sesión del POS de Windows"_s, this);
    linea->setWordWrap(true);
    UiEstilo::rol(linea, UiEstilo::Rol::muted);
    col->addWidget(linea);
    // Scanning replaces the entry; it ends when a code is read or the sheet closes.
    escaner_ = new EscanerCodigoVinculo(false, this);
    col->addWidget(escaner_);
    entrada_ = new QWidget(this);
    auto* e = new QVBoxLayout(entrada_);
    e->setContentsMargins(0, 0, 0, 0);
    e->setSpacing(AppTheme::kSpaceM);
    escanearBtn_ = VinculoWidgets::botonEscanear(entrada_);
    e->addWidget(escanearBtn_);
    e->addWidget(VinculoWidgets::separador(entrada_));
    codigo_ = VinculoWidgets::campoCodigo(entrada_);
    e->addWidget(codigo_);
    autorizarBtn_ = new QPushButton(u"Autorizar inicio"_s, entrada_);
    autorizarBtn_->setObjectName(u"botonAutorizar"_s);
    e->addWidget(autorizarBtn_);
    col->addWidget(entrada_);
    connect(escanearBtn_, &QPushButton::clicked, this, &VincularPcSheet::escanear);
    // Scanning ends before the request starts, so the entry is back on screen with the code in it
    // while the authorisation runs.
    connect(escaner_, &EscanerCodigoVinculo::leido, this, [this](const QString& leido) {
        escaneando_ = false;
        codigo_->setText(leido);
        render();
        autorizar(leido);
    });
    errorBox_ = VinculoWidgets::caja(UiEstilo::Tono::danger, this);
    exitoBox_ = VinculoWidgets::caja(UiEstilo::Tono::success, this);
    col->addWidget(errorBox_);
    col->addWidget(exitoBox_);
    col->addStretch(1);
    connect(autorizarBtn_, &QPushButton::clicked, this, [this] { autorizar(codigo_->text()); });
    render();
}

// Refuses to start during an authorisation, because a code read then would be dropped by the guard
// in autorizar.
void VincularPcSheet::escanear() {
    if (autorizando_ || escaneando_) return;
    if (!escaner_->iniciar()) {
        FloatingMessages::error(u"Este equipo no tiene cámara para escanear"_s);
        return;
    }
    escaneando_ = true;
    render();
}

QString VincularPcSheet::error() const { return error_; }
QString VincularPcSheet::exito() const { return exito_; }

void VincularPcSheet::render() {
    escaner_->setVisible(escaneando_);
    entrada_->setVisible(!escaneando_);
    errorBox_->setText(error_);
    errorBox_->setVisible(!error_.isEmpty());
    exitoBox_->setText(exito_);
    exitoBox_->setVisible(!exito_.isEmpty());
    autorizarBtn_->setEnabled(!autorizando_);
    autorizarBtn_->setText(autorizando_ ? u"Autorizando…"_s : u"Autorizar inicio"_s);
}

// The code is taken by value so that it survives the suspension. Old messages are cleared first,
// so a retry doesn't show the last result beside the busy label.
QCoro::Task<> VincularPcSheet::autorizar(QString codigo) {
    if (autorizando_) co_return;
    QPointer<VincularPcSheet> self(this);
    autorizando_ = true;
    error_.clear();
    exito_.clear();
    render();
    // The outcome comes back as text: an empty string counts as success and anything else is shown
    // as the error.
    const QString fallo = co_await autorizarSesionQr(functions_, codigo);
    // The user may have closed the sheet during the request; no member may be touched after that.
    if (!self) co_return;
    autorizando_ = false;
    if (!fallo.isEmpty()) {
        error_ = fallo;
        render();
        co_return;
    }
    exito_ = u"¡Terminal autorizada con éxito!"_s;
    render();
    // Closes after a second so the message can be read. With the sheet as context, an earlier
    // destruction cancels the callback.
    QTimer::singleShot(1000, this, [this] { done(1); });
}

// Finishes when the sheet closes and passes no result on; without a navigator it returns before
// creating anything.
QCoro::Task<> VincularPcSheet::show(CloudFunctions* functions) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    co_await nav->showSheet(new VincularPcSheet(functions));
}
