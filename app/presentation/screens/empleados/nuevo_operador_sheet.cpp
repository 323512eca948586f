#include "presentation/screens/empleados/nuevo_operador_sheet.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "backendkit/backend_client.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

// Each word starts with a capital, as the operator types.
QString capitalizar(const QString& t) {
    QString out = t;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i].isLetter() && (i == 0 || out[i - 1].isSpace())) out[i] = out[i].toUpper();
    return out;
}

QLabel* etiqueta(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(AppPalette::hoja(u"color:@gray600;font-size:12px;font-weight:700;"_s));
    return l;
}

}  // namespace

NuevoOperadorSheet::NuevoOperadorSheet(backendkit::BackendClient& client, QString idFlotilla, QWidget* parent)
    : QWidget(parent), client_(client), idFlotilla_(std::move(idFlotilla)) {
    setObjectName(u"nuevoOperadorSheet"_s);
    setStyleSheet(AppPalette::hoja(u"QLineEdit{background:@slate50;border:1px solid @slate200;border-radius:10px;"
                                   "padding:0 10px;font-size:15px;color:@gray900;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 4, 20, 20);
    col->setSpacing(8);
    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(u"Nuevo Operador de Flotilla"_s, this);
    titulo->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:18px;font-weight:800;"_s));
    auto* cerrar = new QPushButton(AppIcons::close(), this);
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setFixedSize(36, 36);
    cerrar->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@slate100;color:@gray700;border:none;"
                                           "border-radius:18px;font-size:16px;font-weight:800;}"_s));
    connect(cerrar, &QPushButton::clicked, this, [this] {
        if (!ocupado_) emit this->cerrar();
    });
    cabecera->addWidget(titulo, 1);
    cabecera->addWidget(cerrar);
    col->addLayout(cabecera);
    col->addWidget(etiqueta(u"Nombre del Operador"_s, this));
    nombre_ = new QLineEdit(this);
    nombre_->setObjectName(u"nombreOperador"_s);
    nombre_->setMinimumHeight(44);
    connect(nombre_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int cursor = nombre_->cursorPosition();
        nombre_->setText(capitalizar(t));
        nombre_->setCursorPosition(cursor);
    });
    col->addWidget(nombre_);
    col->addWidget(etiqueta(u"PIN de Acceso (6 dígitos)"_s, this));
    pin_ = new QLineEdit(this);
    pin_->setObjectName(u"pinOperador"_s);
    pin_->setMinimumHeight(44);
    pin_->setEchoMode(QLineEdit::Password);
    pin_->setInputMethodHints(Qt::ImhDigitsOnly);
    pin_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), pin_));
    col->addWidget(pin_);
    col->addSpacing(6);
    crear_ = new BotonConProgreso(u"Crear Operador"_s, this);
    crear_->setObjectName(u"crearOperador"_s);
    crear_->setMinimumHeight(48);
    connect(crear_, &QPushButton::clicked, this, [this] { crear(); });
    col->addWidget(crear_);
    col->addStretch(1);
}

QCoro::Task<bool> NuevoOperadorSheet::crear() {
    if (ocupado_) co_return false;
    const QString nombre = nombre_->text().trimmed();
    const QString pin = pin_->text().trimmed();
    static const QRegularExpression seis(u"^\\d{6}$"_s);
    if (nombre.isEmpty() || !seis.match(pin).hasMatch()) {
        FloatingMessages::error(u"Ingresa el nombre del operador y un PIN de 6 dígitos."_s, FloatingMessages::kLongMs);
        co_return false;
    }
    if (idFlotilla_.isEmpty()) co_return false;
    QPointer<NuevoOperadorSheet> vivo(this);
    ocupado_ = true;
    crear_->setOcupado(true, u"Crear Operador"_s);
    const QJsonObject fila{{u"id_flotilla"_s, idFlotilla_},
                           {u"nombre"_s, nombre},
                           {u"pin_acceso"_s, pin},
                           {u"token_qr"_s, u"op_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {u"activo"_s, true}};
    QString fallo;
    try {
        // Written without reading back: the row's PIN column is not readable.
        co_await client_.from(u"operadores_flotilla"_s).insert(fila);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!vivo) co_return fallo.isEmpty();
    ocupado_ = false;
    crear_->setOcupado(false, u"Crear Operador"_s);
    if (!fallo.isEmpty()) {
        FloatingMessages::error(u"Error al crear operador: "_s + fallo);
        co_return false;
    }
    emit creado(nombre);
    co_return true;
}
