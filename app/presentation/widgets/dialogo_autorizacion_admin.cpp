#include "presentation/widgets/dialogo_autorizacion_admin.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_theme.h"
#include "data/repositories/ventas_repository_impl.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"

using namespace Qt::StringLiterals;

DialogoAutorizacionAdmin::DialogoAutorizacionAdmin(AppContainer& container, QString tipo, QString titulo, double monto,
                                                   OpcionesAutorizacion opciones, QWidget* parent)
    : QDialog(parent),
      container_(container),
      tipo_(std::move(tipo)),
      titulo_(std::move(titulo)),
      monto_(monto),
      opciones_(std::move(opciones)) {
    setObjectName(u"DialogoAutorizacionAdmin"_s);
    setWindowTitle(u"Autorización requerida"_s);
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(10);
    auto* titulo_l = new QLabel(titulo_, this);
    titulo_l->setProperty("role", u"title"_s);
    titulo_l->setWordWrap(true);
    col->addWidget(titulo_l);
    auto* monto_l = new QLabel(u"Monto: $"_s + QString::number(monto_, 'f', 2), this);
    monto_l->setStyleSheet(u"font-size: 16px; font-weight: bold; color: %1;"_s.arg(QColor::fromRgba(AppTheme::kDanger).name()));
    col->addWidget(monto_l);
    if (opciones_.folio && !opciones_.folio->isEmpty()) col->addWidget(new QLabel(u"Folio: "_s + *opciones_.folio, this));
    if (!opciones_.itemsEliminados.isEmpty()) {
        auto* items = new QLabel(u"Productos a eliminar:\n• "_s + opciones_.itemsEliminados.join(u"\n• "_s), this);
        items->setWordWrap(true);
        col->addWidget(items);
    }
    motivo_ = new QLineEdit(this);
    motivo_->setObjectName(u"motivo"_s);
    motivo_->setPlaceholderText(u"Describe el motivo de la cancelación o egreso..."_s);
    motivo_->setText(opciones_.motivoInicial.value_or(QString()));
    col->addWidget(motivo_);
    pin_ = new QLineEdit(this);
    pin_->setObjectName(u"pin"_s);
    pin_->setEchoMode(QLineEdit::Password);
    pin_->setMaxLength(6);
    pin_->setPlaceholderText(u"PIN de 6 dígitos"_s);
    pin_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), pin_));
    pin_->setAlignment(Qt::AlignCenter);
    pin_->setStyleSheet(u"font-size: 20px; letter-spacing: 6px;"_s);
    col->addWidget(pin_);
    error_ = new QLabel(this);
    error_->setObjectName(u"errorPin"_s);
    error_->setWordWrap(true);
    error_->setStyleSheet(u"color: %1;"_s.arg(QColor::fromRgba(AppTheme::kDanger).name()));
    error_->hide();
    col->addWidget(error_);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    cancelar_ = new QPushButton(u"Cancelar"_s, this);
    cancelar_->setProperty("variant", u"text"_s);
    cancelar_->setAutoDefault(false);
    autorizar_ = new QPushButton(u"Autorizar"_s, this);
    autorizar_->setAutoDefault(false);
    fila->addWidget(cancelar_);
    fila->addWidget(autorizar_);
    col->addLayout(fila);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(autorizar_, &QPushButton::clicked, this, [this] { (void)autorizar(); });
    pin_->setFocus();
}

QString DialogoAutorizacionAdmin::textoError() const { return error_->isHidden() ? QString() : error_->text(); }

void DialogoAutorizacionAdmin::mostrarError(const QString& texto) {
    error_->setText(texto);
    error_->show();
}

void DialogoAutorizacionAdmin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // only its buttons end it
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        (void)autorizar();
        return;
    }
    QDialog::keyPressEvent(event);
}

QCoro::Task<> DialogoAutorizacionAdmin::autorizar() {
    if (verificando_) co_return;
    const QString pin = pin_->text().trimmed();
    static const QRegularExpression kSeis(u"^\\d{6}$"_s);
    if (!kSeis.match(pin).hasMatch()) {
        mostrarError(u"Ingresa tu PIN de 6 dígitos."_s);
        co_return;
    }
    const ProfileProvider& profile = container_.get<ProfileProvider>();
    const std::optional<Empleado> activo = container_.get<ActiveEmpleadoProvider>().empleadoActivo();
    std::optional<QString> negocio = profile.idNegocioActivo();
    if (!negocio && profile.profile()) negocio = profile.profile()->idNegocio;
    const std::optional<QString> idPropio = activo ? std::optional<QString>(activo->id) : std::nullopt;
    auto& ventas = static_cast<VentasRepositoryImpl&>(container_.get<VentasRepository>());

    QPointer<DialogoAutorizacionAdmin> self(this);
    verificando_ = true;
    autorizar_->setEnabled(false);
    autorizar_->setText(u"Verificando..."_s);
    error_->hide();
    std::optional<VentasRepositoryImpl::AutorizadorConfirmado> autorizador;
    QString fallo;
    try {
        const QString idNegocio = negocio.value_or(QString());
        autorizador = co_await ventas.confirmarPinAutorizador(idNegocio, pin, idPropio);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return;
    verificando_ = false;
    autorizar_->setEnabled(true);
    autorizar_->setText(u"Autorizar"_s);
    if (!fallo.isEmpty()) {
        mostrarError(u"Error de validación: "_s + fallo);
        co_return;
    }
    if (!autorizador) {
        pin_->clear();
        mostrarError(u"PIN incorrecto. Ingresa tu PIN de 6 dígitos."_s);
        co_return;
    }
    ResultadoAutorizacion r;
    const bool propio = idPropio && autorizador->id == *idPropio;
    r.nombreAutorizador = propio && !activo->nombre.isEmpty() ? activo->nombre : autorizador->nombre;
    r.idAutorizador = autorizador->id;
    r.idAutorizacion = autorizador->idAutorizacion;
    const QString motivo = motivo_->text().trimmed();
    r.motivo = !motivo.isEmpty() ? motivo
               : opciones_.motivoInicial && !opciones_.motivoInicial->isEmpty() ? *opciones_.motivoInicial
                                                                                 : u"Sin motivo especificado"_s;
    resultado_ = r;

    // Informs the business's administrators; never waited for.
    if (negocio) {
        const QString idSolicitante = activo ? activo->id : profile.profile() ? profile.profile()->id : QString();
        const QString nombreSolicitante = activo ? activo->nombre
                                          : profile.profile() ? profile.profile()->nombre
                                                              : u"Cajero"_s;
        (void)ventas.emitirAlertaAdminInformativa(idSolicitante, nombreSolicitante, *negocio, r.motivo, tipo_, monto_,
                                                  titulo_, opciones_.folio);
    }
    accept();
}

QCoro::Task<std::optional<ResultadoAutorizacion>> DialogoAutorizacionAdmin::mostrar(AppContainer& container,
                                                                                    QWidget* context, QString tipo,
                                                                                    QString titulo, double monto,
                                                                                    OpcionesAutorizacion opciones) {
    auto* dialogo = new DialogoAutorizacionAdmin(container, std::move(tipo), std::move(titulo), monto,
                                                 std::move(opciones), context ? context->window() : nullptr);
    QPointer<DialogoAutorizacionAdmin> guard(dialogo);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(dialogo);
    if (codigo != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->resultado();
}
