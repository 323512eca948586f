/*
 * Lists the accounts with debt in a modal dialog where they can be searched, sorted and picked.
 * The search text and the order are kept in the CreditosProvider rather than here: typing or
 * tapping a chip writes to it, and its changed signal runs render(), which refills the list from
 * the filtered accounts. Each account becomes one list item whose data roles hold finished texts,
 * and the delegate paints the row from them. A click selects the account in the provider and
 * accepts the dialog, so the opener reads the choice there.
 */
#include "presentation/screens/cuentas_por_cobrar/widgets/admin_deudores_list_dialog.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include "core/utils/formato.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_credito_marco.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

// Item data slots for the painted texts. They start one above Qt::UserRole because that role
// itself holds the account key.
enum Rol { kNombre = Qt::UserRole + 1, kTelefono, kDeuda, kConteo };

// One painted row per account: thousands of debtors stay one view.
class FilaDeudor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height is fixed and the width left at zero, since the list stretches a row to its
    // viewport. paint() relies on the 64 pixels for its two text lines.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, 64}; }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The painter is shared with the other rows, so pen, brush and font changes are undone by
        // the restore at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Three pixels off top and bottom make a 58-pixel card in a 64-pixel row, with a gap of 6
        // between neighbours.
        const QRect r = o.rect.adjusted(2, 3, -2, -3);
        p->setPen(QColor::fromRgba(AppPalette::kSlate200));
        p->setBrush(QColor::fromRgba(o.state & QStyle::State_MouseOver ? AppPalette::kSlate50 : AppPalette::kWhite));
        p->drawRoundedRect(r, 12, 12);
        const QString nombre = i.data(kNombre).toString();
        const QRect circulo(r.left() + 10, r.center().y() - 17, 34, 34);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor::fromRgba(AppPalette::kBlue100));
        p->drawEllipse(circulo);
        QFont f = o.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(QColor::fromRgba(AppPalette::kBlue700));
        p->drawText(circulo, Qt::AlignCenter, nombre.isEmpty() ? u"C"_s : nombre.left(1).toUpper());
        const int x = circulo.right() + 10;
        const QString deuda = i.data(kDeuda).toString();
        const QFontMetrics fm(f);
        // Space kept for the amount and the count under it: a 90-pixel amount reserves 122, a
        // 150-pixel one 162. The name gets the rest and is cut with an ellipsis.
        const int anchoDerecha = std::max(fm.horizontalAdvance(deuda), 110) + 12;
        const QRect texto(x, r.top() + 10, r.right() - x - anchoDerecha, 22);
        p->setPen(QColor::fromRgba(AppPalette::kSlate700));
        p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(nombre, Qt::ElideRight, texto.width()));
        QFont chico = o.font;
        chico.setPointSizeF(chico.pointSizeF() * 0.85);
        p->setFont(chico);
        p->setPen(QColor::fromRgba(AppPalette::kSlate500));
        p->drawText(texto.translated(0, 22), Qt::AlignLeft | Qt::AlignVCenter, i.data(kTelefono).toString());
        const QRect derecha(r.right() - anchoDerecha, r.top() + 10, anchoDerecha - 10, 22);
        p->setFont(f);
        p->setPen(QColor::fromRgba(AppTheme::kDanger));
        p->drawText(derecha, Qt::AlignRight | Qt::AlignVCenter, deuda);
        p->setFont(chico);
        p->setPen(QColor::fromRgba(AppPalette::kSlate500));
        p->drawText(derecha.translated(0, 22), Qt::AlignRight | Qt::AlignVCenter, i.data(kConteo).toString());
        p->restore();
    }
};

}  // namespace

// Three debtors owing 1234.5 give "3 deudores · $1,234.50 por cobrar".
QString AdminDeudoresListDialog::resumen(int deudores, double total) {
    // "deudores" also for one account, as the header reads.
    return Formato::entero(deudores) + u" deudores · "_s + moneda(total) + u" por cobrar"_s;
}

AdminDeudoresListDialog::AdminDeudoresListDialog(CreditosProvider& creditos, QWidget* parent)
    : QDialog(parent), creditos_(creditos) {
    setObjectName(u"adminDeudoresListDialog"_s);
    setMaximumSize(540, 620);
    resize(540, 620);
    auto* col = ModalCreditoMarco::armar(this, 540, u"Cartera de Clientes Deudores"_s, QString(), AppGlyphs::users(),
                                         [this] { reject(); });
    // The frame built by armar() is searched for its subtitle label by object name. render()
    // writes to that label without a null test, so the name has to match.
    resumen_ = findChild<QLabel*>(u"modalSubtitulo"_s);
    // Opens with the query still held by the provider, so the field and the filtered rows agree
    // from the start.
    busqueda_ = new QLineEdit(creditos_.state().searchQuery, this);
    busqueda_->setObjectName(u"deudoresBusqueda"_s);
    busqueda_->setPlaceholderText(u"Buscar por nombre, teléfono o folio..."_s);
    connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) { creditos_.setSearchQuery(t); });
    col->addWidget(busqueda_);
    auto* fila = new QHBoxLayout;
    fila->addWidget(texto(u"Ordenar:"_s, UiEstilo::Rol::caption, this));
    for (const auto& [texto, clave] : {std::pair{u"Mayor deuda"_s, u"mayor_monto"_s}, std::pair{u"Nombre (A-Z)"_s, u"nombre"_s},
                                       std::pair{u"Teléfono"_s, u"telefono"_s}}) {
        auto* chip = new UiChipFiltro(texto, this);
        chip->setObjectName(u"orden_"_s + clave);
        // The clicks come long after the loop's list is gone, so the lambda keeps its own copy of
        // the key.
        const QString k = clave;
        connect(chip, &QPushButton::clicked, this, [this, k] {
            creditos_.setOrden(k);
            // A tap on the chosen chip changes nothing but must not uncheck it.
            render();
        });
        fila->addWidget(chip);
        ordenes_.append({clave, chip});
    }
    fila->addStretch(1);
    col->addLayout(fila);
    lista_ = new QListWidget(this);
    lista_->setObjectName(u"deudoresLista"_s);
    // setItemDelegate() does not take ownership; the list as parent is what deletes the delegate.
    lista_->setItemDelegate(new FilaDeudor(lista_));
    // Lets pointer moves arrive without a pressed button, for the hover tint in paint().
    lista_->setMouseTracking(true);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setUniformItemSizes(true);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Copied out before the selection is made: a render() set off by it clears the list and
        // deletes this item.
        const QString clave = item->data(Qt::UserRole).toString();
        for (const CreditoCliente& c : creditos_.clientesFiltrados())
            if (c.clave == clave) {
                creditos_.seleccionarCliente(c);
                break;
            }
        accept();
    });
    col->addWidget(lista_, 1);
    vacio_ = texto(u"No se encontraron clientes con adeudos."_s, UiEstilo::Rol::muted, this);
    vacio_->setAlignment(Qt::AlignCenter);
    col->addWidget(vacio_, 1);
    connect(&creditos_, &CreditosProvider::changed, this, &AdminDeudoresListDialog::render);
    render();
}

// Refills everything from the provider. The totals in the header are asked of it too, not added up
// from the rows.
void AdminDeudoresListDialog::render() {
    resumen_->setText(resumen(creditos_.totalClientesDeudores(), creditos_.totalCarteraClientes()));
    for (const auto& [clave, chip] : ordenes_) {
        const bool activo = creditos_.state().orden == clave;
        // setChecked() does not emit clicked, so marking the chip cannot call setOrden() again.
        chip->setChecked(activo);
    }
    const QList<CreditoCliente> cuentas = creditos_.clientesFiltrados();
    lista_->clear();
    for (const CreditoCliente& c : cuentas) {
        // Giving the list to the constructor also appends the item, so the rows keep the
        // provider's order without an addItem().
        auto* item = new QListWidgetItem(lista_);
        item->setData(Qt::UserRole, c.clave);
        item->setData(kNombre, c.clienteNombre);
        QString telefono = u"Sin teléfono"_s;
        if (c.clienteTelefono) {
            telefono = Formato::telefono(*c.clienteTelefono);
            // A formatted number without a country code gets the Mexican prefix; one that already
            // starts with a plus is left alone.
            if (!telefono.startsWith(u'+')) telefono.prepend(u"+52 "_s);
        }
        item->setData(kTelefono, telefono);
        item->setData(kDeuda, moneda(c.totalDeudaConsolidada()));
        item->setData(kConteo, Formato::conteo(c.numeroDeudas, u"nota"_s) + u" · "_s +
                                   Formato::conteo(c.vales.size(), u"vale"_s));
        // The delegate does not draw this role, but the view's type-to-find keyboard search
        // matches on it.
        item->setData(Qt::DisplayRole, c.clienteNombre);
    }
    // List and message sit in the same column with equal stretch, so showing just one gives it the
    // whole space.
    lista_->setVisible(!cuentas.isEmpty());
    vacio_->setVisible(cuentas.isEmpty());
}
