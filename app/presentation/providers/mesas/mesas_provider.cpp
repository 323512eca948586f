/*
 * Drives a floor plan of tables and sections grouped into areas. Repository streams fill state_,
 * gestures change it locally, and the save methods send the result to the repositories. The moving
 * and resizing ids keep an incoming list from pulling a piece out of the user's hand, and saving
 * the piece clears them. start must come first: it opens the streams and a full read, after which
 * an area still laid out near the origin is moved to the centre. stop cancels the streams and
 * empties the state.
 */
#include "presentation/providers/mesas/mesas_provider.h"

#include <QtCore/QPointer>
#include <QtCore/QDebug>
#include <QtCore/QSizeF>

#include <algorithm>
#include <cmath>

#include "domain/errors/error_text.h"
#include "domain/errors/state_exception.h"
#include "domain/repositories/areas_repository.h"
#include "domain/repositories/mesas_repository.h"
#include "domain/repositories/secciones_repository.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kHueco = 25;          // gap after the last table
constexpr double kLimiteFila = 3500;   // beyond it the next table starts a row
// Where a wrapped row begins on the x axis.
constexpr double kInicioFila = 2000;
constexpr double kMargen = 20;         // a new table keeps this far from the edges
constexpr double kTolerancia = 15;     // corners closer than this on both axes overlap
// Tries at finding a free spot before the last one is accepted.
constexpr int kIntentos = 10;
// Side of a new section, which starts square.
constexpr double kSeccion = 180;
// A resize keeps width and height between these two limits.
constexpr double kSeccionMin = 60;
constexpr double kSeccionMax = 1000;

void log(const QString& linea) { qWarning().noquote() << linea; }

template <typename T>
QRectF caja(const T& p) {
    return QRectF(p.posX, p.posY, p.ancho, p.alto);
}

// Bounding box of every piece; empty when there is none.
std::optional<QRectF> contenido(const QList<Mesa>& mesas, const QList<SeccionArea>& secciones) {
    std::optional<QRectF> out;
    // Each setter moves one edge and leaves the opposite one in place. A piece of zero size still
    // counts here, whereas QRectF::united would skip a null rectangle.
    auto unir = [&out](const QRectF& r) {
        if (!out) out = r;
        else {
            out->setLeft(std::min(out->left(), r.left()));
            out->setTop(std::min(out->top(), r.top()));
            out->setRight(std::max(out->right(), r.right()));
            out->setBottom(std::max(out->bottom(), r.bottom()));
        }
    };
    for (const Mesa& m : mesas) unir(caja(m));
    for (const SeccionArea& s : secciones) unir(caja(s));
    return out;
}

// If lo is above hi, lo wins, because the max is applied last.
double dentro(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// Keeps the whole piece on the plan: at posX 10, a dx of -30 stops at 0. A piece wider or taller
// than the plan has an upper limit of 0 and is pinned to that edge.
template <typename T>
void desplazarDentro(T& p, double dx, double dy) {
    p.posX = dentro(p.posX + dx, 0, std::max(0.0, MesasProvider::kPlano - p.ancho));
    p.posY = dentro(p.posY + dy, 0, std::max(0.0, MesasProvider::kPlano - p.alto));
}

// A piece without an area belongs to none, so it shows under no selection.
bool delArea(const std::optional<QString>& idArea, const QString& id) { return idArea && *idArea == id; }

}  // namespace

// State ---------------------------------------------------------------------

QList<Mesa> MesasState::mesasDelArea() const {
    QList<Mesa> out;
    if (!idAreaSeleccionada) return out;
    for (const Mesa& m : mesas)
        if (delArea(m.idArea, *idAreaSeleccionada)) out.append(m);
    return out;
}

QList<SeccionArea> MesasState::seccionesDelArea() const {
    QList<SeccionArea> out;
    if (!idAreaSeleccionada) return out;
    for (const SeccionArea& s : secciones)
        if (delArea(s.idArea, *idAreaSeleccionada)) out.append(s);
    return out;
}

// Returns a copy. Changes to it must be written back into the list and published through setState.
std::optional<Mesa> MesasState::mesa(const QString& id) const {
    for (const Mesa& m : mesas)
        if (m.id == id) return m;
    return std::nullopt;
}

std::optional<AreaMesa> MesasState::area(const QString& id) const {
    for (const AreaMesa& a : areas)
        if (a.id == id) return a;
    return std::nullopt;
}

// A missing id and an id that is no longer in the list both fall back to the general name.
QString MesasState::nombreArea(const std::optional<QString>& idArea) const {
    if (idArea)
        if (const std::optional<AreaMesa> a = area(*idArea)) return a->nombre;
    return u"Área General"_s;
}

// Rules of the plan -----------------------------------------------------------

QSizeF MesasProvider::tamanoMesa(MesaForma forma) {
    return forma == MesaForma::rectangular ? QSizeF(120, 70) : QSizeF(80, 80);
}

// Returns the top-left corner for a new table. A given point becomes the table's centre; otherwise
// the table goes to the right of the last one, or to the middle of an empty area. With the last
// table 80 by 80 at (2460, 2460), the next corner is (2565, 2460).
QPointF MesasProvider::posicionNuevaMesa(MesaForma forma, std::optional<QPointF> posicion,
                                         const QList<Mesa>& delAreaActual) {
    const QSizeF t = tamanoMesa(forma);
    double x = 0;
    double y = 0;
    if (posicion) {
        x = posicion->x() - t.width() / 2;
        y = posicion->y() - t.height() / 2;
    } else if (!delAreaActual.isEmpty()) {
        const Mesa& ultima = delAreaActual.last();
        x = ultima.posX + ultima.ancho + kHueco;
        y = ultima.posY;
        // After an 80 by 80 table at (3400, 2000), x would be 3505, so the new table wraps to
        // (2000, 2105).
        if (x > kLimiteFila) {
            x = kInicioFila;
            y = ultima.posY + ultima.alto + kHueco;
        }
    } else {
        x = kCentro - t.width() / 2;
        y = kCentro - t.height() / 2;
    }
    // The limits take off the table's own size, so its far edges keep the margin too.
    const double maxX = kPlano - t.width() - kMargen;
    const double maxY = kPlano - t.height() - kMargen;
    x = dentro(x, kMargen, maxX);
    y = dentro(y, kMargen, maxY);
    // Steps diagonally while the corner nearly coincides with another table's. One step clears an
    // identical corner, since 25 is not below 15. After the last try the position is kept even if
    // it still collides, and at the limits the clamp can hold the table in place.
    for (int i = 0; i < kIntentos; ++i) {
        const bool choca = std::any_of(delAreaActual.begin(), delAreaActual.end(), [&](const Mesa& m) {
            return std::abs(m.posX - x) < kTolerancia && std::abs(m.posY - y) < kTolerancia;
        });
        if (!choca) break;
        x = dentro(x + kHueco, kMargen, maxX);
        y = dentro(y + kHueco, kMargen, maxY);
    }
    return {x, y};
}

// Rounds to the nearest multiple of 15: 187 gives 180 and 188 gives 195.
double MesasProvider::aRejilla(double valor) { return std::round(valor / 15.0) * 15.0; }

std::optional<QPointF> MesasProvider::desplazamientoAlCentro(const QList<Mesa>& mesas,
                                                             const QList<SeccionArea>& secciones) {
    const std::optional<QRectF> c = contenido(mesas, secciones);
    if (!c) return std::nullopt;
    // The middle of the bounding box is compared with the plan's centre: content spanning 100 to
    // 500 has its middle at 300.
    const double dx = kCentro - (c->left() + c->right()) / 2;
    const double dy = kCentro - (c->top() + c->bottom()) / 2;
    // Content less than 50 off on both axes counts as centred, so a repeated request doesn't shift
    // it by small amounts.
    if (std::abs(dx) < 50 && std::abs(dy) < 50) return std::nullopt;
    return QPointF(dx, dy);
}

bool MesasProvider::esDisenoHistorico(const QList<Mesa>& mesas, const QList<SeccionArea>& secciones) {
    const std::optional<QRectF> c = contenido(mesas, secciones);
    // The whole box must lie near the origin: one from (40, 40) to (560, 400) qualifies, one
    // reaching x 620 does not. An area without pieces never does.
    return c && c->left() < 200 && c->top() < 200 && c->right() < 600 && c->bottom() < 600;
}

// Lifecycle -------------------------------------------------------------------

MesasProvider::MesasProvider(MesasRepository& mesas, AreasRepository& areas, SeccionesRepository& secciones,
                             QObject* parent)
    : QObject(parent), mesasRepo_(mesas), areasRepo_(areas), seccionesRepo_(secciones) {}

// The stream callbacks capture a plain this pointer, so they must be cut off before the object
// goes.
MesasProvider::~MesasProvider() {
    subAreas_.cancel();
    subMesas_.cancel();
    subSecciones_.cancel();
}

void MesasProvider::setState(MesasState s) {
    state_ = std::move(s);
    emit changed();
}

void MesasProvider::start(QString idNegocio) {
    if (state_.idNegocio == idNegocio) return;
    // Drops the former business's lists, selection and saved views before the new id is set. The
    // admin mode is carried over.
    stop();
    MesasState s = state_;
    s.idNegocio = idNegocio;
    s.isLoading = true;
    setState(std::move(s));
    // These flags must be reset before the subscriptions open. A stream may deliver inside listen,
    // and a later reset would erase that arrival and leave isLoading set.
    areasLlegaron_ = false;
    mesasLlegaron_ = false;
    planoCompleto_ = false;
    // The local streams deliver at once, so each subscription is stored before the next opens.
    subAreas_ = areasRepo_.watchAreas(idNegocio).listen([this](const QList<AreaMesa>& a) { onAreas(a); });
    subMesas_ = mesasRepo_.watchMesas(idNegocio).listen([this](const QList<Mesa>& m) { onMesas(m); });
    // Sections take no part in isLoading, which waits only for areas and tables.
    subSecciones_ =
        seccionesRepo_.watchSecciones(idNegocio).listen([this](const QList<SeccionArea>& s) { onSecciones(s); });
    (void)leerPlanoCompleto(idNegocio);
}

// The streams deliver the cached lists at once and each fresh list when its own read ends;
// the old-layout check waits until both reads have ended.
QCoro::Task<> MesasProvider::leerPlanoCompleto(QString idNegocio) {
    // Turns null if the provider is destroyed during the reads, and is tested before any member is
    // used again.
    QPointer<MesasProvider> self(this);
    try {
        // Both reads are started before either is awaited, so they overlap instead of running one
        // after the other.
        auto mesas = mesasRepo_.getMesasByNegocio(idNegocio);
        auto secciones = seccionesRepo_.getSeccionesByNegocio(idNegocio);
        co_await mesas;
        co_await secciones;
    } catch (const std::exception& e) {
        log(u"[MesasProvider] Error leyendo el plano: "_s + errorText(e));
        // planoCompleto_ stays false, so no area is centred automatically on the strength of a
        // partial plan.
        co_return;
    }
    // After a change of business this answer says nothing about the plan now held.
    if (!self || state_.idNegocio != idNegocio) co_return;
    planoCompleto_ = true;
    comprobarAutoCentradoHistorico();
}

// Resets without emitting changed. areasAutoCentradas_ is left alone, so an area centred
// automatically once isn't centred that way again after a restart.
void MesasProvider::stop() {
    subAreas_.cancel();
    subMesas_.cancel();
    subSecciones_.cancel();
    MesasState s;
    s.isAdminMode = state_.isAdminMode;
    s.isLoading = true;
    state_ = std::move(s);
    savedTransforms_.clear();
}

// The lists returned are not used here; state_ takes fresh lists from the stream callbacks. Errors
// are logged and don't reach the caller.
QCoro::Task<> MesasProvider::refresh() {
    if (!state_.idNegocio) co_return;
    const QString id = *state_.idNegocio;
    try {
        auto mesas = mesasRepo_.getMesasByNegocio(id);
        auto areas = areasRepo_.getAreasByNegocio(id);
        auto secciones = seccionesRepo_.getSeccionesByNegocio(id);
        co_await mesas;
        co_await areas;
        co_await secciones;
    } catch (const std::exception& e) {
        log(u"[MesasProvider] Error refrescando datos: "_s + errorText(e));
    }
}

void MesasProvider::onAreas(const QList<AreaMesa>& areas) {
    MesasState s = state_;
    s.areas = areas;
    if (!areas.isEmpty()) {
        // The selection stays while its area still exists and otherwise moves to the first one. An
        // empty list leaves the selection as it was.
        const bool sigue = s.idAreaSeleccionada && s.area(*s.idAreaSeleccionada);
        if (!sigue) s.idAreaSeleccionada = areas.first().id;
    }
    areasLlegaron_ = true;
    // Whichever of areas and tables arrives second clears isLoading.
    if (mesasLlegaron_) s.isLoading = false;
    setState(std::move(s));
}

void MesasProvider::onMesas(const QList<Mesa>& mesas) {
    MesasState s = state_;
    QList<Mesa> nuevas = mesas;
    // A list that arrives during a drag may still carry the stored position. The table in hand
    // keeps its local corner and takes its other fields from the new list.
    if (s.movingMesaId) {
        if (const std::optional<Mesa> enMano = s.mesa(*s.movingMesaId)) {
            for (Mesa& m : nuevas)
                if (m.id == enMano->id) {
                    m.posX = enMano->posX;
                    m.posY = enMano->posY;
                }
        }
    }
    s.mesas = std::move(nuevas);
    mesasLlegaron_ = true;
    if (areasLlegaron_) s.isLoading = false;
    setState(std::move(s));
    comprobarAutoCentradoHistorico();
}

void MesasProvider::onSecciones(const QList<SeccionArea>& secciones) {
    MesasState s = state_;
    QList<SeccionArea> nuevas = secciones;
    // If both ids are set, the section being moved is the one protected.
    const std::optional<QString> enUso = s.movingSeccionId ? s.movingSeccionId : s.resizingSeccionId;
    if (enUso) {
        if (const std::optional<SeccionArea> enMano = seccion(*enUso)) {
            for (SeccionArea& x : nuevas)
                if (x.id == enMano->id) {
                    x.posX = enMano->posX;
                    x.posY = enMano->posY;
                    // The size is kept as well as the corner, because the gesture may be a resize.
                    x.ancho = enMano->ancho;
                    x.alto = enMano->alto;
                }
        }
    }
    s.secciones = std::move(nuevas);
    setState(std::move(s));
    comprobarAutoCentradoHistorico();
}

std::optional<SeccionArea> MesasProvider::seccion(const QString& id) const {
    for (const SeccionArea& s : state_.secciones)
        if (s.id == id) return s;
    return std::nullopt;
}

// Returns the view last saved for an area, or nothing if there is none. Views last until stop
// clears them, and saving one doesn't emit changed.
std::optional<QTransform> MesasProvider::getSavedTransform(const QString& idArea) const {
    const auto it = savedTransforms_.constFind(idArea);
    if (it == savedTransforms_.constEnd()) return std::nullopt;
    return *it;
}

void MesasProvider::saveTransform(const QString& idArea, const QTransform& vista) { savedTransforms_.insert(idArea, vista); }

// Modes and areas -------------------------------------------------------------

void MesasProvider::toggleAdminMode() {
    MesasState s = state_;
    s.isAdminMode = !s.isAdminMode;
    setState(std::move(s));
}

void MesasProvider::setArea(const QString& idArea) {
    // An unknown id is ignored, so the selection can't point at an area that isn't in the list.
    if (!state_.area(idArea)) return;
    MesasState s = state_;
    s.idAreaSeleccionada = idArea;
    setState(std::move(s));
    // The old-layout check looks only at the selected area, so it is repeated on each change of
    // selection.
    comprobarAutoCentradoHistorico();
}

QCoro::Task<AreaMesa> MesasProvider::createArea(QString nombre) {
    // Without a business this throws, because there is no area to return; createMesa and
    // createSeccion return quietly instead.
    if (!state_.idNegocio) throw StateException(u"Negocio ID no inicializado"_s);
    const QString negocio = *state_.idNegocio;
    AreaMesa nueva{QString(), nombre, true, 0};
    const AreaMesa creada = co_await areasRepo_.createArea(nueva, negocio);
    // Selects the first area of a business, unless the business changed during the write. With
    // areas already in the list, the user's selection is left alone.
    if (state_.idNegocio == negocio && state_.areas.isEmpty()) {
        MesasState s = state_;
        s.idAreaSeleccionada = creada.id;
        setState(std::move(s));
    }
    co_return creada;
}

QCoro::Task<> MesasProvider::renameArea(QString idArea, QString nombre) {
    const std::optional<AreaMesa> area = state_.area(idArea);
    if (!area) co_return;
    const AreaMesa nueva = area->copyWith(nombre);
    // The new name shows at once, before the write is awaited.
    MesasState s = state_;
    for (AreaMesa& a : s.areas)
        if (a.id == idArea) a = nueva;
    setState(std::move(s));
    co_await areasRepo_.updateArea(nueva);
}

QCoro::Task<> MesasProvider::deactivateArea(QString idArea) {
    MesasState s = state_;
    s.areas.erase(std::remove_if(s.areas.begin(), s.areas.end(), [&](const AreaMesa& a) { return a.id == idArea; }),
                  s.areas.end());
    // The area's tables leave the local state with it.
    s.mesas.erase(
        std::remove_if(s.mesas.begin(), s.mesas.end(), [&](const Mesa& m) { return delArea(m.idArea, idArea); }),
        s.mesas.end());
    // The selection moves to the first area left, or is cleared when none remains.
    if (s.idAreaSeleccionada == idArea) {
        if (s.areas.isEmpty()) s.idAreaSeleccionada.reset();
        else s.idAreaSeleccionada = s.areas.first().id;
    }
    setState(std::move(s));
    co_await areasRepo_.deleteArea(idArea);
}

// Tables ------------------------------------------------------------------------

QCoro::Task<> MesasProvider::createMesa(MesaForma forma, QString nombre, std::optional<QPointF> posicion) {
    if (!state_.idNegocio || !state_.idAreaSeleccionada) co_return;
    // Only tables of the selected area count as obstacles; other areas have their own plan.
    const QPointF esquina = posicionNuevaMesa(forma, posicion, state_.mesasDelArea());
    const QSizeF t = tamanoMesa(forma);
    Mesa m;
    m.nombre = nombre;
    m.idArea = state_.idAreaSeleccionada;
    m.posX = esquina.x();
    m.posY = esquina.y();
    m.ancho = t.width();
    m.alto = t.height();
    m.estatus = MesaEstatus::libre;
    m.forma = forma;
    m.activa = true;
    // state_ isn't changed here: the new table enters it through onMesas.
    co_await mesasRepo_.createMesa(m, *state_.idNegocio);
}

// Moves a table by a distance, not to a place, and stores nothing. It sets movingMesaId, so each
// drag must end in saveCurrentMesaPosition, or onMesas keeps holding the table at its local
// corner.
void MesasProvider::moveMesaLocally(const QString& idMesa, double dx, double dy) {
    MesasState s = state_;
    s.movingMesaId = idMesa;
    for (Mesa& m : s.mesas)
        if (m.id == idMesa) desplazarDentro(m, dx, dy);
    setState(std::move(s));
}

QCoro::Task<> MesasProvider::saveCurrentMesaPosition(QString idMesa) {
    const std::optional<Mesa> m = state_.mesa(idMesa);
    if (!m) co_return;
    // The error is held back so that movingMesaId is cleared whether the write succeeds or fails,
    // and is then rethrown to the caller.
    std::exception_ptr fallo;
    try {
        co_await mesasRepo_.updateLayoutMesa(*m);
    } catch (...) {
        fallo = std::current_exception();
    }
    // The comparison leaves the mark alone if the user began dragging another table during the
    // write.
    if (state_.movingMesaId == idMesa) state_.movingMesaId.reset();  // no visible change
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> MesasProvider::setMesaForma(QString idMesa, MesaForma forma) {
    const std::optional<Mesa> actual = state_.mesa(idMesa);
    if (!actual) co_return;
    const QSizeF t = tamanoMesa(forma);
    // Shape and size change together because tamanoMesa ties them: rectangular tables are 120 by
    // 70 and other shapes 80 by 80.
    const Mesa nueva = actual->copyWith({.alto = t.height(), .ancho = t.width(), .forma = forma});
    MesasState s = state_;
    for (Mesa& m : s.mesas)
        if (m.id == idMesa) m = nueva;
    setState(std::move(s));
    co_await mesasRepo_.updateLayoutMesa(nueva);
}

// The new name is not put into state_ here, unlike in renameArea.
QCoro::Task<> MesasProvider::renameMesa(QString idMesa, QString nombre) { co_await mesasRepo_.renameMesa(idMesa, nombre); }

QCoro::Task<> MesasProvider::deactivateMesa(QString idMesa) {
    MesasState s = state_;
    s.mesas.erase(std::remove_if(s.mesas.begin(), s.mesas.end(), [&](const Mesa& m) { return m.id == idMesa; }),
                  s.mesas.end());
    // The table disappears from the plan before the repository confirms.
    setState(std::move(s));
    co_await mesasRepo_.deactivateMesa(idMesa);
}

QCoro::Task<> MesasProvider::cambiarEstatusMesa(QString idMesa, MesaEstatus estatus) {
    // A table missing from the local list skips only the local change; the write below is still
    // sent.
    if (const std::optional<Mesa> actual = state_.mesa(idMesa)) {
        MesasState s = state_;
        for (Mesa& m : s.mesas)
            if (m.id == idMesa) m = actual->copyWith({.estatus = estatus});
        setState(std::move(s));
    }
    co_await mesasRepo_.updateEstatus(idMesa, estatus);
}

QCoro::Task<> MesasProvider::liberarMesa(QString idMesa) { co_await cambiarEstatusMesa(idMesa, MesaEstatus::libre); }

// Sections ----------------------------------------------------------------------

QCoro::Task<> MesasProvider::createSeccion(QString colorHex, QString nombre, QPointF posicion) {
    if (!state_.idNegocio || !state_.idAreaSeleccionada) co_return;
    SeccionArea s;
    s.idArea = state_.idAreaSeleccionada;
    s.nombre = nombre;
    s.colorHex = colorHex;
    s.bloqueado = false;
    s.ancho = kSeccion;
    s.alto = kSeccion;
    // The given point is the section's centre: (100, 2500) gives x 10, raised to 20, and y 2410.
    s.posX = dentro(posicion.x() - kSeccion / 2, 20, 4800);
    s.posY = dentro(posicion.y() - kSeccion / 2, 20, 4800);
    co_await seccionesRepo_.createSeccion(s, *state_.idNegocio);
}

// Works like moveMesaLocally: the mark it sets is cleared by saveCurrentSeccionLayout.
void MesasProvider::moveSeccionLocally(const QString& idSeccion, double dx, double dy) {
    MesasState s = state_;
    s.movingSeccionId = idSeccion;
    for (SeccionArea& x : s.secciones)
        if (x.id == idSeccion) desplazarDentro(x, dx, dy);
    setState(std::move(s));
}

// The corner stays put, so the section grows or shrinks at its right and bottom edges. A width of
// 80 with dw -50 stops at 60.
void MesasProvider::resizeSeccionLocally(const QString& idSeccion, double dw, double dh) {
    MesasState s = state_;
    s.resizingSeccionId = idSeccion;
    for (SeccionArea& x : s.secciones)
        if (x.id == idSeccion) {
            x.ancho = dentro(x.ancho + dw, kSeccionMin, kSeccionMax);
            x.alto = dentro(x.alto + dh, kSeccionMin, kSeccionMax);
        }
    setState(std::move(s));
}

QCoro::Task<> MesasProvider::saveCurrentSeccionLayout(QString idSeccion) {
    const std::optional<SeccionArea> actual = seccion(idSeccion);
    if (!actual) co_return;
    // Sections snap to the grid only when saved, so dragging stays smooth: a posX of 188 is stored
    // as 195. Tables are stored exactly where they were dropped.
    const SeccionArea ajustada = actual->copyWith({.alto = aRejilla(actual->alto),
                                                   .ancho = aRejilla(actual->ancho),
                                                   .posX = aRejilla(actual->posX),
                                                   .posY = aRejilla(actual->posY)});
    // The snapped values enter the state before the wait, so if a list arrives during the write,
    // onSecciones keeps these and not the unsnapped ones.
    MesasState s = state_;
    for (SeccionArea& x : s.secciones)
        if (x.id == idSeccion) x = ajustada;
    setState(std::move(s));
    std::exception_ptr fallo;
    try {
        co_await seccionesRepo_.updateLayoutSeccion(ajustada);
    } catch (...) {
        fallo = std::current_exception();
    }
    // One save ends either gesture. Each mark is cleared only if it still names this section, so a
    // gesture begun on another one stays protected.
    if (state_.movingSeccionId == idSeccion) state_.movingSeccionId.reset();
    if (state_.resizingSeccionId == idSeccion) state_.resizingSeccionId.reset();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> MesasProvider::toggleBloqueoSeccion(QString idSeccion, bool bloqueado) {
    // The lock shows at once if the section is held locally; the write is sent either way.
    if (const std::optional<SeccionArea> actual = seccion(idSeccion)) {
        MesasState s = state_;
        for (SeccionArea& x : s.secciones)
            if (x.id == idSeccion) x = actual->copyWith({.bloqueado = bloqueado});
        setState(std::move(s));
    }
    co_await seccionesRepo_.updateBloqueoSeccion(idSeccion, bloqueado);
}

// Colour and name changes go only to the repository and leave state_ untouched.
QCoro::Task<> MesasProvider::changeColorSeccion(QString idSeccion, QString colorHex) {
    co_await seccionesRepo_.changeColorSeccion(idSeccion, colorHex);
}

QCoro::Task<> MesasProvider::renameSeccion(QString idSeccion, QString nombre) {
    co_await seccionesRepo_.renameSeccion(idSeccion, nombre);
}

QCoro::Task<> MesasProvider::deleteSeccion(QString idSeccion) {
    MesasState s = state_;
    s.secciones.erase(std::remove_if(s.secciones.begin(), s.secciones.end(),
                                     [&](const SeccionArea& x) { return x.id == idSeccion; }),
                      s.secciones.end());
    // The section leaves the plan before the repository confirms.
    setState(std::move(s));
    co_await seccionesRepo_.deleteSeccion(idSeccion);
}

// Centring ------------------------------------------------------------------------

void MesasProvider::comprobarAutoCentradoHistorico() {
    // Waits for the full read because a cached or partial plan could look like an old layout and
    // be moved wrongly.
    if (!planoCompleto_ || !state_.idAreaSeleccionada || areasAutoCentradas_.contains(*state_.idAreaSeleccionada)) return;
    const QString id = *state_.idAreaSeleccionada;
    if (!esDisenoHistorico(state_.mesasDelArea(), state_.seccionesDelArea())) return;
    // Marked before the move starts: the lists arriving while it runs call this check again, and
    // without the mark a second move could begin.
    areasAutoCentradas_.insert(id);
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame. Captures would belong to the temporary lambda, which is gone once this
    // statement ends.
    [](MesasProvider* self, QString idArea) -> QCoro::Task<> {
        try {
            co_await self->centrarPlanoArea(idArea);
        } catch (const std::exception& e) {
            log(u"[MesasProvider] Error al centrar el plano: "_s + errorText(e));
        }
    }(this, id);
}

QCoro::Task<> MesasProvider::centrarPlanoArea(QString idArea) {
    QList<Mesa> mesas;
    for (const Mesa& m : state_.mesas)
        if (delArea(m.idArea, idArea)) mesas.append(m);
    QList<SeccionArea> secciones;
    for (const SeccionArea& x : state_.secciones)
        if (delArea(x.idArea, idArea)) secciones.append(x);
    const std::optional<QPointF> d = desplazamientoAlCentro(mesas, secciones);
    // Covers both an area without pieces and one that is already close to the centre.
    if (!d) co_return;
    // Where the content starts now: the move is stored only if no other device moved it meanwhile.
    std::optional<QPointF> desde;
    // The least x and the least y are taken separately, over active tables and all sections:
    // pieces at (100, 80) and (60, 200) give (60, 80).
    for (const Mesa& m : mesas)
        if (m.activa) desde = desde ? QPointF(std::min(desde->x(), m.posX), std::min(desde->y(), m.posY)) : QPointF(m.posX, m.posY);
    for (const SeccionArea& x : secciones)
        desde = desde ? QPointF(std::min(desde->x(), x.posX), std::min(desde->y(), x.posY)) : QPointF(x.posX, x.posY);
    // Kept so that the local move can be undone if the repository reports that it wasn't applied.
    const MesasState antes = state_;
    MesasState s = state_;
    // Each piece is clamped on its own, so one that meets the edge of the plan moves less than the
    // others.
    for (Mesa& m : s.mesas)
        if (delArea(m.idArea, idArea)) desplazarDentro(m, d->x(), d->y());
    for (SeccionArea& x : s.secciones)
        if (delArea(x.idArea, idArea)) desplazarDentro(x, d->x(), d->y());
    // Passes a copy, because s is read again below to collect the moved pieces.
    setState(s);
    QList<Mesa> movidas;
    for (const Mesa& m : s.mesas)
        if (delArea(m.idArea, idArea)) movidas.append(m);
    QList<SeccionArea> seccionesMovidas;
    for (const SeccionArea& x : s.secciones)
        if (delArea(x.idArea, idArea)) seccionesMovidas.append(x);
    // One back-end transaction moves the whole area: all of it or nothing.
    QPointer<MesasProvider> self(this);
    // Waits for the outcome while the plan already shows the new places; self is tested before any
    // member is read again.
    const bool movido = co_await mesasRepo_.desplazarPlanoArea(idArea, d->x(), d->y(), movidas, seccionesMovidas, desde);
    if (movido || !self || !state_.idNegocio) co_return;
    // Another device moved it first: the stored places are read again.
    log(u"[MesasProvider] El plano ya se había movido en otro dispositivo; se leen las posiciones guardadas."_s);
    // Only tables and sections go back to their earlier values. Other fields, such as the selected
    // area, keep what changed during the wait.
    MesasState r = state_;
    r.mesas = antes.mesas;
    r.secciones = antes.secciones;
    setState(std::move(r));
    const QString idNegocio = *state_.idNegocio;
    co_await mesasRepo_.getMesasByNegocio(idNegocio);
    // The provider may have gone during the previous read, and seccionesRepo_ is a member, so self
    // is tested once more.
    if (self) co_await seccionesRepo_.getSeccionesByNegocio(idNegocio);
}

// Centring on request doesn't look at areasAutoCentradas_, so it can be repeated for the same
// area.
QCoro::Task<> MesasProvider::centrarPlanoActual() {
    if (!state_.idAreaSeleccionada) co_return;
    co_await centrarPlanoArea(*state_.idAreaSeleccionada);
}
