/*
 * Builds a bottom sheet from a title, an optional text and a list of options, shows it and waits
 * for a row to be chosen. Each row is a custom-painted button holding its own icons and labels.
 * Rows and the close button end the sheet with an integer code, and mostrar turns that code back
 * into the index of the option or into none.
 */
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_glyphs.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

// An option row: bare, a faint grey under the pointer.
class FilaOpcion : public QPushButton {
public:
    // The hover attribute makes Qt repaint the row when the pointer enters or leaves, which
    // paintEvent needs since it draws only while underMouse holds.
    explicit FilaOpcion(QWidget* parent) : QPushButton(parent) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
protected:
    // The base paintEvent is not called, so no button frame or text is drawn; what the row shows
    // comes from its child widgets.
    void paintEvent(QPaintEvent*) override {
        if (!underMouse()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(AppPalette::kSlate100));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

}  // namespace

// The struct must outlive the wait, because opciones is read again after it; a temporary inside
// the caller's co_await expression lasts long enough.
QCoro::Task<std::optional<int>> HojaOpcionesMesa::mostrar(QWidget* context) const {
    Q_UNUSED(context);
    auto* sheet = new BottomSheet;
    sheet->setObjectName(u"hojaOpcionesMesa"_s);
    sheet->setMaximumWidth(anchoMaximo);
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(4);
    auto* cab = new QHBoxLayout;
    auto* t = new QLabel(titulo, sheet);
    t->setObjectName(u"tituloHoja"_s);
    t->setWordWrap(true);
    UiEstilo::letra(t, 18, QFont::Bold, QColor::fromRgba(AppTheme::kInk));
    cab->addWidget(t, 1);
    if (botonCerrar) {
        auto* cerrar = new QToolButton(sheet);
        cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kMuted), 18));
        cerrar->setIconSize(QSize(18, 18));
        cerrar->setToolTip(u"Cerrar"_s);
        QObject::connect(cerrar, &QToolButton::clicked, sheet, [sheet] { sheet->done(0); });
        cab->addWidget(cerrar, 0, Qt::AlignTop);
    }
    col->addLayout(cab);
    if (!texto.isEmpty()) {
        auto* l = new QLabel(texto, sheet);
        l->setWordWrap(true);
        l->setProperty("role", u"muted"_s);
        col->addWidget(l);
    }
    for (int i = 0; i < opciones.size(); ++i) {
        const OpcionHoja& o = opciones.at(i);
        // The first row gets a divider only through divisorAntes; later rows also get one when
        // they carry an arrow or the sheet has a text.
        if (o.divisorAntes || (i > 0 && (o.flecha || !texto.isEmpty()))) {
            auto* d = new QFrame(sheet);
            d->setProperty("divider", true);
            d->setFixedHeight(1);
            col->addWidget(d);
        }
        auto* fila = new FilaOpcion(sheet);
        fila->setObjectName(u"opcion_"_s + QString::number(i));
        // The button itself has no text, so its accessible name has to be given apart.
        fila->setAccessibleName(o.titulo);
        fila->setMinimumHeight(o.subtitulo.isEmpty() ? 48 : 60);
        auto* f = new QHBoxLayout(fila);
        f->setContentsMargins(8, 6, 8, 6);
        if (!o.icono.isEmpty()) {
            auto* icono = new UiIcono(o.icono, 18, fila);
            icono->setColor(QColor::fromRgba(o.color.value_or(AppTheme::kInk)));
            f->addWidget(icono);
        }
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nombre = new QLabel(o.titulo, fila);
        UiEstilo::letra(nombre, 15, o.negrita || o.flecha ? QFont::Bold : QFont::Normal, QColor::fromRgba(o.color.value_or(AppTheme::kInk)));
        textos->addWidget(nombre);
        if (!o.subtitulo.isEmpty()) {
            auto* sub = new QLabel(o.subtitulo, fila);
            sub->setWordWrap(true);
            UiEstilo::letra(sub, 12, QFont::Normal, QColor::fromRgba(AppTheme::kMuted));
            textos->addWidget(sub);
        }
        f->addLayout(textos, 1);
        if (o.marcada || o.flecha) {
            auto* marca = new UiIcono(o.marcada ? AppGlyphs::check() : AppGlyphs::chevronRight(), 18, fila);
            marca->setColor(QColor::fromRgba(o.marcada ? AppTheme::kPrimaryBlue : AppTheme::kHint));
            f->addWidget(marca);
        }
        // Labels let the mouse through, so a press on the title or subtitle reaches the row
        // beneath.
        for (QLabel* l : fila->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Codes are shifted by one because 0 means closed: the third row has i = 2, ends with 3
        // and comes back as 2.
        QObject::connect(fila, &QPushButton::clicked, sheet, [sheet, i] { sheet->done(i + 1); });
        col->addWidget(fila);
    }
    const int codigo = co_await Navigator::navigatorKey()->showSheet(sheet);
    // Codes outside 1 to the number of options count as no choice.
    if (codigo <= 0 || codigo > opciones.size()) co_return std::nullopt;
    co_return codigo - 1;
}
