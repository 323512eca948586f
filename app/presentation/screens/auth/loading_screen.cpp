/*
 * Shows a logo, a spinner and a line of text that a repeating timer replaces. The timer starts in
 * the constructor and runs as long as the widget exists, whether or not the work being waited for
 * has moved on. Each tick advances an index, sets the text and plays a short animation on the same
 * label and opacity effect.
 */
#include "presentation/screens/auth/loading_screen.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/ui/ui_estilo.h"

const QStringList& LoadingScreen::mensajes() {
    static const QStringList m{QStringLiteral("Cargando perfil..."), QStringLiteral("Cargando catálogo y productos..."),
                               QStringLiteral("Cargando caja..."), QStringLiteral("Sincronizando datos..."),
                               QStringLiteral("Cargando servicios..."), QStringLiteral("Cargando módulos...")};
    return m;
}

LoadingScreen::LoadingScreen(QWidget* parent)
    : QWidget(parent), mensaje_(new QLabel(this)), timer_(new QTimer(this)), opacidad_(new QGraphicsOpacityEffect(this)) {
    setObjectName(QStringLiteral("loadingScreen"));
    AuthWidgets::pagina(this);
    auto* outer = new QVBoxLayout(this);
    auto* column = new QWidget(this);
    column->setMaximumWidth(380);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(24);
    v->addWidget(AuthWidgets::logo(80, column), 0, Qt::AlignHCenter);
    v->addWidget(AuthWidgets::spinner(column), 0, Qt::AlignHCenter);
    mensaje_->setObjectName(QStringLiteral("mensajeCarga"));
    mensaje_->setAlignment(Qt::AlignCenter);
    UiEstilo::colorTexto(mensaje_, AppTheme::current().mutedText);
    mensaje_->setText(mensajes().first());
    mensaje_->setGraphicsEffect(opacidad_);
    // Twice the natural height leaves room for the top margin used by the animation, so the column
    // does not jump at each change.
    mensaje_->setMinimumHeight(mensaje_->sizeHint().height() * 2);
    v->addWidget(mensaje_);
    outer->addStretch(1);
    AuthWidgets::columnaCentrada(outer, column);
    outer->addStretch(1);
    timer_->setInterval(kIntervaloMs);
    connect(timer_, &QTimer::timeout, this, &LoadingScreen::siguiente);
    timer_->start();
}

QString LoadingScreen::mensajeActual() const { return mensaje_->text(); }

void LoadingScreen::siguiente() {
    // The index wraps around: with six messages, 5 is followed by 0.
    indice_ = (indice_ + 1) % mensajes().size();
    mensaje_->setText(mensajes().at(indice_));
    // The new text fades in while rising from 15 % of its height below.
    auto* group = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(opacidad_, "opacity", group);
    fade->setDuration(350);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    auto* rise = new QVariantAnimation(group);
    rise->setDuration(350);
    // The text is centred vertically, so a top margin moves it by only half its size; hence the
    // margin starts at twice the distance. A font height of 24 gives d = 3, a starting margin of 6
    // and a text 3 pixels low. The minimum of 1 keeps some movement with tiny fonts.
    const int d = qMax(1, int(mensaje_->fontMetrics().height() * 0.15));
    rise->setStartValue(2 * d);
    rise->setEndValue(0);
    rise->setEasingCurve(QEasingCurve::OutCubic);
    connect(rise, &QVariantAnimation::valueChanged, mensaje_,
            [this](const QVariant& v) { mensaje_->setContentsMargins(0, v.toInt(), 0, 0); });
    group->addAnimation(fade);
    group->addAnimation(rise);
    // The group frees itself and its two animations when it ends. At 350 ms it is over well before
    // the next 1400 ms tick.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
