/*
 * Builds the scrolled column of a form and keeps it centred as the window changes width. The
 * constructor creates the canvas and its layouts, the page adds its sections to columna(), and
 * terminar() then installs the canvas. From there each resize of the viewport goes through
 * centrar(), which turns spare width into side margins.
 */
#include "presentation/widgets/formulario_scroll_view.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

FormularioScrollView::FormularioScrollView(int anchoMaximo, QMargins margenes, int espaciado, QWidget* parent)
    : QScrollArea(parent), anchoMaximo_(anchoMaximo), margenes_(margenes) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lienzo_ = new QWidget(this);
    if (anchoMaximo_ > 0) {
        // The column sits in a margin that centrar() widens.
        centro_ = new QVBoxLayout(lienzo_);
        centro_->setContentsMargins(margenes_);
        cuerpo_ = new QWidget(lienzo_);
        columna_ = new QVBoxLayout(cuerpo_);
        columna_->setContentsMargins(0, 0, 0, 0);
        centro_->addWidget(cuerpo_);
    } else {
        // At full width the canvas is itself the body, and centro_ stays null, which is how
        // centrar() knows there is nothing to do.
        cuerpo_ = lienzo_;
        columna_ = new QVBoxLayout(lienzo_);
        columna_->setContentsMargins(margenes_);
    }
    columna_->setSpacing(espaciado);
}

void FormularioScrollView::terminar() { setWidget(lienzo_); }

bool FormularioScrollView::viewportEvent(QEvent* event) {
    // The margins change before the base class handles the resize, so it works with the new ones.
    if (event->type() == QEvent::Resize) centrar();
    return QScrollArea::viewportEvent(event);
}

void FormularioScrollView::centrar() {
    if (!centro_) return;
    // With a maximum of 600 and a left margin of 16, a viewport of 1000 gives 200 on each side;
    // one of 500 gives -50, so 16 is used. The left margin serves as the floor for both sides.
    const int lado = std::max(margenes_.left(), (viewport()->width() - anchoMaximo_) / 2);
    centro_->setContentsMargins(lado, margenes_.top(), lado, margenes_.bottom());
}

QLabel* FormularioScrollView::seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setProperty("role", u"overline"_s);
    return l;
}
