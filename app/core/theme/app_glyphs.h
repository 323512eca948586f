#pragma once
// The glyphs of the bundled line-icon font (assets/fonts/lucide.ttf) by name.
// AppIcons draws them (AppIcons::icon / pixmap), IconBtn and the kit's UiIcono
// show them; no Unicode symbol or emoji stands in for an icon.
//
//   button->setIcon(AppIcons::icon(AppGlyphs::plus(), AppTheme::kInk, 18));
//   new IconBtn(AppGlyphs::back(), u"Volver"_s, 40, parent);
//   painter.setFont(AppGlyphs::font(20)); painter.drawText(r, Qt::AlignCenter, AppGlyphs::store());

#include <QtCore/QString>
#include <QtGui/QFont>

class AppGlyphs {
public:
    static QString menu() { return glyph(0xE115); }  // menu
    static QString back() { return glyph(0xE048); }  // arrow-left
    static QString forward() { return glyph(0xE049); }  // arrow-right
    static QString check() { return glyph(0xE06C); }  // check
    static QString close() { return glyph(0xE1B2); }  // x
    static QString warning() { return glyph(0xE193); }  // alert-triangle
    static QString info() { return glyph(0xE0F9); }  // info
    static QString refresh() { return glyph(0xE145); }  // refresh-cw
    static QString download() { return glyph(0xE0B2); }  // download
    static QString edit() { return glyph(0xE1F9); }  // pencil
    static QString user() { return glyph(0xE19F); }  // user
    static QString plus() { return glyph(0xE13D); }  // plus
    static QString minus() { return glyph(0xE11C); }  // minus
    static QString search() { return glyph(0xE151); }  // search
    static QString trash() { return glyph(0xE18D); }  // trash-2
    static QString chevronDown() { return glyph(0xE06D); }  // chevron-down
    static QString chevronUp() { return glyph(0xE070); }  // chevron-up
    static QString chevronLeft() { return glyph(0xE06E); }  // chevron-left
    static QString chevronRight() { return glyph(0xE06F); }  // chevron-right
    static QString calendar() { return glyph(0xE063); }  // calendar
    static QString clock() { return glyph(0xE087); }  // clock-4
    static QString settings() { return glyph(0xE154); }  // settings
    static QString cart() { return glyph(0xE15C); }  // shopping-cart
    static QString cash() { return glyph(0xE052); }  // banknote
    static QString card() { return glyph(0xE0AA); }  // credit-card
    static QString wallet() { return glyph(0xE204); }  // wallet
    static QString receipt() { return glyph(0xE3D3); }  // receipt
    static QString printer() { return glyph(0xE141); }  // printer
    static QString store() { return glyph(0xE3E4); }  // store
    static QString utensils() { return glyph(0xE2F6); }  // fork-knife
    static QString package() { return glyph(0xE129); }  // package
    static QString tag() { return glyph(0xE17F); }  // tag
    static QString list() { return glyph(0xE106); }  // list
    static QString grid() { return glyph(0xE0FF); }  // layout-grid
    static QString home() { return glyph(0xE0F5); }  // home
    static QString logout() { return glyph(0xE10E); }  // log-out
    static QString bell() { return glyph(0xE059); }  // bell
    static QString phone() { return glyph(0xE133); }  // phone
    static QString mail() { return glyph(0xE10F); }  // mail
    static QString mapPin() { return glyph(0xE111); }  // map-pin
    static QString truck() { return glyph(0xE194); }  // truck
    static QString car() { return glyph(0xE1D5); }  // car
    static QString users() { return glyph(0xE1A4); }  // users
    static QString checkCircle() { return glyph(0xE07C); }  // check-circle
    static QString xCircle() { return glyph(0xE084); }  // circle-x
    static QString alertCircle() { return glyph(0xE077); }  // alert-circle
    static QString lock() { return glyph(0xE10B); }  // lock
    static QString eye() { return glyph(0xE0BA); }  // eye
    static QString eyeOff() { return glyph(0xE0BB); }  // eye-off
    static QString save() { return glyph(0xE14D); }  // save
    static QString copy() { return glyph(0xE09E); }  // copy
    static QString share() { return glyph(0xE156); }  // share-2
    static QString filter() { return glyph(0xE0DC); }  // filter
    static QString moreVertical() { return glyph(0xE0B7); }  // ellipsis-vertical
    static QString more() { return glyph(0xE0B6); }  // ellipsis
    static QString star() { return glyph(0xE176); }  // star
    static QString image() { return glyph(0xE0F6); }  // image
    static QString camera() { return glyph(0xE064); }  // camera
    static QString barcode() { return glyph(0xE535); }  // scan-barcode
    static QString qr() { return glyph(0xE1DF); }  // qr-code
    static QString percent() { return glyph(0xE132); }  // percent
    static QString gift() { return glyph(0xE0E1); }  // gift
    static QString coffee() { return glyph(0xE096); }  // coffee
    static QString chef() { return glyph(0xE2AC); }  // chef-hat
    static QString monitor() { return glyph(0xE11D); }  // monitor
    static QString smartphone() { return glyph(0xE163); }  // smartphone
    static QString wifi() { return glyph(0xE1AE); }  // wifi
    static QString wifiOff() { return glyph(0xE1AF); }  // wifi-off
    static QString cloudOff() { return glyph(0xE08D); }  // cloud-off
    static QString history() { return glyph(0xE1F5); }  // history
    static QString file() { return glyph(0xE0CC); }  // file-text
    static QString chart() { return glyph(0xE2A3); }  // bar-chart-3
    static QString trendingUp() { return glyph(0xE191); }  // trending-up
    static QString trendingDown() { return glyph(0xE190); }  // trending-down
    static QString transfer() { return glyph(0xE24A); }  // arrow-left-right
    static QString undo() { return glyph(0xE2A1); }  // undo-2
    static QString scale() { return glyph(0xE212); }  // scale
    static QString hash() { return glyph(0xE0EF); }  // hash
    static QString circle() { return glyph(0xE076); }  // circle
    static QString circleDot() { return glyph(0xE345); }  // circle-dot
    static QString square() { return glyph(0xE167); }  // square
    static QString squareCheck() { return glyph(0xE16A); }  // check-square
    static QString table() { return glyph(0xE17D); }  // table
    static QString handCoins() { return glyph(0xE5B8); }  // hand-coins
    static QString bike() { return glyph(0xE1D2); }  // bike
    static QString sparkles() { return glyph(0xE412); }  // sparkles
    static QString ticket() { return glyph(0xE20F); }  // ticket
    static QString shield() { return glyph(0xE1FF); }  // shield-check
    static QString key() { return glyph(0xE4A3); }  // key-round
    static QString upload() { return glyph(0xE19E); }  // upload
    static QString external() { return glyph(0xE0B9); }  // external-link
    static QString calculator() { return glyph(0xE1BC); }  // calculator
    static QString message() { return glyph(0xE116); }  // message-circle
    static QString backspace() { return glyph(0xE0AE); }  // delete
    static QString send() { return glyph(0xE152); }  // send
    static QString locate() { return glyph(0xE1DB); }  // locate-fixed
    static QString link() { return glyph(0xE102); }  // link
    static QString tv() { return glyph(0xE195); }  // tv
    static QString network() { return glyph(0xE125); }  // network
    static QString bluetooth() { return glyph(0xE05C); }  // bluetooth
    static QString usb() { return glyph(0xE356); }  // usb
    static QString ban() { return glyph(0xE051); }  // ban
    static QString hourglass() { return glyph(0xE296); }  // hourglass
    static QString clipboardList() { return glyph(0xE086); }  // clipboard-list
    static QString timer() { return glyph(0xE1E0); }  // timer
    static QString megaphone() { return glyph(0xE235); }  // megaphone
    static QString globe() { return glyph(0xE0E8); }  // globe
    static QString landmark() { return glyph(0xE23A); }  // landmark
    static QString flame() { return glyph(0xE0D2); }  // flame
    static QString hamburger() { return glyph(0xE665); }  // hamburger
    static QString pizza() { return glyph(0xE354); }  // pizza
    static QString fish() { return glyph(0xE3A6); }  // fish
    static QString soup() { return glyph(0xE3AA); }  // soup
    static QString popcorn() { return glyph(0xE4BE); }  // popcorn
    static QString cupSoda() { return glyph(0xE2D1); }  // cup-soda
    static QString beer() { return glyph(0xE2CF); }  // beer
    static QString iceCream() { return glyph(0xE353); }  // ice-cream-cone
    static QString partyPopper() { return glyph(0xE343); }  // party-popper
    static QString leaf() { return glyph(0xE2DE); }  // leaf
    static QString croissant() { return glyph(0xE2AE); }  // croissant
    static QString zap() { return glyph(0xE1B4); }  // zap
    static QString calendarX() { return glyph(0xE2BE); }  // calendar-x
    static QString hammer() { return glyph(0xE0EC); }  // hammer
    static QString wrench() { return glyph(0xE1B1); }  // wrench
    static QString droplets() { return glyph(0xE0B5); }  // droplets
    static QString bug() { return glyph(0xE20C); }  // bug
    static QString helpCircle() { return glyph(0xE082); }  // circle-help
    static QString packageX() { return glyph(0xE26A); }  // package-x
    static QString packageMinus() { return glyph(0xE267); }  // package-minus
    static QString dollar() { return glyph(0xE0B1); }  // dollar-sign
    static QString circleDollar() { return glyph(0xE47D); }  // circle-dollar-sign
    static QString building() { return glyph(0xE290); }  // building-2
    static QString infinity() { return glyph(0xE1E7); }  // infinity
    static QString piggyBank() { return glyph(0xE13A); }  // piggy-bank
    static QString repeat() { return glyph(0xE146); }  // repeat
    static QString spreadsheet() { return glyph(0xE326); }  // sheet

    // The icon font at a pixel size (loaded once from the fonts folder).
    static QFont font(int pixelSize);
    // The font's family name, empty when the font file could not be loaded.
    static QString family();
    // True when `symbol` is one glyph of the icon font (a private-use code point).
    static bool isGlyph(const QString& symbol);
    // The glyph drawn for one of the older symbols (☰ ← → ✓ ✕ ⚠ ℹ ↻ ⬇ ✎ ☺ and
    // a few more), or the symbol itself.
    static QString forSymbol(const QString& symbol);

private:
    static QString glyph(char32_t code) { return QString::fromUcs4(&code, 1); }
};
