/*
 * Builds a white card with a turning arc and a message, centred on a translucent, frameless window
 * that paints its own dark veil. An endless animation starts in the constructor and feeds the arc
 * its angle. Close requests are ignored until terminar() sets the flag that closeEvent() reads,
 * stops the animation and ends the dialog as accepted. Whoever opens it must therefore reach
 * terminar() on failure as well as on success.
 */
#include "presentation/screens/pos/dialogo_progreso_pos.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_superficie.h"

namespace {

// A turning arc.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }
    void setAngle(int a) {
        angle_ = a;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(AppTheme::kPrimaryBlue), 3, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
        // minus sign makes the arc turn clockwise. At angle_ 90 the start is -1440 and the span
        // 4320, three quarters of a circle.
        p.drawArc(QRectF(2.5, 2.5, 17, 17), -angle_ * 16, 270 * 16);
    }

private:
    int angle_ = 0;
};

}  // namespace

DialogoProgresoPos::DialogoProgresoPos(const QString& mensaje, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialogoProgresoPos"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    auto* col = new QVBoxLayout(this);
    col->setAlignment(Qt::AlignCenter);
    tarjeta_ = new UiSuperficie(Qt::white, {}, AppTheme::kRadius, this);
    tarjeta_->setObjectName(QStringLiteral("progresoTarjeta"));
    auto* fila = new QHBoxLayout(tarjeta_);
    fila->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceL, AppTheme::kSpaceXl, AppTheme::kSpaceL);
    fila->setSpacing(AppTheme::kSpaceL);
    auto* spinner = new Spinner(tarjeta_);
    spinner_ = spinner;
    fila->addWidget(spinner);
    mensaje_ = new QLabel(mensaje, tarjeta_);
    mensaje_->setObjectName(QStringLiteral("progresoMensaje"));
    mensaje_->setFont(AppTheme::current().font(15, QFont::DemiBold));
    fila->addWidget(mensaje_);
    col->addWidget(tarjeta_, 0, Qt::AlignCenter);
    giro_ = new QVariantAnimation(this);
    giro_->setStartValue(0);
    giro_->setEndValue(360);
    giro_->setDuration(900);
    // -1 repeats until stop(); 0 and 360 draw the same arc, so the wrap does not show.
    giro_->setLoopCount(-1);
    connect(giro_, &QVariantAnimation::valueChanged, this, [spinner](const QVariant& v) { spinner->setAngle(v.toInt()); });
    giro_->start();
}

QString DialogoProgresoPos::mensaje() const { return mensaje_->text(); }

void DialogoProgresoPos::terminar() {
    // Set before done(), so a close event from here on is let through.
    terminado_ = true;
    giro_->stop();
    done(QDialog::Accepted);
}

// Takes the parent window's geometry before the dialog appears; without a parent it keeps its own.
void DialogoProgresoPos::showEvent(QShowEvent* event) {
    // Over the whole window it blocks.
    if (QWidget* w = parentWidget() ? parentWidget()->window() : nullptr) setGeometry(w->geometry());
    QDialog::showEvent(event);
}

void DialogoProgresoPos::keyPressEvent(QKeyEvent* event) {
    event->accept();  // Escape and Enter do nothing here
}

void DialogoProgresoPos::closeEvent(QCloseEvent* event) {
    if (!terminado_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DialogoProgresoPos::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 89));  // black at 35 %
}
