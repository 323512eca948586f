/*
 * Builds a modal dialog as a framed column of heading, content and foot, and fits its width to the
 * window it opens over. Callers fill the content layout and add actions, which first make the foot
 * appear. The foot's direction depends on the dialog's current width, so acomodarPie runs after
 * each event that can change it: an action added, a resize, a show. Closing goes through QDialog's
 * own reject and done.
 */
#include "presentation/widgets/ui/ui_marco_dialogo.h"
#include "core/theme/app_glyphs.h"

#include <QtGui/QScreen>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"

UiMarcoDialogo::UiMarcoDialogo(const QString& titulo, QWidget* parent, int anchoMaximo)
    : QDialog(parent), anchoMaximo_(anchoMaximo) {
    setModal(true);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    marco_ = new QFrame(this);
    marco_->setObjectName(QStringLiteral("dialogFrame"));
    marco_->setProperty("dialogFrame", true);
    exterior->addWidget(marco_);
    auto* col = new QVBoxLayout(marco_);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceL + 4, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceL);

    auto* cabeza = new QHBoxLayout();
    cabeza->setSpacing(AppTheme::kSpaceM);
    auto* textos = new QVBoxLayout();
    textos->setSpacing(AppTheme::kSpaceXs);
    titulo_ = new QLabel(titulo, marco_);
    titulo_->setObjectName(QStringLiteral("dialogTitle"));
    titulo_->setWordWrap(true);
    UiEstilo::rol(titulo_, UiEstilo::Rol::title);
    subtitulo_ = new QLabel(marco_);
    subtitulo_->setWordWrap(true);
    UiEstilo::rol(subtitulo_, UiEstilo::Rol::muted);
    subtitulo_->hide();
    textos->addWidget(titulo_);
    textos->addWidget(subtitulo_);
    cabeza->addLayout(textos, 1);
    cerrar_ = new IconBtn(AppGlyphs::close(), QStringLiteral("Cerrar"), 36, marco_);
    cerrar_->setObjectName(QStringLiteral("dialogClose"));
    connect(cerrar_, &QAbstractButton::clicked, this, &QDialog::reject);
    cabeza->addWidget(cerrar_, 0, Qt::AlignTop);
    col->addLayout(cabeza);

    contenido_ = new QVBoxLayout();
    contenido_->setSpacing(AppTheme::kSpaceM);
    col->addLayout(contenido_, 1);

    pie_ = new QWidget(marco_);
    pie_->setObjectName(QStringLiteral("dialogActions"));
    filaPie_ = new QBoxLayout(QBoxLayout::RightToLeft, pie_);
    filaPie_->setContentsMargins(0, AppTheme::kSpaceXs, 0, 0);
    filaPie_->setSpacing(AppTheme::kSpaceS);
    // This stretch must remain the last item: agregarAccion inserts before it and acomodarPie
    // looks for it there. In the right-to-left row it takes the free space on the left and holds
    // the buttons at the right.
    filaPie_->addStretch(1);
    pie_->hide();
    col->addWidget(pie_);
}

void UiMarcoDialogo::setTitulo(const QString& titulo) { titulo_->setText(titulo); }

void UiMarcoDialogo::setSubtitulo(const QString& subtitulo) {
    subtitulo_->setText(subtitulo);
    subtitulo_->setVisible(!subtitulo.isEmpty());
}

// Hides only the button; Escape still rejects the dialog through QDialog.
void UiMarcoDialogo::setCerrable(bool cerrable) { cerrar_->setVisible(cerrable); }

UiBoton* UiMarcoDialogo::agregarAccion(const QString& texto, UiEstilo::Variante variante, std::optional<int> resultado) {
    auto* b = new UiBoton(texto, variante, pie_);
    // Right to left: the first action added is the rightmost, the main one.
    filaPie_->insertWidget(filaPie_->count() - 1, b);
    // Without a result code the button closes nothing, and the caller connects it. The code is
    // copied into the lambda, because the parameter is gone by the time of the click.
    if (resultado) connect(b, &QPushButton::clicked, this, [this, r = *resultado] { done(r); });
    pie_->show();
    acomodarPie();
    return b;
}

void UiMarcoDialogo::acomodarPie() {
    // Narrow: the actions stacked, main one on top, each full width.
    const bool estrecho = width() < 440;
    // At 439 px the actions stack, at 440 they sit in a row. Both directions keep the item order,
    // so the first action is on top or rightmost. The spacer is adjusted along with it, as it
    // should push only in the row.
    filaPie_->setDirection(estrecho ? QBoxLayout::TopToBottom : QBoxLayout::RightToLeft);
    if (QLayoutItem* item = filaPie_->itemAt(filaPie_->count() - 1); item && item->spacerItem())
        item->spacerItem()->changeSize(estrecho ? 0 : 1, 0, estrecho ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                                       QSizePolicy::Fixed);
    // A layout doesn't notice changeSize on its spacer; without this it would keep using the
    // cached sizes.
    filaPie_->invalidate();
}

QSize UiMarcoDialogo::sizeHint() const {
    QSize s = QDialog::sizeHint();
    int tope = anchoMaximo_;
    if (const QWidget* w = parentWidget() ? parentWidget()->window() : nullptr; w && w->width() > 0)
        tope = qMin(tope, w->width() - 2 * AppTheme::kSpaceL);
    // With a limit of 520, a natural width of 300 gives 360 and one of 700 gives 520. If the
    // parent's window leaves only 300, the lower bound drops from 320 to 300 too, so that the
    // range stays valid. The height is the base hint's.
    s.setWidth(qBound(qMin(320, tope), qMax(s.width(), 360), tope));
    return s;
}

void UiMarcoDialogo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    acomodarPie();
}

void UiMarcoDialogo::showEvent(QShowEvent* event) {
    // Never wider than the window it opens over.
    if (const QWidget* w = parentWidget() ? parentWidget()->window() : nullptr; w && w->width() > 0) {
        // The parent's window may have changed since the dialog was built, so the limit is worked
        // out at each show. It doesn't go below 280 on account of a small window: one that leaves
        // 250 still gives 280.
        const int tope = qMin(anchoMaximo_, qMax(280, w->width() - 2 * AppTheme::kSpaceL));
        setMaximumWidth(tope);
        if (width() > tope) resize(tope, heightForWidth(tope) > 0 ? heightForWidth(tope) : height());
    }
    // The width may be unchanged here, with no resize event to arrange the foot.
    acomodarPie();
    QDialog::showEvent(event);
}
