/*
 * Runs a modal two-step dialog: the number is sent for an SMS, then the six-digit code links it to
 * the current user. The step, the busy flag and the error text are plain fields, and render()
 * turns them into widgets after each change. sendCode() stores the verification id that verify()
 * later hands to link(). Only link() sets the result, so any other way of closing answers nothing.
 * The user can close the dialog while a request is pending, hence the guarded self pointers.
 */
#include "presentation/screens/auth/phone_link_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "backendkit/backend_client.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_exception.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

PhoneLinkDialog::PhoneLinkDialog(IdentityAuth* identity, backendkit::BackendClient* client, QWidget* parent)
    : QDialog(parent), identity_(identity), client_(client) {
    setObjectName(u"phoneLinkDialog"_s);
    setModal(true);
    auto* v = new QVBoxLayout(this);
    titulo_ = AuthWidgets::titulo(QString(), this);
    v->addWidget(titulo_);
    pasos_ = new QStackedWidget(this);
    auto* p1 = new QWidget(pasos_);
    auto* h = new QHBoxLayout(p1);
    h->addWidget(new QLabel(u"+52 "_s, p1));
    numero_ = new QLineEdit(p1);
    numero_->setPlaceholderText(u"55 1234 5678"_s);
    // The pattern also matches empty text, so the field can be cleared while typing. Spaces cannot
    // be typed, although the placeholder shows them.
    numero_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), numero_));
    h->addWidget(numero_, 1);
    // Page 0 is the number and page 1, added below, is the code. render() selects them by index,
    // so this order matters.
    pasos_->addWidget(p1);
    auto* p2 = new QWidget(pasos_);
    auto* c = new QVBoxLayout(p2);
    enviado_ = AuthWidgets::texto(QString(), p2);
    c->addWidget(enviado_);
    codigo_ = new QLineEdit(p2);
    codigo_->setPlaceholderText(u"000000"_s);
    codigo_->setMaxLength(6);
    codigo_->setAlignment(Qt::AlignCenter);
    codigo_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), codigo_));
    QFont f = AppTheme::current().font(24, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    codigo_->setFont(f);
    c->addWidget(codigo_);
    pasos_->addWidget(p2);
    v->addWidget(pasos_);
    error_ = new QLabel(this);
    error_->setObjectName(u"errorVinculo"_s);
    error_->setWordWrap(true);
    UiEstilo::colorTexto(error_, AuthWidgets::color(AuthWidgets::Tono::error));
    v->addWidget(error_);
    auto* fila = new QHBoxLayout();
    cancelar_ = AuthWidgets::botonTexto(u"Cancelar"_s, this);
    accion_ = AuthWidgets::boton(QString(), AuthWidgets::Tono::primario, this);
    fila->addWidget(cancelar_);
    fila->addWidget(accion_);
    v->addLayout(fila);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // One button serves both steps; paso_ decides at the click which request it starts.
    connect(accion_, &QPushButton::clicked, this, [this] {
        if (paso_ == u"phone"_s) sendCode();
        else verify();
    });
    // Comes last because render() uses the widgets created above, whose pointers have no initial
    // value.
    render();
}

QCoro::Task<std::optional<QString>> PhoneLinkDialog::show(IdentityAuth* identity, backendkit::BackendClient* client,
                                                          QWidget* parent) {
    // Deleted only after its answer is read: one deleted on close would take the
    // queued resumption of this wait with it.
    QPointer<PhoneLinkDialog> dialog = new PhoneLinkDialog(identity, client, parent);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The parent may have destroyed the dialog during the wait; that is answered like a
    // cancellation.
    if (!dialog) co_return std::nullopt;
    const std::optional<QString> resultado = dialog->resultado();
    dialog->deleteLater();
    co_return resultado;
}

void PhoneLinkDialog::render() {
    const bool telefono = paso_ == u"phone"_s;
    titulo_->setText(telefono ? u"Vincular teléfono"_s : u"Ingresa el código"_s);
    pasos_->setCurrentIndex(telefono ? 0 : 1);
    // Filled in on both steps. During the first one the label sits on the hidden page, so an empty
    // or old number is not seen.
    enviado_->setText(u"Enviamos un SMS a "_s + telefono_);
    error_->setVisible(errorTexto_.has_value());
    error_->setText(errorTexto_.value_or(QString()));
    // While a request runs, both buttons are disabled and the action shows an ellipsis, so a
    // second click cannot send the request twice.
    accion_->setText(busy_ ? u"…"_s : (telefono ? u"Enviar código"_s : u"Verificar"_s));
    accion_->setEnabled(!busy_);
    cancelar_->setEnabled(!busy_);
    (telefono ? numero_ : codigo_)->setFocus();
}

QString PhoneLinkDialog::mensajeVinculo(const QString& code) {
    // Two platform codes share one message, since both mean that the number belongs to another
    // account. A code not listed here gets the general text at the end.
    if (code == u"credential-already-in-use"_s || code == u"account-exists-with-different-credential"_s)
        return u"Ese número ya pertenece a otra cuenta."_s;
    if (code == u"provider-already-linked"_s) return u"Ya tienes un teléfono vinculado."_s;
    if (code == u"invalid-verification-code"_s) return u"Código incorrecto."_s;
    return u"No se pudo vincular el teléfono."_s;
}

// Requests the SMS and moves to the code step only on success. After a failure the dialog stays on
// the number, with the error shown and the button enabled again for another try.
QCoro::Task<> PhoneLinkDialog::sendCode() {
    QPointer<PhoneLinkDialog> self(this);
    QString digitos = numero_->text();
    // Leaves digits alone, so the length test counts digits: "55 1234 5678" becomes "5512345678",
    // which is 10 and passes.
    digitos.remove(QRegularExpression(u"\\D"_s));
    if (digitos.size() < 10) {
        errorTexto_ = u"Ingresa 10 dígitos."_s;
        render();
        co_return;
    }
    busy_ = true;
    errorTexto_.reset();
    // Stored with its prefix, for example "+525512345678". The same string is sent to the
    // platform, shown in the second step, written to the profile and returned as the result.
    telefono_ = u"+52"_s + digitos;
    render();
    try {
        // Without an identity service the failure takes the same path as a platform error. Its
        // message is empty, so the general SMS text is shown.
        if (!identity_) throw IdentityException(u"no-app"_s, QString());
        const QString id = co_await identity_->verifyPhoneNumber(telefono_);
        // The dialog may have been deleted during the wait, so no member is touched before this
        // check.
        if (!self) co_return;
        // The id is kept before the step changes, because verify() needs it as soon as the code
        // page is usable.
        verificationId_ = id;
        paso_ = u"code"_s;
    } catch (const IdentityException& e) {
        if (!self) co_return;
        errorTexto_ = e.message.isEmpty() ? u"Error al enviar SMS."_s : e.message;
    } catch (const std::exception&) {
        if (!self) co_return;
        errorTexto_ = u"Error al enviar SMS."_s;
    }
    busy_ = false;
    render();
}

QCoro::Task<> PhoneLinkDialog::verify() {
    const QString code = codigo_->text().trimmed();
    if (code.size() < 6) {
        errorTexto_ = u"Ingresa los 6 dígitos."_s;
        render();
        co_return;
    }
    busy_ = true;
    errorTexto_.reset();
    render();
    // Nothing follows this wait: link() reports its own errors, and on success it closes the
    // dialog.
    co_await link(verificationId_, code);
}

// Both strings are taken by value, so the coroutine owns its copies across the waits even if the
// dialog and its fields are destroyed.
QCoro::Task<> PhoneLinkDialog::link(QString verificationId, QString code) {
    QPointer<PhoneLinkDialog> self(this);
    if (!identity_ || !identity_->currentUser()) {
        errorTexto_ = u"No hay sesión activa."_s;
        busy_ = false;
        render();
        co_return;
    }
    // Read before the wait, so the profile row updated later is that of the user for whom the link
    // was started.
    const QString uid = identity_->currentUser()->uid;
    try {
        co_await identity_->linkWithPhoneCredential(verificationId, code);
    } catch (const IdentityException& e) {
        if (!self) co_return;
        errorTexto_ = mensajeVinculo(e.code);
        busy_ = false;
        render();
        co_return;
    } catch (const std::exception&) {
        if (!self) co_return;
        errorTexto_ = u"No se pudo vincular el teléfono."_s;
        busy_ = false;
        render();
        co_return;
    }
    if (client_) {
        try {
            QJsonObject values;
            values.insert(u"telefono"_s, telefono_);
            co_await client_->from(u"profiles"_s).update(values).eq(u"id"_s, uid);
        } catch (...) {
        }
    }
    if (!self) co_return;
    // Set before accept(), because closing wakes show(), which then reads it.
    resultado_ = telefono_;
    accept();
}
