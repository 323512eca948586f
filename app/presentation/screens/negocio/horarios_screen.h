#pragma once
// The owner's opening hours: shifts of each weekday, closed periods and, with
// the agenda module on, the booking settings. Every change saves at once.

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class HorariosProvider;
class ModulosProvider;
class NegocioProvider;
class ProfileProvider;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
struct HorarioEstandar;

class HorariosScreen : public QWidget {
    Q_OBJECT
public:
    struct Servicios {
        HorariosProvider& horarios;
        ModulosProvider& modulos;
        NegocioProvider& negocio;
        ProfileProvider& perfil;
    };
    explicit HorariosScreen(Servicios servicios, QWidget* parent = nullptr);

    // Pushes the page over the current one.
    static void push(Servicios servicios);

    static QString nombreDia(int dia);
    // "HH:MM:00".
    static QString formatTimeOfDay(QTime hora);
    // Hour and minute of a stored "HH:MM[:SS]" (fewer than two parts: 00:00).
    static QTime parseTimeStr(const QString& texto);
    // One date, or "<first> al <last>", day/month/year.
    static QString fechasExcepcion(QDate inicio, QDate fin);

    int diaSeleccionado() const { return dia_; }
    void seleccionarDia(int dia);
    void mostrarPestana(int indice);

    QCoro::Task<> agregarTurno();
    QCoro::Task<> editarHora(int indice, bool apertura);
    QCoro::Task<> eliminarTurno(int indice);
    QCoro::Task<> agregarExcepcion();
    QCoro::Task<> eliminarExcepcion(QString idExcepcion);

private:
    void render();
    void renderTurnos();
    void renderAgenda();
    void renderExcepciones();
    QList<HorarioEstandar> turnosDelDia() const;
    // Writes the day's list; a failure is said with prefijo.
    QCoro::Task<> guardarDia(QList<HorarioEstandar> turnos, QString prefijo);
    std::optional<QString> idNegocioPerfil() const;

    Servicios s_;
    int dia_ = 1;
    QStackedWidget* cuerpo_;
    QStackedWidget* pestanas_;
    QList<QPushButton*> botonesPestana_;
    QList<QPushButton*> botonesDia_;
    QLabel* tituloDia_;
    QWidget* turnos_;
    QVBoxLayout* colTurnos_;
    QWidget* agenda_;
    QVBoxLayout* colAgenda_;
    QWidget* excepciones_;
    QVBoxLayout* colExcepciones_;
};
