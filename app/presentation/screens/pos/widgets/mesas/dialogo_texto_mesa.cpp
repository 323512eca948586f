/*
 * Builds a modal dialog from a Config, top to bottom: title, optional label, text field, optional
 * widget of the caller's and a button row. pedir creates it over the context's window, waits for
 * the Navigator to show it and turns the outcome into the trimmed text or none. The constructor
 * and keyPressEvent both read cancelable, one to leave out the dismissing button, the other to
 * drop Escape.
 */
#include "presentation/screens/pos/widgets/mesas/dialogo_texto_mesa.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

DialogoTextoMesa::DialogoTextoMesa(Config config, QWidget* extra, QWidget* parent)
    : QDialog(parent), config_(std::move(config)) {
    setObjectName(u"DialogoTextoMesa"_s);
    setWindowTitle(config_.titulo);
    setModal(true);
    setMinimumWidth(320);
    setMaximumWidth(config_.anchoMaximo);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(10);
    auto* t = new QLabel(config_.titulo, this);
    t->setObjectName(u"titulo"_s);
    t->setProperty("role", u"title"_s);
    col->addWidget(t);
    if (!config_.etiqueta.isEmpty()) {
        auto* l = new QLabel(config_.etiqueta, this);
        l->setProperty("role", u"muted"_s);
        col->addWidget(l);
    }
    campo_ = new QLineEdit(config_.inicial, this);
    campo_->setObjectName(u"campoNombre"_s);
    campo_->setPlaceholderText(config_.sugerencia);
    col->addWidget(campo_);
    if (extra) {
        // Reparenting hands the caller's widget to the dialog, which then deletes it with its
        // other children.
        extra->setParent(this);
        col->addWidget(extra);
    }
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    if (config_.cancelable) {
        auto* no = new QPushButton(u"Cancelar"_s, this);
        no->setObjectName(u"cancelar"_s);
        no->setProperty("variant", u"text"_s);
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        fila->addWidget(no);
    }
    auto* si = new QPushButton(config_.confirmar, this);
    si->setObjectName(u"confirmar"_s);
    si->setDefault(true);
    // The check uses the trimmed text, so a field holding only spaces leaves the dialog open.
    connect(si, &QPushButton::clicked, this, [this] {
        if (!texto().isEmpty()) accept();
    });
    connect(campo_, &QLineEdit::returnPressed, si, &QPushButton::click);
    fila->addWidget(si);
    col->addLayout(fila);
    campo_->setFocus();
}

QString DialogoTextoMesa::texto() const { return campo_->text().trimmed(); }

// QDialog rejects itself on Escape, so the key is swallowed before the base class sees it; other
// keys pass through.
void DialogoTextoMesa::keyPressEvent(QKeyEvent* event) {
    if (!config_.cancelable && event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

QCoro::Task<std::optional<QString>> DialogoTextoMesa::pedir(QWidget* context, Config config, QWidget* extra) {
    auto* dialogo = new DialogoTextoMesa(std::move(config), extra, context ? context->window() : nullptr);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    if (r != QDialog::Accepted) co_return std::nullopt;
    co_return dialogo->texto();
}
