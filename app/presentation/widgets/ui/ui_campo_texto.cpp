/*
 * Stacks a label, a line edit and one shared line that shows either the error or the help. Both
 * texts are kept apart, and pintarLinea picks between them, so the help comes back once the error
 * is cleared.
 */
#include "presentation/widgets/ui/ui_campo_texto.h"
#include "core/theme/app_tokens.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

UiCampoTexto::UiCampoTexto(const QString& etiqueta, const QString& sugerencia, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceXs + 2);
    etiqueta_ = new QLabel(etiqueta, this);
    etiqueta_->setObjectName(QStringLiteral("campoEtiqueta"));
    UiEstilo::rol(etiqueta_, UiEstilo::Rol::label);
    // A hidden label takes no room in the column, so a field without one starts at the edit.
    etiqueta_->setVisible(!etiqueta.isEmpty());
    edit_ = new QLineEdit(this);
    edit_->setPlaceholderText(sugerencia);
    edit_->setMinimumHeight(AppTokens::kTouchMin);
    linea_ = new QLabel(this);
    linea_->setObjectName(QStringLiteral("campoError"));
    linea_->setWordWrap(true);
    linea_->hide();
    col->addWidget(etiqueta_);
    col->addWidget(edit_);
    col->addWidget(linea_);
    // textEdited reports the user's edits only, so setTexto does not emit textoCambiado.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Cleared before the signal goes out, so a listener that validates the text can set a new
        // error and have it stay.
        if (!error_.isEmpty()) setError(QString());
        emit textoCambiado(t);
    });
    connect(edit_, &QLineEdit::returnPressed, this, &UiCampoTexto::enviado);
}

QString UiCampoTexto::texto() const { return edit_->text().trimmed(); }

void UiCampoTexto::setTexto(const QString& texto) {
    edit_->setText(texto);
    // Blank text keeps the error: setting "  " does not answer a complaint about an empty field.
    if (!texto.trimmed().isEmpty() && !error_.isEmpty()) setError(QString());
}

void UiCampoTexto::setEtiqueta(const QString& etiqueta) {
    etiqueta_->setText(etiqueta);
    etiqueta_->setVisible(!etiqueta.isEmpty());
}

void UiCampoTexto::setAyuda(const QString& ayuda) {
    ayuda_ = ayuda;
    pintarLinea();
}

void UiCampoTexto::setError(const QString& error) {
    error_ = error;
    // An invalid QVariant removes a dynamic property rather than setting it to false.
    UiEstilo::propiedad(edit_, "error", error.isEmpty() ? QVariant() : QVariant(true));
    pintarLinea();
}

void UiCampoTexto::pintarLinea() {
    const bool hayError = !error_.isEmpty();
    linea_->setText(hayError ? error_ : ayuda_);
    UiEstilo::rol(linea_, hayError ? UiEstilo::Rol::error : UiEstilo::Rol::caption);
    linea_->setVisible(hayError || !ayuda_.isEmpty());
}
