/*
 * Draws one floating bar, either an icon with a text in the colour of its kind or a plain frame
 * around a caller's widget. The background colour decides the painting: the text constructor sets
 * it, while the content constructor leaves it invalid and the frame paints no bar of its own. A
 * press only emits dismissed(); hiding and deleting the bar is up to whoever listens.
 */
#include "presentation/widgets/floating_message.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

QColor FloatingMessage::colorOf(Kind kind) {
    switch (kind) {
    case Kind::success: return QColor::fromRgba(AppTheme::kSuccess);
    case Kind::warning: return QColor::fromRgba(AppTheme::kWarning);
    case Kind::error: return QColor::fromRgba(AppTheme::kDanger);
    case Kind::info: return QColor::fromRgba(AppTheme::kInfo);
    case Kind::custom: break;
    }
    // Reached by custom, which has no status colour.
    return QColor::fromRgba(AppTheme::kInk);
}

FloatingMessage::FloatingMessage(Kind kind, const QString& text, QWidget* parent)
    : QFrame(parent), kind_(kind), text_(text) {
    setObjectName(QStringLiteral("floatingMessage"));
    fondo_ = colorOf(kind);
    UiEstilo::elevar(this, 2);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceM);
    row->setSpacing(AppTheme::kSpaceM);
    QString symbol = AppGlyphs::info();
    if (kind == Kind::success) symbol = AppGlyphs::check();
    else if (kind == Kind::warning || kind == Kind::error) symbol = AppGlyphs::warning();
    auto* icon = new QLabel(this);
    // Rendered for the screen's pixel ratio so the icon stays sharp on high-density displays.
    icon->setPixmap(AppIcons::pixmap(symbol, Qt::white, 20, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("floatingMessageText"));
    label->setWordWrap(true);
    UiEstilo::colorTexto(label, Qt::white);
    UiEstilo::fuente(label, AppTokens::kTextBody);
    // The stretch gives the text all the width left by the icon, and long texts wrap inside it.
    row->addWidget(label, 1);
}

FloatingMessage::FloatingMessage(QWidget* content, QWidget* parent) : QFrame(parent), kind_(Kind::custom) {
    setObjectName(QStringLiteral("floatingMessage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    row->addWidget(content);
}

void FloatingMessage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!fondo_.isValid()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo_);
    p.drawRoundedRect(QRectF(rect()), AppTokens::kRadiusM, AppTokens::kRadiusM);
}

void FloatingMessage::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    // A press on a custom bar leaves it up, so touching the caller's content does not close it.
    if (kind_ != Kind::custom) emit dismissed();
}
