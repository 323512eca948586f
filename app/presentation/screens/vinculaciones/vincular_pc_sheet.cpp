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
#include "presentation/screens/vinculaciones/vinculo_widgets.h"

using namespace Qt::StringLiterals;

VincularPcSheet::VincularPcSheet(CloudFunctions* functions, QWidget* parent)
    : BottomSheet(parent), functions_(functions) {
    const AppTheme& t = AppTheme::current();
    auto* col = VinculoWidgets::columna(this);
    auto* titulo = new QLabel(u"Vincular Terminal PC"_s, this);
    titulo->setFont(t.titleFont());
    col->addWidget(titulo);
    auto* linea = new QLabel(u"Autoriza el inicio de sesión del POS de Windows"_s, this);
    linea->setStyleSheet(u"color: %1;"_s.arg(AppTheme::css(t.mutedText)));
    col->addWidget(linea);
    escanearBtn_ = VinculoWidgets::escanearSinCamara(this);
    col->addWidget(escanearBtn_);
    auto* sep = new QLabel(u"o ingresa el código"_s, this);
    sep->setAlignment(Qt::AlignCenter);
    sep->setStyleSheet(u"color: %1;"_s.arg(AppTheme::css(t.mutedText)));
    col->addWidget(sep);
    codigo_ = VinculoWidgets::campoCodigo(this);
    col->addWidget(codigo_);
    autorizarBtn_ = new QPushButton(u"Autorizar inicio"_s, this);
    col->addWidget(autorizarBtn_);
    errorBox_ = VinculoWidgets::caja(AppTheme::kDanger, this);
    exitoBox_ = VinculoWidgets::caja(AppTheme::kSuccess, this);
    col->addWidget(errorBox_);
    col->addWidget(exitoBox_);
    col->addStretch(1);
    connect(autorizarBtn_, &QPushButton::clicked, this, [this] { autorizar(codigo_->text()); });
    render();
}

QString VincularPcSheet::error() const { return error_; }
QString VincularPcSheet::exito() const { return exito_; }

void VincularPcSheet::render() {
    errorBox_->setText(error_);
    errorBox_->setVisible(!error_.isEmpty());
    exitoBox_->setText(exito_);
    exitoBox_->setVisible(!exito_.isEmpty());
    autorizarBtn_->setEnabled(!autorizando_);
    autorizarBtn_->setText(autorizando_ ? u"Autorizando…"_s : u"Autorizar inicio"_s);
}

QCoro::Task<> VincularPcSheet::autorizar(QString codigo) {
    if (autorizando_) co_return;
    QPointer<VincularPcSheet> self(this);
    autorizando_ = true;
    error_.clear();
    exito_.clear();
    render();
    const QString fallo = co_await autorizarSesionQr(functions_, codigo);
    if (!self) co_return;
    autorizando_ = false;
    if (!fallo.isEmpty()) {
        error_ = fallo;
        render();
        co_return;
    }
    exito_ = u"¡Terminal autorizada con éxito!"_s;
    render();
    QTimer::singleShot(1000, this, [this] { done(1); });
}

QCoro::Task<> VincularPcSheet::show(CloudFunctions* functions) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    co_await nav->showSheet(new VincularPcSheet(functions));
}
