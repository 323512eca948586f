/*
 * Takes a phone number, formats it while it is typed and announces the formatted text through
 * telefonoCambiado. The owner pushes state back with mostrar, which also switches the search
 * indicator. Setting the field from code does not emit textEdited, so mostrar does not announce a
 * change and the two directions cannot loop.
 */
#include "presentation/widgets/pos/selector_cliente/cliente_search_bar.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/pos/selector_cliente/telefono_input_formatter.h"

using namespace Qt::StringLiterals;

ClienteSearchBar::ClienteSearchBar(QWidget* parent) : QWidget(parent) {
    setObjectName(u"ClienteSearchBar"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    col->addWidget(IdentificarClientePiezas::etiqueta(u"Teléfono del cliente"_s, this));
    auto* fila = new QHBoxLayout;
    campo_ = IdentificarClientePiezas::campo(this, u"telefono"_s, u"10 dígitos"_s);
    campo_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    campo_->addAction(AppIcons::icon(AppGlyphs::phone(), QColor::fromRgba(AppTheme::kMuted), 18), QLineEdit::LeadingPosition);
    fila->addWidget(campo_, 1);
    limpiar_ = new QPushButton(AppIcons::close(), this);
    limpiar_->setObjectName(u"limpiarTelefono"_s);
    limpiar_->setProperty("variant", u"text"_s);
    limpiar_->setToolTip(u"Limpiar"_s);
    fila->addWidget(limpiar_);
    col->addLayout(fila);

    buscando_ = new QWidget(this);
    buscando_->setObjectName(u"BuscandoClienteIndicator"_s);
    auto* br = new QHBoxLayout(buscando_);
    br->setContentsMargins(0, 0, 0, 0);
    auto* aro = new QProgressBar(buscando_);
    // Equal minimum and maximum make the bar a busy indicator with no percentage, since the length
    // of a search is unknown.
    aro->setRange(0, 0);
    aro->setTextVisible(false);
    aro->setFixedSize(18, 6);
    br->addWidget(aro);
    auto* t = new QLabel(u"Buscando cliente…"_s, buscando_);
    t->setProperty("role", u"muted"_s);
    br->addWidget(t);
    br->addStretch(1);
    buscando_->hide();
    col->addWidget(buscando_);

    connect(campo_, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const auto v = TelefonoInputFormatter::formatEditUpdate({}, {texto, campo_->cursorPosition()});
        // The field is rewritten just when formatting altered the text. setText would send the
        // caret to the end, so the formatter's caret position is restored afterwards.
        if (v.texto != texto) {
            campo_->setText(v.texto);
            campo_->setCursorPosition(v.cursor);
        }
        limpiar_->setVisible(!v.texto.isEmpty());
        // Listeners receive the formatted text, the same as the field now shows, and not the raw
        // keystrokes.
        emit telefonoCambiado(v.texto);
    });
    connect(limpiar_, &QPushButton::clicked, this, [this] {
        campo_->clear();
        limpiar_->hide();
        // clear does not emit textEdited, so the empty number has to be announced here.
        emit telefonoCambiado(QString());
    });
    limpiar_->hide();
}

void ClienteSearchBar::mostrar(const QString& telefono, bool buscando) {
    if (campo_->text() != telefono) {
        // The given number is formatted before the second comparison: an unformatted number whose
        // formatted form is already in the field causes no rewrite. The caret passed in is the end
        // of the text, and the returned one is not used.
        const auto v = TelefonoInputFormatter::formatEditUpdate({}, {telefono, int(telefono.size())});
        if (campo_->text() != v.texto) campo_->setText(v.texto);
    }
    // Follows what the field holds after formatting, not the argument.
    limpiar_->setVisible(!campo_->text().isEmpty());
    buscando_->setVisible(buscando);
}
