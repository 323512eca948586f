/*
 * Draws three demand levels as buttons under a title and a coloured badge, all following the level
 * stored in the business holder. A click does not check a button: it asks negocio_ to change the
 * level, and the holder's changed signal brings control back to render(), which updates
 * visibility, badge and buttons. A button whose checked state flips starts a fade that drives t_,
 * and paintEvent() blends the idle and selected colours by it. niveles() fixes the values, order
 * and texts of the buttons, while getDemandaBadge() maps a level to the badge on its own.
 */
#include "presentation/widgets/semaforo_demanda_widget.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

namespace {

// One line, cut with an ellipsis to the width it gets.
class TituloCortado : public QLabel {
public:
    // The Ignored width keeps a long title from setting the minimum width of the header; the whole
    // text stays readable in the tooltip.
    TituloCortado(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        QLabel::setText(text);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // Cuts from full_, not from the label's current text, so a title shortened at one width
        // grows back when the label gets wider.
        QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
    }

private:
    QString full_;
};

// Linear blend per channel, alpha included: t = 0 gives a, t = 1 gives b. With alphas 0.05 and
// 0.22, t = 0.5 gives 0.135.
QColor mezcla(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// A level: its label over its waiting time; the selection fades in and out.
class DemandaButton : public QAbstractButton {
public:
    DemandaButton(const SemaforoDemandaWidget::Nivel& nivel, QWidget* parent) : QAbstractButton(parent), nivel_(nivel) {
        setText(nivel.etiqueta);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(48);
        anim_ = new QVariantAnimation(this);
        anim_->setDuration(SemaforoDemandaWidget::kAnimacionMs);
        connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            t_ = v.toDouble();
            update();
        });
        connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            anim_->stop();
            // Starts from the blend now on screen, so a fade reversed midway, say at t_ = 0.4,
            // goes from 0.4 back to 0 without a jump.
            anim_->setStartValue(t_);
            anim_->setEndValue(on ? 1.0 : 0.0);
            anim_->start();
        });
    }
    const QString& valor() const { return nivel_.valor; }
    // Shows the selection at once (first paint).
    void fijar(bool on) {
        // Without the blocker a changed check would emit toggled and start the very fade this
        // method skips.
        QSignalBlocker b(this);
        setChecked(on);
        anim_->stop();
        t_ = on ? 1.0 : 0.0;
        update();
    }
    // The stored selection decides, not the click.
    void nextCheckState() override {}
    QSize sizeHint() const override { return {64, 48}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = QColor::fromRgba(nivel_.color);
        QColor tinte = color;
        tinte.setAlphaF(0.22);
        const QColor fondo = mezcla(QColor(255, 255, 255, 13), tinte, t_);
        const QColor borde = mezcla(QColor(255, 255, 255, 26), color, t_);
        p.setPen(QPen(borde, 1.2));
        p.setBrush(fondo);
        // The inset is half the 1.2 pen, which keeps the whole stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 10, 10);

        QFont f = font();
        f.setPixelSize(13);
        f.setBold(t_ > 0.5);
        p.setFont(f);
        p.setPen(mezcla(QColor(255, 255, 255, 166), QColor(Qt::white), t_));
        // Two stacked bands in the 48 px height: the label from 6 to 26, the waiting time from 26
        // to 42, which leaves 6 px below.
        const QRect arriba(0, 6, width(), 20);
        p.drawText(arriba, Qt::AlignCenter, nivel_.etiqueta);
        QFont g = font();
        g.setPixelSize(10);
        g.setBold(true);
        p.setFont(g);
        p.setPen(mezcla(QColor(255, 255, 255, 102), color, t_));
        p.drawText(QRect(0, 26, width(), 16), Qt::AlignCenter, nivel_.espera);
    }

private:
    SemaforoDemandaWidget::Nivel nivel_;
    QVariantAnimation* anim_;
    // Selection blend, 0 idle to 1 selected; the last animated value stays here between fades.
    double t_ = 0;
};

}  // namespace

const QList<SemaforoDemandaWidget::Nivel>& SemaforoDemandaWidget::niveles() {
    static const QList<Nivel> list{
        {QStringLiteral("baja"), QStringLiteral("Baja"), QStringLiteral("15-25 min"), kVerde},
        {QStringLiteral("media"), QStringLiteral("Media"), QStringLiteral("25-45 min"), kAmbar},
        {QStringLiteral("alta"), QStringLiteral("Alta"), QStringLiteral(">45 min"), kRojo},
    };
    return list;
}

// An empty or unknown level gets the BAJA badge although no button matches it, so the badge can
// read BAJA while seleccionado() is empty.
SemaforoDemandaWidget::Badge SemaforoDemandaWidget::getDemandaBadge(const QString& nivel) {
    if (nivel == QLatin1String("media")) return {QStringLiteral("MEDIA"), kAmbar};
    if (nivel == QLatin1String("alta")) return {QStringLiteral("ALTA"), kRojo};
    return {QStringLiteral("BAJA"), kVerde};
}

SemaforoDemandaWidget::SemaforoDemandaWidget(NegocioProvider& negocio, QWidget* parent)
    : QFrame(parent), negocio_(negocio) {
    setObjectName(QStringLiteral("SemaforoDemandaWidget"));
    // The translucent tile of the dark rail, painted by the surface it holds.
    auto* marco = new QVBoxLayout(this);
    marco->setContentsMargins(0, 0, 0, 0);
    auto* fondo = new UiSuperficie(QColor(255, 255, 255, 15), QColor(255, 255, 255, 20), 14, this);
    marco->addWidget(fondo);
    auto* col = new QVBoxLayout(fondo);
    col->setContentsMargins(11, 11, 11, 11);  // inside the 1-px border
    col->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* icono = new UiIcono(AppGlyphs::circleDot(), 13, this);
    icono->setColor(QColor::fromRgba(AppTheme::kBrightBlue));
    header->addWidget(icono);
    auto* titulo = new TituloCortado(QStringLiteral("DEMANDA ACTUAL (B2C)"), this);
    titulo->setObjectName(QStringLiteral("semaforoTitulo"));
    UiEstilo::colorTexto(titulo, QColor(255, 255, 255, 166));
    UiEstilo::fuente(titulo, 10, QFont::ExtraBold, 0.5);
    header->addWidget(titulo, 1);
    // The badge: a tinted pill of the level's colour around its text.
    auto* pastilla = new UiSuperficie({}, {}, 8, this);
    pastilla->setObjectName(QStringLiteral("semaforoPastilla"));
    auto* enPastilla = new QHBoxLayout(pastilla);
    enPastilla->setContentsMargins(8, 2, 8, 2);
    // The pill has to stay the direct parent of this label: render() finds it through
    // parentWidget() to recolour it.
    badge_ = new QLabel(pastilla);
    badge_->setObjectName(QStringLiteral("semaforoBadge"));
    badge_->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(badge_, 9, QFont::ExtraBold);
    enPastilla->addWidget(badge_);
    header->addWidget(pastilla);
    col->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (const Nivel& n : niveles()) {
        auto* b = new DemandaButton(n, this);
        b->setObjectName(QStringLiteral("semaforo_") + n.valor);
        const QString valor = n.valor;
        // The click leaves the checked state alone; the selection moves when the holder signals
        // changed and render() runs.
        connect(b, &QAbstractButton::clicked, this, [this, valor] {
            Haptics::light();
            // Shown at once by the holder; not awaited.
            (void)negocio_.cambiarDemandaActual(valor);
        });
        botones_.append(b);
        row->addWidget(b, 1);
    }
    col->addLayout(row);

    connect(&negocio_, &NegocioProvider::changed, this, &SemaforoDemandaWidget::render);
    render();
    // render() has just started a fade on the button of the stored level; this stops it and jumps
    // to the end, so the widget first appears with its selection complete.
    for (QAbstractButton* b : botones_) {
        auto* d = static_cast<DemandaButton*>(b);
        d->fijar(d->isChecked());
    }
}

// Without a business it hides the widget and goes on with an empty level, which unchecks every
// button and sets the badge to BAJA.
void SemaforoDemandaWidget::render() {
    const std::optional<Negocio>& n = negocio_.negocio();
    // A child follows its host; a loose one is never opened as a window here.
    if (!n) hide();
    else if (parentWidget()) show();
    const QString nivel = n ? n->demandaActual : QString();
    const Badge b = getDemandaBadge(nivel);
    badge_->setText(b.texto);
    QColor fondo = QColor::fromRgba(b.color);
    fondo.setAlphaF(0.2);
    if (auto* pastilla = qobject_cast<UiSuperficie*>(badge_->parentWidget()))
        pastilla->setColores(fondo, QColor::fromRgba(b.color));
    UiEstilo::colorTexto(badge_, QColor::fromRgba(b.color));
    // The buttons form no exclusive group; comparing each with the one level is what leaves at
    // most one checked. From media to alta two buttons fade and baja stays still.
    for (QAbstractButton* btn : botones_) {
        const bool on = static_cast<DemandaButton*>(btn)->valor() == nivel;
        if (btn->isChecked() != on) btn->setChecked(on);
    }
}

// Reads the buttons, so it gives the level of the last render().
QString SemaforoDemandaWidget::seleccionado() const {
    for (QAbstractButton* b : botones_)
        if (b->isChecked()) return static_cast<DemandaButton*>(b)->valor();
    return {};
}

QString SemaforoDemandaWidget::badgeText() const { return badge_->text(); }

// Null for a value outside niveles().
QAbstractButton* SemaforoDemandaWidget::boton(const QString& valor) const {
    for (QAbstractButton* b : botones_)
        if (static_cast<DemandaButton*>(b)->valor() == valor) return b;
    return nullptr;
}
