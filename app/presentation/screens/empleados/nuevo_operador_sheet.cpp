/*
 * Collects a name and a PIN and inserts them as an active operator of one fleet. The name is
 * capitalised while typing and the PIN field limits its input, but the full check happens in
 * crear() just before sending. A busy flag spans the insert and blocks both a second send and the
 * close button. The sheet does not close itself: it signals the new name or the wish to close, and
 * leaves the rest to its owner.
 */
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
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

// Each word starts with a capital, as the operator types.
QString capitalizar(const QString& t) {
    // Only first letters are raised and the others stay as typed: "ana lópez" becomes "Ana López".
    // Each character is replaced by exactly one, so the length, and with it any cursor position,
    // stays valid.
    QString out = t;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i].isLetter() && (i == 0 || out[i - 1].isSpace())) out[i] = out[i].toUpper();
    return out;
}

QLabel* etiqueta(const QString& t, QWidget* parent) {
    return new UiTexto(t, UiEstilo::Rol::label, parent);
}

}  // namespace

NuevoOperadorSheet::NuevoOperadorSheet(backendkit::BackendClient& client, QString idFlotilla, QWidget* parent)
    : QWidget(parent), client_(client), idFlotilla_(std::move(idFlotilla)) {
    setObjectName(u"nuevoOperadorSheet"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 4, 20, 20);
    col->setSpacing(8);
    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(u"Nuevo Operador de Flotilla"_s, this);
    titulo->setWordWrap(true);
    UiEstilo::fuente(titulo, AppTokens::kTextTitle, QFont::ExtraBold);
    auto* cerrar = new UiBotonRedondo(AppGlyphs::close(), u"Cerrar"_s, 36, this);
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, [this] {
        // The local button hides the signal of the same name, so this-> is needed to reach the
        // signal.
        if (!ocupado_) emit this->cerrar();
    });
    cabecera->addWidget(titulo, 1);
    cabecera->addWidget(cerrar);
    col->addLayout(cabecera);
    col->addWidget(etiqueta(u"Nombre del Operador"_s, this));
    nombre_ = new QLineEdit(this);
    nombre_->setObjectName(u"nombreOperador"_s);
    nombre_->setMinimumHeight(44);
    // textEdited fires for user edits only, so the setText below does not trigger this handler
    // again.
    connect(nombre_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end; without saving and restoring it, typing in the
        // middle of a name would jump.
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
    // Accepts 0 to 6 digits so that a PIN can be typed step by step; a short one such as "123" is
    // turned down later by crear().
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
    // The PIN stays text throughout, so leading zeros count: "001234" is a valid six-digit PIN.
    if (nombre.isEmpty() || !seis.match(pin).hasMatch()) {
        FloatingMessages::error(u"Ingresa el nombre del operador y un PIN de 6 dígitos."_s, FloatingMessages::kLongMs);
        co_return false;
    }
    // Nothing is sent without a fleet id to put in the row.
    if (idFlotilla_.isEmpty()) co_return false;
    QPointer<NuevoOperadorSheet> vivo(this);
    // Set before the insert suspends, so a second tap meanwhile returns at the first check.
    ocupado_ = true;
    crear_->setOcupado(true, u"Crear Operador"_s);
    // The QR token is new on every call: "op_" plus a 36-character UUID, 39 characters in all.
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
    // If the sheet was destroyed during the insert, only the local error text may be used; it is
    // empty when the insert succeeded.
    if (!vivo) co_return fallo.isEmpty();
    ocupado_ = false;
    crear_->setOcupado(false, u"Crear Operador"_s);
    // On failure both fields keep their text, so the user can try again without retyping.
    if (!fallo.isEmpty()) {
        FloatingMessages::error(u"Error al crear operador: "_s + fallo);
        co_return false;
    }
    emit creado(nombre);
    co_return true;
}
