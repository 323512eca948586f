/*
 * Shows the table binding of a tablet and lets the user change it. A tap on the card opens the
 * floor plan and waits for its answer, while the remove button supplies the clear answer itself.
 * Both routes end in aplicar, which updates the stored id and name and then redraws, so the label
 * and the button follow the same state. The binding lives only in the card until its owner reads
 * it.
 */
#include "presentation/screens/empleados/mesa_autoservicio_card.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/mesas/mesa_selection.h"
#include "presentation/screens/shell/shell_routes.h"

using namespace Qt::StringLiterals;

MesaAutoservicioCard::MesaAutoservicioCard(std::optional<QString> mesaId, std::optional<QString> mesaNombre,
                                           QWidget* parent)
    : QFrame(parent), mesaId_(std::move(mesaId)), mesaNombre_(std::move(mesaNombre)) {
    setObjectName(u"tarjetaMesa"_s);
    setCursor(Qt::PointingHandCursor);
    UiEstilo::propiedad(this, "listRow", true);
    setMinimumHeight(56);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 8, 10, 8);
    texto_ = new QLabel(this);
    texto_->setObjectName(u"textoMesa"_s);
    texto_->setWordWrap(true);
    h->addWidget(texto_, 1);
    // A red text button: removing the table.
    auto* quitar = new UiBoton(QString(), UiEstilo::Variante::text, this);
    quitar->setIcono(AppGlyphs::close());
    UiEstilo::tono(quitar, UiEstilo::Tono::danger);
    quitar_ = quitar;
    quitar_->setObjectName(u"quitarMesa"_s);
    quitar_->setToolTip(u"Quitar mesa"_s);
    quitar_->setAccessibleName(u"Quitar mesa"_s);
    quitar_->setFixedSize(40, 40);
    // Sends the same value the floor plan uses for clearing, so unbinding has a single path.
    connect(quitar_, &QPushButton::clicked, this, [this] { aplicar(kMesaSelectionClear); });
    h->addWidget(quitar_);
    // Must come last, since it writes to both the label and the button created above.
    render();
}

QJsonObject MesaAutoservicioCard::filtro() const {
    QJsonObject o;
    if (mesaId_) o.insert(u"mesaId"_s, *mesaId_);
    if (mesaNombre_) o.insert(u"mesaNombre"_s, *mesaNombre_);
    return o;
}

void MesaAutoservicioCard::aplicar(const QVariant& resultado) {
    // The clear answer is tested before trying to read a table. A result with no usable table, or
    // a table with an empty id, leaves the binding as it was.
    if (mesaSelectionEsClear(resultado)) {
        mesaId_.reset();
        mesaNombre_.reset();
    } else if (const std::optional<Mesa> mesa = mesaLibreDe(resultado); mesa && !mesa->id.isEmpty()) {
        mesaId_ = mesa->id;
        mesaNombre_ = mesa->nombre;
    }
    render();
}

QCoro::Task<> MesaAutoservicioCard::elegir() {
    Navigator* nav = Navigator::navigatorKey();
    QWidget* plano = nav ? ShellRoutes::create(u"SelectorMesasScreen"_s) : nullptr;
    if (!plano) co_return;
    // The card can be destroyed while the floor plan is open; the guarded pointer then turns null
    // and the answer is dropped instead of reaching a dead object.
    QPointer<MesaAutoservicioCard> vivo(this);
    const QVariant resultado = co_await nav->pushOverSheetsForResult(plano);
    if (vivo) aplicar(resultado);
}

void MesaAutoservicioCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Acts on release inside the card, so sliding off before letting go cancels the tap. The
    // returned task is not awaited: the coroutine carries on by itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) elegir();
}

void MesaAutoservicioCard::render() {
    if (mesaNombre_ || mesaId_) {
        texto_->setText(u"Mesa asignada: "_s + mesaNombre_.value_or(*mesaId_));
        UiEstilo::rol(texto_, UiEstilo::Rol::body);
        UiEstilo::fuente(texto_, AppTokens::kTextBody, QFont::Bold);
    } else {
        texto_->setText(u"Ninguna (Kiosco de entrada / Mostrador)"_s);
        UiEstilo::rol(texto_, UiEstilo::Rol::muted);
        UiEstilo::fuente(texto_, AppTokens::kTextBody);
    }
    // Hidden while nothing is bound, as there is nothing to remove.
    quitar_->setVisible(mesaId_.has_value() || mesaNombre_.has_value());
}
