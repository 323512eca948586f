#include "presentation/screens/pos/modificador_opcion_tile.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/pos/mini_step_btn.h"
#include "presentation/utils/money_text.h"

namespace {

const QColor kAzul = QColor::fromRgba(0xFF1E40AF);
const QColor kRojo = QColor::fromRgba(0xFFEF4444);

// The radio mark or check box at the right of a row.
class Marca : public QWidget {
public:
    explicit Marca(QWidget* parent) : QWidget(parent) {
        setFixedSize(22, 22);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(bool radio, bool marcada) {
        radio_ = radio;
        marcada_ = marcada;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(marcada_ ? kAzul : QColor(0xCB, 0xD5, 0xE1), 2));
        if (radio_) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r);
            if (marcada_) {
                p.setPen(Qt::NoPen);
                p.setBrush(kAzul);
                p.drawEllipse(r.adjusted(4, 4, -4, -4));
            }
            return;
        }
        p.setBrush(marcada_ ? kAzul : QColor(Qt::white));
        p.drawRoundedRect(r, 5, 5);
        if (marcada_) {
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(6.5, 11.5), QPointF(9.5, 14.5), QPointF(15.5, 8)}));
        }
    }

private:
    bool radio_ = false;
    bool marcada_ = false;
};

QLabel* badge(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 1px 6px;"
                                    " font-size: 11px; font-weight: 700;")
                         .arg(AppTheme::css(AppTheme::withAlpha(color.rgba(), 0.12)), AppTheme::css(color)));
    return l;
}

}  // namespace

ModificadorOpcionTile::ModificadorOpcionTile(OpcionPersonalizacion opcion, Acciones acciones, QWidget* parent)
    : QFrame(parent), opcion_(std::move(opcion)), acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("opcion_") + opcion_.id);
    setCursor(opcion_.disponible ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumHeight(44);
    setStyleSheet(QStringLiteral("ModificadorOpcionTile { background: white; border: 1px solid #E2E8F0; border-radius: 12px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 10, 6);
    row->setSpacing(8);
    nombre_ = new QLabel(opcion_.nombre, this);
    nombre_->setWordWrap(true);
    row->addWidget(nombre_, 1);
    if (!opcion_.disponible) row->addWidget(badge(QStringLiteral("Agotado"), kRojo, this));
    if (opcion_.precioAdicional > 0)
        row->addWidget(badge(QStringLiteral("+") + MoneyText::pesos(opcion_.precioAdicional, 0), kAzul, this));

    stepper_ = new QWidget(this);
    auto* st = new QHBoxLayout(stepper_);
    st->setContentsMargins(0, 0, 0, 0);
    st->setSpacing(6);
    menos_ = new MiniStepBtn(QStringLiteral("-"), kAzul, stepper_);
    cuenta_ = new QLabel(QStringLiteral("0"), stepper_);
    cuenta_->setMinimumWidth(18);
    cuenta_->setAlignment(Qt::AlignCenter);
    cuenta_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    mas_ = new MiniStepBtn(QStringLiteral("+"), kAzul, stepper_);
    st->addWidget(menos_);
    st->addWidget(cuenta_);
    st->addWidget(mas_);
    row->addWidget(stepper_);
    marca_ = new Marca(this);
    row->addWidget(marca_);

    if (!opcion_.disponible) {
        auto* fx = new QGraphicsOpacityEffect(this);
        fx->setOpacity(0.45);
        setGraphicsEffect(fx);
        setEnabled(false);
    }
    setEstado({});
}

void ModificadorOpcionTile::setEstado(const Estado& e) {
    estado_ = e;
    const bool elegida = e.count > 0;
    nombre_->setStyleSheet(elegida ? QStringLiteral("color: %1; font-weight: 700; font-size: 14px;").arg(AppTheme::css(kAzul))
                                   : QStringLiteral("color: #1F2937; font-size: 14px;"));
    stepper_->setVisible(e.repite);
    marca_->setVisible(!e.repite);
    if (e.repite) {
        cuenta_->setText(QString::number(e.count));
        menos_->setEstado(elegida, e.count >= 1 ? acciones_.decrementar : std::function<void()>());
        mas_->setEstado(e.puedeAgregar, e.puedeAgregar ? acciones_.incrementar : std::function<void()>());
    } else {
        static_cast<Marca*>(marca_)->set(e.unicaObligatoria, elegida);
    }
}

void ModificadorOpcionTile::tap() {
    if (!opcion_.disponible) return;
    Haptics::light();
    if (!estado_.repite) {
        if (acciones_.toggle) acciones_.toggle();
    } else if (estado_.puedeAgregar && estado_.count == 0) {
        if (acciones_.incrementar) acciones_.incrementar();
    } else if (estado_.count > 0) {
        if (acciones_.decrementar) acciones_.decrementar();
    }
}

void ModificadorOpcionTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) event->accept();
    else QFrame::mousePressEvent(event);
}

void ModificadorOpcionTile::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}
