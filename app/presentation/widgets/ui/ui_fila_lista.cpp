/*
 * Lays out a row from left to right as icon, texts, trailing text, trailing widget and chevron,
 * and turns a tap or a key press into clicked(). The two texts and the trailing label exist from
 * the start and hide while empty; the other pieces are added on demand. Each is inserted at a
 * position that keeps this order, whatever the order of the calls.
 */
#include "presentation/widgets/ui/ui_fila_lista.h"
#include "core/theme/app_glyphs.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

UiFilaLista::UiFilaLista(const QString& titulo, const QString& subtitulo, QWidget* parent) : QFrame(parent) {
    setProperty("listRow", true);
    // Reached with Tab but not by a click, so a tap doesn't move the keyboard focus to the row.
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(56);
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM - 2, AppTheme::kSpaceL, AppTheme::kSpaceM - 2);
    fila_->setSpacing(AppTheme::kSpaceM);
    auto* textos = new QVBoxLayout();
    textos->setSpacing(2);
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("filaTitulo"));
    titulo_->setWordWrap(true);
    UiEstilo::rol(titulo_, UiEstilo::Rol::body);
    subtitulo_ = new QLabel(subtitulo, this);
    subtitulo_->setObjectName(QStringLiteral("filaSubtitulo"));
    subtitulo_->setWordWrap(true);
    UiEstilo::rol(subtitulo_, UiEstilo::Rol::muted);
    subtitulo_->setVisible(!subtitulo.isEmpty());
    textos->addWidget(titulo_);
    textos->addWidget(subtitulo_);
    fila_->addLayout(textos, 1);
    final_ = new QLabel(this);
    final_->setObjectName(QStringLiteral("filaFinal"));
    UiEstilo::rol(final_, UiEstilo::Rol::money);
    final_->hide();
    fila_->addWidget(final_, 0, Qt::AlignVCenter);
}

void UiFilaLista::setTitulo(const QString& titulo) { titulo_->setText(titulo); }

void UiFilaLista::setSubtitulo(const QString& subtitulo) {
    subtitulo_->setText(subtitulo);
    subtitulo_->setVisible(!subtitulo.isEmpty());
}

void UiFilaLista::setIcono(const QString& simbolo, const QColor& color) {
    // The icon is created once and put before the texts; later calls only change its symbol and
    // colours. The disc is the same colour at 0.1 opacity, 36 px across behind a 20 px glyph.
    if (!icono_) {
        icono_ = new UiIcono(simbolo, 20, this);
        fila_->insertWidget(0, icono_, 0, Qt::AlignVCenter);
    }
    icono_->setSimbolo(simbolo);
    const QColor c = color.isValid() ? color : AppTheme::current().primary;
    icono_->setColor(c);
    icono_->setDisco(AppTheme::withAlpha(c.rgba(), 0.1), 36);
}

void UiFilaLista::setTextoFinal(const QString& texto) {
    final_->setText(texto);
    final_->setVisible(!texto.isEmpty());
}

void UiFilaLista::setFinal(QWidget* widget) {
    // The row owns the widget, and a new one replaces the old. deleteLater waits for the event
    // loop, so this can be called from a signal of the widget being replaced. Passing null just
    // empties the place.
    if (extra_) extra_->deleteLater();
    extra_ = widget;
    if (!widget) return;
    widget->setParent(this);
    // Placed relative to the trailing label because the indexes shift: with an icon the label is
    // item 2 and the widget goes to 3, without one they are 1 and 2. A chevron already there is
    // pushed one place right.
    fila_->insertWidget(fila_->indexOf(final_) + 1, widget, 0, Qt::AlignVCenter);
}

void UiFilaLista::setChevron(bool visible) {
    if (!chevron_) {
        chevron_ = new UiIcono(AppGlyphs::chevronRight(), 18, this);
        fila_->addWidget(chevron_, 0, Qt::AlignVCenter);
    }
    chevron_->setVisible(visible);
    setCursor(visible ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void UiFilaLista::setSeleccionada(bool seleccionada) { UiEstilo::propiedad(this, "selected", seleccionada ? QVariant(true) : QVariant()); }

// "listRow" always keeps a value, true or "plain", so the widget remains a list row for the style
// sheet in both looks.
void UiFilaLista::setPlana(bool plana) { UiEstilo::propiedad(this, "listRow", plana ? QVariant(QStringLiteral("plain")) : QVariant(true)); }

void UiFilaLista::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Counts only if the left button is released inside the row, so sliding off before letting go
    // cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void UiFilaLista::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    // Other keys go to the base class, which lets them travel on to the parent.
    QFrame::keyPressEvent(event);
}
