/*
 * Offers the years from 2020 to the current one in a scrolling grid of three columns and hands the
 * chosen one to a waiting coroutine. elegir() creates the content, presents it and waits; a click
 * on a cell goes to elegirAnio(), which stores the year and finishes with code 1. That code is
 * what tells a choice from a dismissal.
 */
#include "presentation/screens/erp/widgets/erp_selector_anio.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/present_adaptive.h"

#include "presentation/screens/erp/widgets/erp_picker_widgets.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

ErpSelectorAnio::ErpSelectorAnio(int seleccionado, int actual, QWidget* parent) : AdaptiveContent(parent) {
    setObjectName(u"ErpSelectorAnio"_s);
    UiEstilo::paginaOscura(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->addWidget(
        new UiTextoColor(u"Seleccionar Año"_s, QColor::fromRgba(AppPalette::kSlate50), 17, QFont::Bold, this));
    auto* area = new QScrollArea(this);
    area->setFixedSize(300, 250);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* rejilla = new QWidget(area);
    auto* grid = new QGridLayout(rejilla);
    grid->setSpacing(AppTheme::kSpaceS);
    // Both ends are included, so 2020 to 2024 gives five cells; a current year before 2020 would
    // leave the grid empty.
    for (int a = 2020; a <= actual; ++a) {
        anios_.append(a);
        auto* b = new QPushButton(QString::number(a), rejilla);
        b->setObjectName(u"anio"_s + QString::number(a));
        b->setMinimumHeight(44);
        const bool sel = a == seleccionado;
        // The last argument is false, so the current year gets no outline of its own.
        ErpPicker::marcarCelda(b, sel, false);
        connect(b, &QPushButton::clicked, this, [this, a] { elegirAnio(a); });
        // The index counts from 2020 and fills row by row: 2024 gives 4, which is row 1, column 1.
        const int i = a - 2020;
        grid->addWidget(b, i / 3, i % 3);
    }
    area->setWidget(rejilla);
    col->addWidget(area, 0, Qt::AlignHCenter);
}

QList<int> ErpSelectorAnio::anios() const { return anios_; }

// The year is stored before finish(), because finishing lets elegir() go on and read it.
void ErpSelectorAnio::elegirAnio(int anio) {
    Haptics::medium();
    elegido_ = anio;
    finish(1);
}

// Gives nothing when the content was closed without a choice. The content may already be destroyed
// when the wait ends, so the year is read through the guard and not through body.
QCoro::Task<std::optional<int>> ErpSelectorAnio::elegir(QWidget* context, int seleccionado, int actual) {
    auto* body = new ErpSelectorAnio(seleccionado, actual);
    QPointer<ErpSelectorAnio> guard(body);
    const AdaptiveOptions opciones{.dialogMaxWidth = 360};
    const int code = co_await presentAdaptive(context, body, opciones);
    if (code != 1 || !guard) co_return std::nullopt;
    co_return guard->elegido();
}
