/*
 * Lays out, paints and hit-tests the slots from one set of geometry: a slot's row and column
 * follow from its index, and painting, clicks and the hover cursor all rely on the same
 * rectangles. A press remembers the slot under it, and the release must land on that slot before
 * the signal goes out. The chosen slot is set at construction, so a click does not move the
 * highlight by itself.
 */
#include "presentation/screens/cart/rejilla_horarios.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <array>
#include <cstdint>
#include <utility>

#include "presentation/screens/cart/chip_agenda.h"

namespace {

constexpr int kSeparacion = 6;

// Left edge and width of each column in `ancho`: equal shares as a grid layout
// of equally stretched columns hands them out, the rounding carried along.
template <int N>
std::array<std::pair<int, int>, N> columnas(int ancho) {
    std::array<std::pair<int, int>, N> out{};
    const std::int64_t espacio = std::int64_t(qMax(0, ancho - (N - 1) * kSeparacion)) * 256;
    std::int64_t acumulado = 0;
    int x = 0;
    for (int c = 0; c < N; ++c) {
        // Works in 1/256 pixel and carries the rounding error on, so the widths add up to the
        // space. With 4 columns in 361 there are 343 to share, 85.75 each: the widths come out 86,
        // 86, 85, 86 and the last column ends at 361.
        acumulado += espacio / N;
        const int w = int(acumulado % 256 < 128 ? acumulado / 256 : acumulado / 256 + 1);
        acumulado -= std::int64_t(w) * 256;
        out[c] = {x, w};
        x += w + kSeparacion;
    }
    return out;
}

}  // namespace

RejillaHorarios::RejillaHorarios(QStringList horarios, std::optional<QString> elegido, QWidget* parent)
    : QWidget(parent), horarios_(std::move(horarios)), elegido_(std::move(elegido)) {
    setObjectName(QStringLiteral("agendarHorarios"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
    setAltoChip(alto_);
}

void RejillaHorarios::setAltoChip(int alto) {
    alto_ = alto;
    // Rounds up to whole rows: 9 slots take 3 rows, 102 high with chips of 30. No slots give
    // height 0.
    const int filas = (int(horarios_.size()) + kColumnas - 1) / kColumnas;
    setFixedHeight(filas > 0 ? filas * alto_ + (filas - 1) * kSeparacion : 0);
    update();
}

QRect RejillaHorarios::caja(int i) const {
    if (i < 0 || i >= horarios_.size()) return {};
    const auto cols = columnas<kColumnas>(width());
    const auto [x, w] = cols[i % kColumnas];
    return {x, (i / kColumnas) * (alto_ + kSeparacion), w, alto_};
}

int RejillaHorarios::indiceEn(const QPoint& punto) const {
    if (punto.y() < 0 || punto.x() < 0) return -1;
    // The row includes the gap below it, so `caja` has the last word: with chips of 30, y = 33
    // falls in row 0 but in no chip.
    const int fila = punto.y() / (alto_ + kSeparacion);
    for (int c = 0; c < kColumnas; ++c) {
        const int i = fila * kColumnas + c;
        if (i < horarios_.size() && caja(i).contains(punto)) return i;
    }
    return -1;
}

void RejillaHorarios::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect zona = event->rect();
    const int paso = alto_ + kSeparacion;
    // Only the rows the exposed area touches: with a step of 36, y from 40 to 80 paints slots 4 to
    // 11.
    const int desde = qMax(0, zona.top() / paso) * kColumnas;
    const int hasta = qMin(int(horarios_.size()), (zona.bottom() / paso + 1) * kColumnas);
    const qreal dpr = devicePixelRatioF();
    for (int i = desde; i < hasta; ++i) {
        const QRect r = caja(i);
        if (!r.intersects(zona)) continue;
        ChipAgenda::pintar(p, r, ChipAgenda::Forma::horario, elegido_ && *elegido_ == horarios_[i], false, horarios_[i],
                           dpr);
    }
}

void RejillaHorarios::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    presionado_ = indiceEn(event->position().toPoint());
    if (presionado_ < 0) return QWidget::mousePressEvent(event);
    event->accept();
}

void RejillaHorarios::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before the checks, so the release of any button ends the press.
    const int antes = std::exchange(presionado_, -1);
    if (event->button() != Qt::LeftButton || antes < 0) return QWidget::mouseReleaseEvent(event);
    event->accept();
    if (indiceEn(event->position().toPoint()) == antes) emit elegidoHorario(horarios_[antes]);
}

void RejillaHorarios::mouseMoveEvent(QMouseEvent* event) {
    // The hand over a chip, as over a button.
    const bool sobre = indiceEn(event->position().toPoint()) >= 0;
    if (sobre != (cursor().shape() == Qt::PointingHandCursor)) {
        if (sobre) setCursor(Qt::PointingHandCursor);
        else unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}
