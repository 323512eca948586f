/*
 * Stacks three pages for a kitchen display: a message label, a spinner and a board handed in later
 * through setTablero. A caller first passes its source to mostrarEstado; on true it fills the
 * board and then calls mostrarTablero, so setTablero has to come before that.
 */
#include "presentation/screens/kds/kds_cuerpo.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/kds/kds_fuente.h"

using namespace Qt::StringLiterals;

KdsCuerpo::KdsCuerpo(int tamLetra, QString prefijoError, QWidget* parent)
    : QStackedWidget(parent), tamLetra_(tamLetra), prefijoError_(std::move(prefijoError)) {
    mensaje_ = new QLabel(this);
    mensaje_->setObjectName(u"kdsMensaje"_s);
    mensaje_->setAlignment(Qt::AlignCenter);
    mensaje_->setWordWrap(true);
    UiEstilo::fuente(mensaje_, tamLetra_);
    cargando_ = new QWidget(this);
    (new QVBoxLayout(cargando_))->addWidget(AuthWidgets::spinner(cargando_, 36), 0, Qt::AlignCenter);
    addWidget(mensaje_);
    addWidget(cargando_);
}

void KdsCuerpo::setTablero(QWidget* tablero) {
    tablero_ = tablero;
    addWidget(tablero_);
}

bool KdsCuerpo::mostrarEstado(const KdsFuente& fuente) {
    switch (fuente.estado()) {
    case KdsFuente::Estado::sinNegocio: mostrarMensaje(u"Cargando negocio…"_s, UiEstilo::Tono::muted); return false;
    case KdsFuente::Estado::cargando: setCurrentWidget(cargando_); return false;
    case KdsFuente::Estado::error: mostrarMensaje(prefijoError_ + fuente.error(), UiEstilo::Tono::danger); return false;
    case KdsFuente::Estado::lista: break;
    }
    // Only `lista` gets here, and the page in front has not been touched: a spinner or message
    // stays up until mostrarTablero is called.
    return true;
}

// The label keeps its last text while another page is in front, so the current page decides, not
// the text.
QString KdsCuerpo::textoMensaje() const { return currentWidget() == mensaje_ ? mensaje_->text() : QString(); }

void KdsCuerpo::mostrarMensaje(const QString& texto, UiEstilo::Tono tono) {
    mensaje_->setText(texto);
    UiEstilo::tono(mensaje_, tono);
    setCurrentWidget(mensaje_);
}
