/*
 * Declares a tab that keeps pointers to its data sources, two replaceable hooks for choosing and
 * storing a logo, and the widgets it updates in place. The public accessors expose those widgets
 * and the current arrangement, while the logo coroutines do the work behind the two buttons.
 */
#pragma once
// "Diseño de Ticket": the ticket switches of the business and its logo, each
// change saved at once, beside (wider than 720) or above a simulated ticket.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ActiveEmpleadoProvider;
class NegocioProvider;
class PrintersProvider;
class ProfileProvider;
class QLabel;
class UiSuperficie;
class QPushButton;
class QScrollArea;
class TicketPreviewWidget;
class ToggleSwitch;

class DisenoTicketTab : public QWidget {
    Q_OBJECT
public:
    // Not owned by the tab. A source left null switches off what depends on it: without printers
    // nothing can be saved.
    struct Fuentes {
        PrintersProvider* printers = nullptr;
        const NegocioProvider* negocio = nullptr;
        const ActiveEmpleadoProvider* empleadoActivo = nullptr;
        const ProfileProvider* perfil = nullptr;
    };
    // The image chooser; none when the user chose nothing.
    using ElegirImagen = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit DisenoTicketTab(Fuentes fuentes, QWidget* parent = nullptr);

    // An empty function makes _elegirLogo() return at once.
    void setImageChooser(ElegirImagen chooser) { elegir_ = std::move(chooser); }
    void setDocumentsFolder(QString folder) { documentos_ = std::move(folder); }

    bool sideBySide() const { return ladoALado_; }
    TicketPreviewWidget* preview() const { return preview_; }
    // The switch of a settings field ("showLogo", "showQuantity", …).
    ToggleSwitch* toggle(const QString& field) const;
    QPushButton* chooseLogoButton() const { return elegirBtn_; }
    QPushButton* removeLogoButton() const { return quitarBtn_; }

    QCoro::Task<> _elegirLogo();
    QCoro::Task<> _quitarLogo();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void acomodar(int ancho);
    QString cajero() const;

    Fuentes f_;
    ElegirImagen elegir_;
    QString documentos_;
    bool ladoALado_ = false;
    // False until acomodar() has placed the panes for the first time; until then ladoALado_ says
    // nothing about the layout.
    bool acomodado_ = false;
    // Moved between the scroll areas and columnaUnica_, so its parent changes with the width, as
    // does that of vista_.
    QWidget* contenido_ = nullptr;
    QWidget* vista_ = nullptr;
    QScrollArea* izquierda_ = nullptr;
    QScrollArea* derecha_ = nullptr;
    QWidget* linea_ = nullptr;
    QScrollArea* unica_ = nullptr;
    QWidget* columnaUnica_ = nullptr;
    QWidget* logoFila_ = nullptr;
    UiSuperficie* marcoMiniatura_ = nullptr;
    QLabel* miniatura_ = nullptr;
    QPushButton* elegirBtn_ = nullptr;
    QPushButton* quitarBtn_ = nullptr;
    TicketPreviewWidget* preview_ = nullptr;
    // Settings key and its switch, in display order; read by toggle() and render().
    QList<std::pair<QString, ToggleSwitch*>> switches_;
};
