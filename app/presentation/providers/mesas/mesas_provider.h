#pragma once
// The floor plan of the active business: its areas, the sections drawn on them
// and the tables, the area shown, edit mode, the view last used on each area,
// and every change of a table, section or area. The lists come from the three
// repositories' live streams (served from the local store, so the plan works
// without a connection); a change is made in memory first, announced, then
// written.
//
// The plan of an area is 5000 by 5000 units, origin top-left, y downwards; a
// piece is placed by its top-left corner and sized by its width and height.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QTransform>

#include <QCoro/QCoroTask>

#include <optional>

#include "core/utils/stream_subscription.h"
#include "domain/entities/area_mesa.h"
#include "domain/entities/mesa.h"
#include "domain/entities/seccion_area.h"

class MesasRepository;
class AreasRepository;
class SeccionesRepository;

struct MesasState {
    std::optional<QString> idNegocio;
    QList<Mesa> mesas;              // active tables of every area, by name
    QList<AreaMesa> areas;          // active areas, by their order
    QList<SeccionArea> secciones;   // sections of every area
    std::optional<QString> idAreaSeleccionada;
    bool isAdminMode = false;
    bool isLoading = true;          // until both areas and tables of the business arrived
    std::optional<QString> movingMesaId;
    std::optional<QString> movingSeccionId;
    std::optional<QString> resizingSeccionId;

    QList<Mesa> mesasDelArea() const;
    QList<SeccionArea> seccionesDelArea() const;
    bool needsOnboarding() const { return !isLoading && areas.isEmpty(); }
    std::optional<Mesa> mesa(const QString& id) const;
    std::optional<AreaMesa> area(const QString& id) const;
    // The area's name, "Área General" for a table without (or with a vanished) area.
    QString nombreArea(const std::optional<QString>& idArea) const;
};

class MesasProvider : public QObject {
    Q_OBJECT
public:
    static constexpr double kPlano = 5000;
    static constexpr double kCentro = 2500;

    MesasProvider(MesasRepository& mesas, AreasRepository& areas, SeccionesRepository& secciones,
                  QObject* parent = nullptr);
    ~MesasProvider() override;

    const MesasState& state() const { return state_; }
    const QList<Mesa>& mesas() const { return state_.mesas; }
    const QList<AreaMesa>& areas() const { return state_.areas; }

    // Follows the business (the same one again does nothing).
    void start(QString idNegocio);
    // Stops following; edit mode and the areas already re-centred stay. No notification.
    void stop();
    // Re-reads the three lists from the back end into the local store; never fails.
    QCoro::Task<> refresh();

    std::optional<QTransform> getSavedTransform(const QString& idArea) const;
    void saveTransform(const QString& idArea, const QTransform& vista);

    void toggleAdminMode();
    void setArea(const QString& idArea);
    // Throws StateException("Negocio ID no inicializado") without a business.
    QCoro::Task<AreaMesa> createArea(QString nombre);
    QCoro::Task<> renameArea(QString idArea, QString nombre);
    QCoro::Task<> deactivateArea(QString idArea);

    // Places a new table on the selected area (centred on `posicion` when given);
    // it arrives through the stream. Nothing without a business or an area.
    QCoro::Task<> createMesa(MesaForma forma, QString nombre, std::optional<QPointF> posicion);
    void moveMesaLocally(const QString& idMesa, double dx, double dy);
    QCoro::Task<> saveCurrentMesaPosition(QString idMesa);
    QCoro::Task<> setMesaForma(QString idMesa, MesaForma forma);
    QCoro::Task<> renameMesa(QString idMesa, QString nombre);
    QCoro::Task<> deactivateMesa(QString idMesa);
    QCoro::Task<> cambiarEstatusMesa(QString idMesa, MesaEstatus estatus);
    // Frees a table (its unpaid orders are detached from it); other subsystems call it.
    QCoro::Task<> liberarMesa(QString idMesa);

    QCoro::Task<> createSeccion(QString colorHex, QString nombre, QPointF posicion);
    void moveSeccionLocally(const QString& idSeccion, double dx, double dy);
    void resizeSeccionLocally(const QString& idSeccion, double dw, double dh);
    QCoro::Task<> saveCurrentSeccionLayout(QString idSeccion);
    QCoro::Task<> toggleBloqueoSeccion(QString idSeccion, bool bloqueado);
    QCoro::Task<> changeColorSeccion(QString idSeccion, QString colorHex);
    QCoro::Task<> renameSeccion(QString idSeccion, QString nombre);
    QCoro::Task<> deleteSeccion(QString idSeccion);

    // Moves the area's content so that its centre is the plan's centre.
    QCoro::Task<> centrarPlanoArea(QString idArea);
    QCoro::Task<> centrarPlanoActual();

    // The rules of the plan, pure so they can be checked alone.
    static QSizeF tamanoMesa(MesaForma forma);
    // Top-left corner of a new table of that shape among the area's tables.
    static QPointF posicionNuevaMesa(MesaForma forma, std::optional<QPointF> posicion, const QList<Mesa>& delArea);
    // The nearest multiple of 15, halves away from zero.
    static double aRejilla(double valor);
    // (dx, dy) that brings the content's centre to the plan's centre; none when
    // there is no content or it is already within 50 on both axes.
    static std::optional<QPointF> desplazamientoAlCentro(const QList<Mesa>& mesas, const QList<SeccionArea>& secciones);
    // A layout of the old kind: all of it inside the plan's top-left corner.
    static bool esDisenoHistorico(const QList<Mesa>& mesas, const QList<SeccionArea>& secciones);

signals:
    void changed();

private:
    void setState(MesasState s);
    void onAreas(const QList<AreaMesa>& areas);
    void onMesas(const QList<Mesa>& mesas);
    void onSecciones(const QList<SeccionArea>& secciones);
    void comprobarAutoCentradoHistorico();
    QCoro::Task<> leerPlanoCompleto(QString idNegocio);
    std::optional<SeccionArea> seccion(const QString& id) const;

    MesasRepository& mesasRepo_;
    AreasRepository& areasRepo_;
    SeccionesRepository& seccionesRepo_;
    MesasState state_;
    StreamSubscription subAreas_, subMesas_, subSecciones_;
    bool areasLlegaron_ = false;
    bool mesasLlegaron_ = false;
    // Both the tables and the sections were read from the back end since start(): the
    // old-layout check never judges an area by half of its content.
    bool planoCompleto_ = false;
    QHash<QString, QTransform> savedTransforms_;
    QSet<QString> areasAutoCentradas_;
};
